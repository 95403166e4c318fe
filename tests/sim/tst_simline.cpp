/*
 * Exercises the simulator end to end in two ways. PtyServer's line assembly is checked in-process.
 * The built simulator program is also started as a child process. Its first stdout line is the
 * pseudo-terminal path, and stdin carries control lines, one answer line back for each. ToolLink
 * places the tool's own queue, transmitter, serial link and reply framer on that device, so
 * replies are judged as the tool would see them. The tests cover pacing, writes and read-back,
 * error replies, silencing, corruption, line drops and reopening through a symlink, a control
 * pipe, clean shutdown, and refusal of bad options.
 */
#include <QtTest>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTemporaryDir>

#include "amplifier.h"
#include "commandqueue.h"
#include "ptyserver.h"
#include "registermap.h"
#include "replycheck.h"
#include "replyframer.h"
#include "serialport.h"
#include "transmitter.h"

namespace {

/// The simulator program, run as the user would run it.
class SimProcess
{
public:
    // SIM_PROGRAM is a compile-time path. If the process fails to start within 5 s, m_device stays
    // empty, and the callers' open checks then fail.
    explicit SimProcess(const QStringList &arguments)
    {
        m_process.setProgram(QStringLiteral(SIM_PROGRAM));
        m_process.setArguments(arguments);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        m_device = readLine();
    }

    // terminate is tried first so the simulator can remove its symlink and control pipe, which
    // some tests check. kill is only the fallback after 5 s.
    ~SimProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }

    QString device() const { return m_device; }
    QProcess &process() { return m_process; }

    /// Sends one control line and returns the simulator's answer.
    QString control(const QString &line)
    {
        // This relies on the simulator writing exactly one answer line per control line. Otherwise
        // answers would drift onto later calls.
        m_process.write(line.toUtf8() + '\n');
        return readLine();
    }

    // Polls in 100 ms slices for up to 5 s in total. On timeout it returns whatever partial data
    // is present, possibly empty. trimmed drops the line ending.
    QString readLine()
    {
        QElapsedTimer waited;
        waited.start();
        while (!m_process.canReadLine() && waited.elapsed() < 5000)
            m_process.waitForReadyRead(100);
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
    QString m_device;
};

/// The tool's own link layer on the simulator's device: command queue, paced
/// transmitter, serial port and reply framer.
class ToolLink
{
public:
    // Raw serial bytes feed the framer, and every complete frame's payload is appended to payloads
    // in arrival order. The framer is the lambda's context object, so the connection ends with it.
    ToolLink()
    {
        QObject::connect(&serial, &SerialLink::dataReceived, &framer, &ReplyFramer::feed);
        QObject::connect(&framer, &ReplyFramer::frameReceived, &framer,
                         [this](const QString &payload) { payloads << payload; });
    }

    // The transmitter is bound to the port only after a successful open. Calling open again after
    // the port is lost rebinds it to the new port.
    bool open(const QString &path)
    {
        if (serial.open(path) != SerialLink::OpenError::None)
            return false;
        transmitter.setDevice(serial.port());
        return true;
    }

    /// Queues the lines and sends them the way the tool does.
    void send(const QStringList &lines)
    {
        for (const QString &line : lines)
            queue.enqueue(line);
        // All lines are queued before transmission starts, so the transmitter paces the whole
        // batch.
        transmitter.TransmitQueue();
    }

    CommandQueue queue;
    // Members are constructed in declaration order, so queue already exists when transmitter takes
    // a reference to it.
    Transmitter transmitter{queue};
    SerialLink serial;
    ReplyFramer framer;
    QStringList payloads;
};

} // namespace

class TestSimLine : public QObject
{
    Q_OBJECT
private slots:
    // CR ends a line. LF is dropped after CR, and alone it ends nothing. '~' bytes are stripped
    // anywhere in a line. Empty lines are reported with no reply. The 300-byte line is cut to 255
    // and answered E04, and the following +V still gets its normal reply.
    void lineAssembly_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("replies");
        QTest::newRow("one line") << QByteArray("+V\r") << QStringList{"+V"} << QStringList{"V35"};
        QTest::newRow("CR LF between lines")
            << QByteArray("+V\r\n+Z\r") << QStringList{"+V", "+Z"} << QStringList{"V35", "Z31234567"};
        QTest::newRow("LF alone ends nothing") << QByteArray("+V\n") << QStringList{} << QStringList{};
        QTest::newRow("attention characters are not part of a line")
            << QByteArray("~~+~V~\r") << QStringList{"+V"} << QStringList{"V35"};
        QTest::newRow("empty lines get nothing") << QByteArray("\r\r") << QStringList{"", ""} << QStringList{"", ""};
        QTest::newRow("over-long line") << QByteArray(300, 'A') + "\r+V\r" << QStringList{QString(255, 'A'), "+V"}
                                        << QStringList{"E04", "V35"};
    }
    void lineAssembly()
    {
        QFETCH(QByteArray, received);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, replies);
        Amplifier amplifier;
        PtyServer server(&amplifier);
        QStringList gotLines;
        QStringList gotReplies;
        connect(&server, &PtyServer::exchanged, this, [&](const QByteArray &line, const QByteArray &reply) {
            gotLines << QString::fromLatin1(line);
            // An empty reply becomes a null string, which compares equal to the "" the rows
            // expect.
            gotReplies << (reply.isEmpty() ? QString() : ReplyCheck::payloadOf(reply));
        });
        // Fed in two pieces: a line may arrive split anywhere.
        server.receive(received.left(2));
        server.receive(received.mid(2));
        QCOMPARE(gotLines, lines);
        QCOMPARE(gotReplies, replies);
    }

    // The pts path must come first on stdout, and --link must make a symlink to it. Leaving the
    // inner scope runs the destructor's terminate, and the link must be gone afterwards.
    void devicePathComesFirst()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("ttySIM"));
        {
            SimProcess sim({QStringLiteral("--link"), link});
            QVERIFY2(sim.device().startsWith(QLatin1String("/dev/pts/")), qPrintable(sim.device()));
            QVERIFY(QFileInfo(sim.device()).exists());
            QCOMPARE(QFileInfo(link).symLinkTarget(), sim.device());
        }
        // Stopped by SIGTERM: the link goes with it.
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    // Without --no-pace, replies come out at line speed, so the wait allows 10 s. The Q and D
    // replies are checked by hex-digit counts, and V35 and Z31234567 are the simulator's defaults.
    void toolLinkLayerPollsTheSimulator()
    {
        SimProcess sim({});
        ToolLink tool;
        QVERIFY(tool.open(sim.device()));
        tool.send({QStringLiteral("+Q"), QStringLiteral("+D"), QStringLiteral("+V"), QStringLiteral("+Z")});
        QTRY_COMPARE_WITH_TIMEOUT(tool.payloads.size(), 4, 10000);
        const QStringList patterns{QStringLiteral("^Q[0-9A-F]{22}$"), QStringLiteral("^D[0-9A-F]{52}$"),
                                   QStringLiteral("^V35$"), QStringLiteral("^Z31234567$")};
        for (int i = 0; i < patterns.size(); ++i)
            QVERIFY2(QRegularExpression(patterns.at(i)).match(tool.payloads.at(i)).hasMatch(),
                     qPrintable(tool.payloads.at(i)));
    }

    // A malformed line answers E01, and a +W with a non-hex character answers E02. The +D that
    // follows shows the first write's effect at PositionCalOffset. The Q payload of 23 is Q plus
    // the 22 hex digits seen earlier. The process must survive all of it.
    void writeReadBackAndBadLines()
    {
        SimProcess sim({QStringLiteral("--no-pace")});
        ToolLink tool;
        QVERIFY(tool.open(sim.device()));
        tool.send({QStringLiteral("+W0819"), QStringLiteral("garbage"), QStringLiteral("+W1G04"),
                   QStringLiteral("+D"), QStringLiteral("+Q")});
        QTRY_COMPARE_WITH_TIMEOUT(tool.payloads.size(), 5, 10000);
        QCOMPARE(tool.payloads.at(0), QStringLiteral("W0819"));
        QCOMPARE(tool.payloads.at(1), QStringLiteral("E01"));
        QCOMPARE(tool.payloads.at(2), QStringLiteral("E02"));
        QCOMPARE(Reg::fromConfigReply(tool.payloads.at(3), Reg::PositionCalOffset), 0x08);
        QCOMPARE(tool.payloads.at(4).size(), 23);
        QCOMPARE(sim.process().state(), QProcess::Running);
    }

    // A plain QSerialPort writing everything at once, with no transmitter pacing. The loop opens
    // the device twice to show it still works after a close.
    void terminalProgramAndReopen()
    {
        SimProcess sim({QStringLiteral("--no-pace")});
        for (int round = 0; round < 2; ++round) {
            QSerialPort port;
            port.setPortName(sim.device());
            QVERIFY(port.open(QIODevice::ReadWrite));
            port.setBaudRate(QSerialPort::Baud2400);
            port.setStopBits(QSerialPort::TwoStop);
            // A terminal program typing at full speed, Enter as CR LF or CR.
            port.write("+V\r\n+Z\r");
            QByteArray received;
            QTRY_VERIFY_WITH_TIMEOUT((received += port.readAll()).count('\r') >= 2, 5000);
            QVERIFY2(received.contains("V35\r") && received.contains("Z31234567\r"), received.constData());
            port.close();
        }
    }

    // While silent, the transmitter finishes and a further 300 ms passes with no payload. With
    // corruption on, bytes arrive but never spell V35.
    void controlChannelDisturbsTheLine()
    {
        SimProcess sim({});
        ToolLink tool;
        QVERIFY(tool.open(sim.device()));

        QVERIFY(sim.control(QStringLiteral("silent on")).startsWith(QLatin1String("ok")));
        tool.send({QStringLiteral("+V")});
        QTRY_VERIFY(!tool.transmitter.isRunning());
        QTest::qWait(300);
        QVERIFY(tool.payloads.isEmpty());

        QVERIFY(sim.control(QStringLiteral("silent off")).startsWith(QLatin1String("ok")));
        QVERIFY(sim.control(QStringLiteral("corrupt 1")).startsWith(QLatin1String("ok")));
        QByteArray raw;
        QObject::connect(&tool.serial, &SerialLink::dataReceived, &tool.serial,
                         [&raw](const QByteArray &bytes) { raw += bytes; });
        tool.send({QStringLiteral("+V")});
        QTRY_VERIFY(raw.size() >= 7);
        QVERIFY2(!raw.contains("V35"), raw.constData());

        QVERIFY(sim.control(QStringLiteral("corrupt 0")).startsWith(QLatin1String("ok")));
        tool.payloads.clear();
        // Leftover corrupted bytes are cleared so they cannot join the next frame.
        tool.framer.clear();
        // At 2400 baud 8N2 the 57 characters of a configuration reply take
        // about 260 ms from the first to the last.
        QElapsedTimer sinceFirst;
        // Only the first chunk starts the timer, so the elapsed time spans the whole reply. That
        // check shows the simulator paces characters instead of writing the reply in one burst.
        QObject::connect(&tool.serial, &SerialLink::dataReceived, &tool.serial, [&sinceFirst] {
            if (!sinceFirst.isValid())
                sinceFirst.start();
        });
        tool.send({QStringLiteral("+D")});
        QTRY_COMPARE_WITH_TIMEOUT(tool.payloads.size(), 1, 5000);
        QVERIFY2(sinceFirst.elapsed() >= 200, qPrintable(QString::number(sinceFirst.elapsed())));
        // 53 is D plus its 52 hex digits.
        QCOMPARE(tool.payloads.first().size(), 53);
    }

    // After "drop", SerialLink must report portLost once. The symlink must then point at a device
    // that exists again, and reopening the same link path must carry a normal +Q exchange.
    void droppedLineComesBackUnderTheLink()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("ttySIM"));
        SimProcess sim({QStringLiteral("--no-pace"), QStringLiteral("--link"), link});
        ToolLink tool;
        QVERIFY(tool.open(link));
        QSignalSpy lost(&tool.serial, &SerialLink::portLost);

        QVERIFY(sim.control(QStringLiteral("drop 0.5")).startsWith(QLatin1String("ok")));
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(QFileInfo(link).symLinkTarget()).exists(), 5000);

        QVERIFY(tool.open(link));
        tool.send({QStringLiteral("+Q")});
        QTRY_COMPARE_WITH_TIMEOUT(tool.payloads.size(), 1, 5000);
        QCOMPARE(tool.payloads.first().size(), 23);
    }

    void controlPipeAndCleanStop()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("control"));
        // --control makes the pipe path exist at startup. Answers to lines written there still
        // come out on stdout.
        SimProcess sim({QStringLiteral("--no-pace"), QStringLiteral("--control"), pipe});
        QVERIFY(QFileInfo(pipe).exists());
        {
            QFile writer(pipe);
            QVERIFY(writer.open(QIODevice::WriteOnly));
            writer.write("firmware 22\n");
        }
        QVERIFY(sim.readLine().startsWith(QLatin1String("ok")));
        ToolLink tool;
        QVERIFY(tool.open(sim.device()));
        tool.send({QStringLiteral("+V")});
        QTRY_COMPARE_WITH_TIMEOUT(tool.payloads, QStringList{QStringLiteral("V22")}, 5000);

        // A SIGTERM stop must count as a normal exit with code 0 and remove the pipe.
        sim.process().terminate();
        QVERIFY(sim.process().waitForFinished(5000));
        QCOMPARE(sim.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.process().exitCode(), 0);
        QVERIFY(!QFileInfo::exists(pipe));
    }

    void badOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("firmware out of range") << QStringList{"--firmware", "120"};
        QTest::newRow("serial too short") << QStringList{"--serial", "123"};
        // -e runs a control line at startup, and a bad one must stop the program from starting.
        QTest::newRow("bad control line") << QStringList{"-e", "fault on nothing"};
        QTest::newRow("stray argument") << QStringList{"extra"};
    }
    // Exit code 2 with an empty stdout and a message on stderr. An empty stdout matters because
    // SimProcess would take its first line as the device path.
    void badOptionsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        process.start(QStringLiteral(SIM_PROGRAM), arguments);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QVERIFY(!process.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSimLine)
#include "tst_simline.moc"
