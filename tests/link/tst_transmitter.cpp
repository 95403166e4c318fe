/*
 * Tests Transmitter, which takes lines from a CommandQueue and writes them to a device one
 * character at a time, with a carriage return after each line. Rig connects a transmitter to a
 * SerialLink opened on a PtyPair slave. Through characterWritten it records when each character is
 * handed to the port, while the pseudo-terminal's own thread records when bytes arrive at the far
 * end. The tests check the pacing (at least 10 ms between characters, 300 ms after a CR), lines
 * queued mid-run, the start gate, abort, port loss and device faults without losing queued lines,
 * and which lines refusalReason rejects. FailingDevice gives controlled write failures without a
 * port.
 */
#include <QtTest>

#include "commandqueue.h"
#include "ptypair.h"
#include "serialport.h"
#include "transmitter.h"

#include <chrono>
#include <memory>

using Clock = std::chrono::steady_clock;

namespace {
// The difference is taken in microseconds and then divided as integers, so 9.999 ms counts as 9.
// Gaps are rounded down, never up, which keeps the lower-bound checks strict.
qint64 msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count() / 1000;
}

/// The transmitter on a real serial port, the test at the far end of a
/// pseudo-terminal; every character written is timestamped as it is handed on.
struct Rig
{
    PtyPair pty;
    SerialLink link;
    CommandQueue queue;
    // tx is declared after queue, and members are built in declaration order, so the queue already
    // exists when the transmitter is constructed with it.
    Transmitter tx{queue};
    std::vector<Clock::time_point> writeTimes;
    QStringList started;

    Rig()
    {
        // Both connections use tx as their context, so they end when tx is destroyed. The times
        // are taken at the transmitter, not on the wire.
        QObject::connect(&tx, &Transmitter::characterWritten, &tx,
                         [this] { writeTimes.push_back(Clock::now()); });
        QObject::connect(&tx, &Transmitter::lineStarted, &tx, [this](const QString &l) { started << l; });
        // If the pseudo-terminal or the open fails, nothing is attached and ready() returns false.
        // Each test then fails at its QVERIFY instead of writing to no device.
        if (pty.isValid() && link.open(pty.slavePath()) == SerialLink::OpenError::None) {
            tx.setDevice(link.port());
            pty.startRecording();
        }
    }
    bool ready() const { return link.isOpen(); }
    // Polls the bytes recorded on the pseudo-terminal for up to 3 s while spinning the event loop,
    // so the transmitter's pacing keeps running.
    bool waitForBytes(int n) { return QTest::qWaitFor([&] { return pty.received().size() >= n; }, 3000); }
};

/// A device that accepts a number of bytes and then refuses every write.
class FailingDevice : public QIODevice
{
public:
    // Opens itself write-only on construction, so the device counts as open from the start.
    explicit FailingDevice(int accepted) : m_accepted(accepted) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Accepts at most one byte per call while accepted writes remain, then returns -1 for every
    // later write; FailingDevice(1) takes one character and then refuses.
    qint64 writeData(const char *, qint64 size) override
    {
        if (m_accepted <= 0)
            return -1;
        --m_accepted;
        return qMin<qint64>(size, 1);
    }

private:
    int m_accepted = 0;
};
}

class TestTransmitter : public QObject
{
    Q_OBJECT
private slots:
    void sendsLinesPaced_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("start-up burst")
            << QStringList{"+D", "+Q", "+V", "+Z", "+D", "+Q"} << QByteArray("+D\r+Q\r+V\r+Z\r+D\r+Q\r");
        // An empty line must still go out, as a bare carriage return.
        QTest::newRow("empty line is a lone CR") << QStringList{""} << QByteArray("\r");
        QTest::newRow("write, store, re-read")
            << QStringList{"+W0C04", "+S", "+D"} << QByteArray("+W0C04\r+S\r+D\r");
    }
    void sendsLinesPaced()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, wire);
        Rig rig;
        QVERIFY2(rig.ready(), qPrintable(rig.link.errorText()));
        QSignalSpy finished(&rig.tx, &Transmitter::finished);
        for (const QString &l : lines)
            rig.queue.enqueue(l);

        // TransmitQueue returns true when a run starts, and isRunning stays true until finished is
        // emitted.
        QVERIFY(rig.tx.TransmitQueue());
        QVERIFY(rig.tx.isRunning());
        QVERIFY(finished.wait(5000));
        QVERIFY(rig.waitForBytes(wire.size()));
        // The extra 30 ms lets any stray byte arrive, so the exact comparison would catch it.
        QTest::qWait(30);

        QCOMPARE(rig.pty.received(), wire);
        QCOMPARE(rig.started, lines);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!rig.tx.isRunning());
        QVERIFY(rig.queue.isEmpty());

        // Lower bounds, measured where each character is handed to the port.
        QCOMPARE(int(rig.writeTimes.size()), wire.size());
        // least adds up the minimum gaps. For "+D\r+Q\r" it is 10 + 10 + 300 + 10 + 10 = 340 ms,
        // and the first-to-last arrival span must reach least minus 20 ms of slack.
        qint64 least = 0;
        for (int i = 1; i < wire.size(); ++i) {
            const qint64 gap = msBetween(rig.writeTimes[i - 1], rig.writeTimes[i]);
            const bool afterCr = wire.at(i - 1) == '\r';
            QVERIFY2(gap >= (afterCr ? 300 : 10),
                     qPrintable(QStringLiteral("character %1 only %2 ms after the previous one").arg(i).arg(gap)));
            least += afterCr ? 300 : 10;
        }
        // And on the wire: arrival times jitter, so only the whole span is checked.
        const auto arrivals = rig.pty.arrivals();
        QVERIFY(msBetween(arrivals.front().time, arrivals.back().time) >= least - 20);
    }

    // The gate closes after the first character, yet +Q and +V still go out in the same run with a
    // single finished: the gate only holds back the start of a run. The nine writes are the
    // characters of "+D\r+Q\r+V\r", and +V is queued at write 4, the '+' of +Q.
    void linesQueuedDuringARunGoOutInThatRun()
    {
        Rig rig;
        QVERIFY(rig.ready());
        QSignalSpy finished(&rig.tx, &Transmitter::finished);
        bool repliesWaiting = false;
        rig.tx.setStartGate([&] { return !repliesWaiting; });
        int written = 0;
        // Poll ticks and Send clicks arrive during the pauses: each queues a
        // line, closes the gate (replies arrived) and calls TransmitQueue again.
        connect(&rig.tx, &Transmitter::characterWritten, this, [&] {
            ++written;
            // Calling TransmitQueue during a run must return true and must not start a second run.
            QVERIFY(rig.tx.TransmitQueue());
            if (written == 1) {
                repliesWaiting = true;
                rig.queue.enqueue("+Q");
            }
            if (written == 4)
                rig.queue.enqueue("+V");
        });
        rig.queue.enqueue("+D");
        QVERIFY(rig.tx.TransmitQueue());
        QVERIFY(finished.wait(5000));
        QVERIFY(rig.waitForBytes(9));
        QTest::qWait(30);
        QCOMPARE(rig.pty.received(), QByteArray("+D\r+Q\r+V\r"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(written, 9);
    }

    // While the gate returns false, TransmitQueue returns false, nothing is sent and the line
    // stays queued. Once the gate opens, the same call starts the run.
    void startGateHoldsBackARun()
    {
        Rig rig;
        QVERIFY(rig.ready());
        bool repliesWaiting = true;
        rig.tx.setStartGate([&] { return !repliesWaiting; });
        rig.queue.enqueue("+V");
        QVERIFY(!rig.tx.TransmitQueue());
        QVERIFY(!rig.tx.isRunning());
        QTest::qWait(60);
        QVERIFY(rig.pty.received().isEmpty());
        QCOMPARE(rig.queue.waiting(), QStringList{"+V"});

        repliesWaiting = false;
        QSignalSpy finished(&rig.tx, &Transmitter::finished);
        QVERIFY(rig.tx.TransmitQueue());
        QVERIFY(finished.wait(3000));
        QVERIFY(rig.waitForBytes(3));
        QCOMPARE(rig.pty.received(), QByteArray("+V\r"));
    }

    // The abort comes at the third character, "+W1". Right after it the cut line is whole again at
    // the head and nothing is running. The immediate restart sends +W1204 in full, so the wire
    // carries the partial "+W1" and then the whole line, and the new run's first character still
    // comes at least 10 ms after the third.
    void abortPutsTheCutLineBack()
    {
        Rig rig;
        QVERIFY(rig.ready());
        QSignalSpy finished(&rig.tx, &Transmitter::finished);
        rig.queue.enqueue("+W1204");
        rig.queue.enqueue("+S");
        QStringList waitingAfterAbort;
        bool runningAfterAbort = true;
        // Stop in the middle of a line and start again at once: the cut line
        // is whole again at the head, and the new run keeps its distance.
        connect(&rig.tx, &Transmitter::characterWritten, this, [&] {
            if (rig.writeTimes.size() != 3)
                return;
            rig.tx.abort();
            waitingAfterAbort = rig.queue.waiting();
            runningAfterAbort = rig.tx.isRunning();
            rig.tx.TransmitQueue();
        });
        QVERIFY(rig.tx.TransmitQueue());
        QVERIFY(finished.wait(3000));
        QVERIFY(rig.waitForBytes(13));
        QTest::qWait(30);
        QCOMPARE(waitingAfterAbort, (QStringList{"+W1204", "+S"}));
        QVERIFY(!runningAfterAbort);
        QCOMPARE(rig.pty.received(), QByteArray("+W1+W1204\r+S\r"));
        QVERIFY(msBetween(rig.writeTimes[2], rig.writeTimes[3]) >= 10);
        QCOMPARE(finished.count(), 1);

        // An abort right after starting, before any character, must leave the line queued. The 50
        // ms wait checks that no late character is taken from it.
        rig.queue.enqueue("+Q");
        QVERIFY(rig.tx.TransmitQueue());
        rig.tx.abort();
        QVERIFY(!rig.tx.isRunning());
        QTest::qWait(50);
        QCOMPARE(rig.queue.waiting(), QStringList{"+Q"});
    }

    // Closing the master after the third character must give exactly one writeFailed and one
    // portLost, a closed link and a stopped transmitter. Both lines must stay queued, the cut one
    // whole. With the port gone, TransmitQueue refuses and the queue keeps its two lines.
    void portLostMidLineLosesNothing()
    {
        Rig rig;
        QVERIFY(rig.ready());
        QSignalSpy failed(&rig.tx, &Transmitter::writeFailed);
        QSignalSpy lost(&rig.link, &SerialLink::portLost);
        rig.queue.enqueue("+W1204");
        rig.queue.enqueue("+Q");
        connect(&rig.tx, &Transmitter::characterWritten, this, [&] {
            if (rig.writeTimes.size() == 3)
                rig.pty.closeMaster();
        });
        QVERIFY(rig.tx.TransmitQueue());
        QVERIFY(failed.wait(3000));
        // portLost may already have arrived while waiting for writeFailed, so the count is checked
        // before waiting again.
        QVERIFY(lost.count() == 1 || lost.wait(3000));
        QTest::qWait(100);

        QCOMPARE(failed.count(), 1);
        QCOMPARE(lost.count(), 1);
        QVERIFY(!rig.link.isOpen());
        QVERIFY(!rig.tx.isRunning());
        QCOMPARE(rig.queue.waiting(), (QStringList{"+W1204", "+Q"}));
        QVERIFY(!rig.tx.TransmitQueue());
        QCOMPARE(rig.queue.size(), 2);
    }

    void deviceFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("write refused") << "refuse";
        QTest::newRow("device closed") << "close";
        QTest::newRow("device deleted") << "delete";
    }
    void deviceFaults()
    {
        QFETCH(QString, fault);
        CommandQueue queue;
        Transmitter tx(queue);
        // In the refuse row the device takes the first character and refuses the next. In the
        // close and delete rows it would accept more, but is closed or destroyed after the first
        // character. Each fault must give exactly one writeFailed and no further character, stop
        // the run, and leave both lines queued.
        auto device = std::make_unique<FailingDevice>(fault == "refuse" ? 1 : 100);
        tx.setDevice(device.get());
        QSignalSpy failed(&tx, &Transmitter::writeFailed);
        QSignalSpy written(&tx, &Transmitter::characterWritten);
        queue.enqueue("+D");
        queue.enqueue("+Q");

        QVERIFY(tx.TransmitQueue());
        // The first character is written before TransmitQueue returns, so one write has already
        // been counted here.
        QCOMPARE(written.count(), 1);
        if (fault == "close")
            device->close();
        else if (fault == "delete")
            device.reset();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 2000);
        QTest::qWait(50);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(written.count(), 1);
        QVERIFY(!tx.isRunning());
        QCOMPARE(queue.waiting(), (QStringList{"+D", "+Q"}));
    }

    // With no device at all, and then with a closed one, TransmitQueue returns false and the queue
    // is left untouched.
    void nothingStartsWithoutAnOpenDevice()
    {
        CommandQueue queue;
        Transmitter tx(queue);
        queue.enqueue("+Q");
        QVERIFY(!tx.TransmitQueue());
        FailingDevice closed(10);
        closed.close();
        tx.setDevice(&closed);
        QVERIFY(!tx.TransmitQueue());
        QCOMPARE(queue.waiting(), QStringList{"+Q"});
    }

    void refusalReason_data()
    {
        // An empty refusalReason means the line is accepted. 254 characters pass and 255 are
        // refused. A Latin-1 character passes, while one outside a single byte is refused, as is a
        // CR or LF inside the line.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("refused");
        QTest::newRow("longest line") << QString(254, 'A') << false;
        QTest::newRow("one too long") << QString(255, 'A') << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("Latin-1 character") << QStringLiteral("+Q\u00e9") << false;
        QTest::newRow("not one byte") << QStringLiteral("+Q\u20ac") << true;
        QTest::newRow("carriage return inside") << QStringLiteral("+Q\r+S") << true;
        QTest::newRow("line feed inside") << QStringLiteral("+Q\n") << true;
    }
    void refusalReason()
    {
        QFETCH(QString, line);
        QFETCH(bool, refused);
        QCOMPARE(!Transmitter::refusalReason(line).isEmpty(), refused);
    }

    // A refused line emits lineRefused with the line as its first argument. It is neither sent nor
    // reported by lineStarted, and the run goes on with the next line.
    void refusedLineIsReportedAndTheRunGoesOn()
    {
        Rig rig;
        QVERIFY(rig.ready());
        QSignalSpy refused(&rig.tx, &Transmitter::lineRefused);
        QSignalSpy finished(&rig.tx, &Transmitter::finished);
        const QString tooLong(255, 'A');
        rig.queue.enqueue(tooLong);
        rig.queue.enqueue("+Q");
        QVERIFY(rig.tx.TransmitQueue());
        QVERIFY(finished.wait(3000));
        QVERIFY(rig.waitForBytes(3));
        QTest::qWait(30);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toString(), tooLong);
        QCOMPARE(rig.pty.received(), QByteArray("+Q\r"));
        QCOMPARE(rig.started, QStringList{"+Q"});
    }
};

QTEST_GUILESS_MAIN(TestTransmitter)
#include "tst_transmitter.moc"
