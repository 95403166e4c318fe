/*
 * Checks the simulated amplifier at the protocol level: the shape of each reply frame, factory
 * register and status values, register writes, and error codes for malformed lines. It also covers
 * firmware-dependent replies, the serial number write sequence, and what survives a store, a
 * restart, a power cycle or a defaults load. Lines go in through handleLine, and replies are
 * unwrapped with payloadOf, which yields a null string unless exactly one frame came back. Many
 * tests end by comparing the whole configuration reply with FactoryConfiguration to show that
 * nothing else changed.
 */
#include <QtTest>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "amplifier.h"
#include "registermap.h"
#include "replycheck.h"

using ReplyCheck::payloadOf;

namespace {

/// The configuration reply of an amplifier fresh from the factory.
const QString FactoryConfiguration = QStringLiteral("D29CE22E6000022E6E6221000100022040A28F000000000000002");

// Sends one line and returns only the payload, which is null when no single frame came back.
QString ask(Amplifier &amplifier, const QByteArray &line)
{
    return payloadOf(amplifier.handleLine(line));
}

// Builds a +W line with value then address as two upper-case hex digits each, so writeLine(0x14,
// 4) is "+W1404".
QString writeLine(int value, int address)
{
    return QStringLiteral("+W%1%2").arg(value, 2, 16, QLatin1Char('0')).arg(address, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

class TestAmplifier : public QObject
{
    Q_OBJECT
private slots:
    void replyFormats_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("payload");

        // The patterns are anchored at both ends, so extra or missing characters fail. A status is
        // Q and 22 hex digits, and a configuration is D and 52, two for each of the 26 registers.
        QTest::newRow("status") << QByteArray("+Q") << QStringLiteral("^Q[0-9A-F]{22}$");
        QTest::newRow("configuration") << QByteArray("+D") << QStringLiteral("^D[0-9A-F]{52}$");
        QTest::newRow("version") << QByteArray("+V") << QStringLiteral("^V35$");
        QTest::newRow("serial number") << QByteArray("+Z") << QStringLiteral("^Z31234567$");
        QTest::newRow("write") << QByteArray("+W1404") << QStringLiteral("^W1404$");
        // The echo is upper-cased even when the write used lower-case hex.
        QTest::newRow("write, lower-case hex") << QByteArray("+W0a10") << QStringLiteral("^W0A10$");
        QTest::newRow("store") << QByteArray("+S") << QStringLiteral("^S$");
        QTest::newRow("torque limit acknowledge") << QByteArray("+K") << QStringLiteral("^K$");
        QTest::newRow("serial write open") << QByteArray("+Y") << QStringLiteral("^Y$");
        QTest::newRow("stop") << QByteArray("+M00") << QStringLiteral("^M00$");
        QTest::newRow("to open limit") << QByteArray("+M01") << QStringLiteral("^M01$");
        QTest::newRow("calibrate") << QByteArray("+M03") << QStringLiteral("^M03$");
        QTest::newRow("end of manual drive") << QByteArray("+M04") << QStringLiteral("^M04$");
    }
    void replyFormats()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, payload);
        Amplifier amplifier;
        const QByteArray frame = amplifier.handleLine(line);
        // A null payload means the bytes were not exactly one frame; the raw frame is printed on
        // failure.
        QVERIFY2(!payloadOf(frame).isNull(), frame.constData());
        QVERIFY2(QRegularExpression(payload).match(payloadOf(frame)).hasMatch(), frame.constData());
        // The two characters after ">" are left to the amplifier; they must not
        // look like frame markers.
        QVERIFY(QRegularExpression(QStringLiteral("^>[0-9A-F]{2}")).match(QString::fromLatin1(frame)).hasMatch());
    }

    void factoryConfiguration()
    {
        Amplifier amplifier;
        QCOMPARE(ask(amplifier, "+D"), FactoryConfiguration);
        // These factory calibration counts are the 0 % and 100 % counts used by the actuator
        // tests.
        QCOMPARE(Reg::fromConfigReply(FactoryConfiguration, Reg::PositionCalLow), 34);
        QCOMPARE(Reg::fromConfigReply(FactoryConfiguration, Reg::PositionCalHigh), 230);
        QCOMPARE(Reg::fromConfigReply(FactoryConfiguration, Reg::PositionCalOffset), 2);
    }

    void statusOfTheFactoryState()
    {
        Amplifier amplifier;
        const QString payload = ask(amplifier, "+Q");
        // Q and 22 hex digits.
        QCOMPARE(payload.size(), 23);
        const auto status = ReplyCheck::Status::from(payload);
        QCOMPARE(status.faults, 0);
        QCOMPARE(status.advisories, 0);
        QCOMPARE(status.calibration, 0);
        // Half open, half command, switch box at remote, motors off, button up.
        QVERIFY(qAbs(status.position - 132) <= 2);
        QVERIFY(qAbs(status.command - 124) <= 1);
        QCOMPARE(status.switches, 0x40);
        QCOMPARE(status.control, 0x0F);
        QVERIFY(qAbs(status.output - 140) <= 2);
    }

    // Rows include the first and last addresses and the value 0xFF, so both ends of the address
    // and byte ranges are read back.
    void writeThenReadBack_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("value");
        QTest::newRow("command calibration low to 0") << 0x00 << 0x00;
        QTest::newRow("signal configuration") << 0x04 << 0x7D;
        QTest::newRow("option flags") << 0x05 << 0x60;
        QTest::newRow("deadband, largest value") << 0x0F << 0xFF;
        QTest::newRow("a register the tool does not use") << 0x13 << 0x5A;
        QTest::newRow("last register") << 0x19 << 0x0A;
    }
    void writeThenReadBack()
    {
        QFETCH(int, address);
        QFETCH(int, value);
        Amplifier amplifier;
        // A write is answered with the same line minus its plus.
        QCOMPARE(ask(amplifier, writeLine(value, address).toLatin1()), writeLine(value, address).mid(1));
        const QString configuration = ask(amplifier, "+D");
        // Only the written register may differ from the factory reply.
        for (int a = 0; a < Reg::Count; ++a) {
            const int expected = a == address ? value : Reg::fromConfigReply(FactoryConfiguration, a);
            QCOMPARE(Reg::fromConfigReply(configuration, a), expected);
        }
    }

    // An empty line gets no frame at all. The codes expected are E01 for a line that is no known
    // command, E02 for a known command with a bad argument, E03 for an address past 0x19, and E04
    // for the 255-character line.
    void malformedLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("reply");
        QTest::newRow("empty line") << QByteArray() << QString();
        QTest::newRow("plus alone") << QByteArray("+") << QStringLiteral("E01");
        QTest::newRow("no plus") << QByteArray("Q") << QStringLiteral("E01");
        QTest::newRow("trailing character") << QByteArray("+Q1") << QStringLiteral("E01");
        QTest::newRow("unknown letter") << QByteArray("+X") << QStringLiteral("E01");
        QTest::newRow("lower-case command") << QByteArray("+q") << QStringLiteral("E01");
        QTest::newRow("control characters") << QByteArray("\x01\x02\x7f") << QStringLiteral("E01");
        QTest::newRow("write too short") << QByteArray("+W12") << QStringLiteral("E02");
        QTest::newRow("write too long") << QByteArray("+W12345") << QStringLiteral("E02");
        QTest::newRow("write, not hex") << QByteArray("+W1G04") << QStringLiteral("E02");
        QTest::newRow("write past the last register") << QByteArray("+W121A") << QStringLiteral("E03");
        QTest::newRow("unknown motion") << QByteArray("+M05") << QStringLiteral("E02");
        QTest::newRow("short motion") << QByteArray("+M1") << QStringLiteral("E02");
        QTest::newRow("over-long line") << QByteArray(255, 'A') << QStringLiteral("E04");
    }
    void malformedLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, reply);
        Amplifier amplifier;
        const QByteArray frame = amplifier.handleLine(line);
        if (reply.isEmpty())
            QVERIFY(frame.isEmpty());
        else
            QCOMPARE(payloadOf(frame), reply);
        // After any bad line the configuration is still the factory one and status still answers,
        // so error replies change no state.
        QCOMPARE(ask(amplifier, "+D"), FactoryConfiguration);
        QCOMPARE(ask(amplifier, "+Q").size(), 23);
    }

    void longestLineIsAccepted()
    {
        // 254 characters plus the carriage return is the longest line the tool sends.
        Amplifier amplifier;
        // At 254 characters the line is parsed and refused as an unknown command (E01), not as too
        // long.
        QCOMPARE(ask(amplifier, QByteArray(254, 'A')), QStringLiteral("E01"));
    }

    // The firmware number is sent as two decimal digits, so 5 becomes "05". +K is known only from
    // firmware 34 on and gives E01 before that.
    void versionReply_data()
    {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("torqueAck");
        QTest::newRow("single digit") << 5 << QStringLiteral("V05") << QStringLiteral("E01");
        QTest::newRow("before +K") << 33 << QStringLiteral("V33") << QStringLiteral("E01");
        QTest::newRow("first with +K") << 34 << QStringLiteral("V34") << QStringLiteral("K");
        QTest::newRow("newer") << 37 << QStringLiteral("V37") << QStringLiteral("K");
    }
    void versionReply()
    {
        QFETCH(int, firmware);
        QFETCH(QString, version);
        QFETCH(QString, torqueAck);
        Amplifier amplifier;
        amplifier.setFirmware(firmware);
        QCOMPARE(ask(amplifier, "+V"), version);
        QCOMPARE(ask(amplifier, "+K"), torqueAck);
    }

    // After +Y, the next line is taken as the serial number: eight characters without a blank,
    // echoed after Y. A wrong length or a blank gives E06 and keeps the old number.
    void serialNumberWrite_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("stored");
        QTest::newRow("prefix digit and seven digits")
            << QByteArray("45551234") << QStringLiteral("Y45551234") << QStringLiteral("Z45551234");
        QTest::newRow("prefix sent as a letter") << QByteArray("C1234567") << QStringLiteral("YC1234567")
                                                 << QStringLiteral("ZC1234567");
        QTest::newRow("too short: refused, old number kept")
            << QByteArray("31235") << QStringLiteral("E06") << QStringLiteral("Z31234567");
        QTest::newRow("too long") << QByteArray("312345678") << QStringLiteral("E06") << QStringLiteral("Z31234567");
        QTest::newRow("blank inside") << QByteArray("3123 567") << QStringLiteral("E06") << QStringLiteral("Z31234567");
    }
    void serialNumberWrite()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, reply);
        QFETCH(QString, stored);
        Amplifier amplifier;
        QCOMPARE(ask(amplifier, "+Y"), QStringLiteral("Y"));
        QCOMPARE(ask(amplifier, line), reply);
        QCOMPARE(ask(amplifier, "+Z"), stored);
    }

    void commandAfterSerialWriteOpenIsACommand()
    {
        Amplifier amplifier;
        // A + command after +Y is handled as a command, leaves the number alone and cancels the
        // pending write.
        ask(amplifier, "+Y");
        QCOMPARE(ask(amplifier, "+Q").size(), 23);
        QCOMPARE(ask(amplifier, "+Z"), QStringLiteral("Z31234567"));
        // The number line that follows later is no longer taken for one.
        QCOMPARE(ask(amplifier, "45551234"), QStringLiteral("E01"));
    }

    // Two writes are stored with +S and a third after the store is not, while the serial number
    // written after the store survives without another +S.
    void storeSurvivesRestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("amplifier.state"));
        {
            Amplifier amplifier;
            QString why;
            QVERIFY2(amplifier.setStateFile(path, &why), qPrintable(why));
            ask(amplifier, "+W080F");
            ask(amplifier, "+W0519");
            QCOMPARE(ask(amplifier, "+S"), QStringLiteral("S"));
            ask(amplifier, "+W1410"); // written, never stored
            ask(amplifier, "+Y");
            ask(amplifier, "60000042");
        }
        // A new Amplifier on the same file must load only what was stored.
        Amplifier restarted;
        QString why;
        QVERIFY2(restarted.setStateFile(path, &why), qPrintable(why));
        const QString configuration = ask(restarted, "+D");
        QCOMPARE(Reg::fromConfigReply(configuration, Reg::Deadband), 0x08);
        QCOMPARE(Reg::fromConfigReply(configuration, Reg::PositionCalOffset), 0x05);
        // The register written with 0x14 after the store keeps its factory value 10.
        QCOMPARE(Reg::fromConfigReply(configuration, Reg::InstantReverseDelay), 10);
        QCOMPARE(ask(restarted, "+Z"), QStringLiteral("Z60000042"));
    }

    // A state file that cannot be read is refused with a message naming its path, and a later +S
    // must not overwrite it.
    void unreadableStateFileIsRefusedAndKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("amplifier.state"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Amplifier]\nRegisters=29CE\n");
        file.close();
        Amplifier amplifier;
        QString why;
        QVERIFY(!amplifier.setStateFile(path, &why));
        QVERIFY(why.contains(path));
        // The store is sent after the refusal; the file must still hold exactly the bytes written
        // above.
        ask(amplifier, "+S");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Amplifier]\nRegisters=29CE\n"));
    }

    // Register 0x19 is stored as 8, then written as 9 without a store, and after the power cycle
    // the stored 8 comes back.
    void powerCycleLosesUnstoredWrites()
    {
        Amplifier amplifier;
        ask(amplifier, "+W0819");
        ask(amplifier, "+S");
        ask(amplifier, "+W0919");
        amplifier.setPower(false);
        // Without power there is no reply at all, not even an error frame.
        QVERIFY(amplifier.handleLine("+Q").isEmpty());
        amplifier.setPower(true);
        // Still starting up: nothing is answered yet.
        QVERIFY(amplifier.handleLine("+Q").isEmpty());
        // BootMs of simulated time ends the start-up period, after which lines are answered again.
        amplifier.tick(Amplifier::BootMs);
        QCOMPARE(Reg::fromConfigReply(ask(amplifier, "+D"), Reg::PositionCalOffset), 0x08);
    }

    // An attention before the power cycle is not noticed at boot; one sent after power returns is.
    void attentionDuringPowerUpIsNoticed()
    {
        Amplifier amplifier;
        amplifier.attention();
        QVERIFY(!amplifier.attentionSeenAtBoot());
        amplifier.setPower(false);
        amplifier.setPower(true);
        amplifier.attention();
        QVERIFY(amplifier.attentionSeenAtBoot());
    }

    // Loading defaults restores the factory configuration and sets advisories 0x02 and 0x04
    // together (0x06). Writing 0x2A to register 0 then leaves only 0x04.
    void defaultsLoadRaisesTheDefaultAdvisories()
    {
        Amplifier amplifier;
        ask(amplifier, "+W0519");
        ask(amplifier, "+S");
        QVERIFY(amplifier.loadDefaults());
        QCOMPARE(ask(amplifier, "+D"), FactoryConfiguration);
        QCOMPARE(ReplyCheck::Status::from(ask(amplifier, "+Q")).advisories, 0x06);
        // Writing a command calibration count clears its advisory.
        ask(amplifier, "+W2A00");
        QCOMPARE(ReplyCheck::Status::from(ask(amplifier, "+Q")).advisories, 0x04);
    }
};

QTEST_GUILESS_MAIN(TestAmplifier)
#include "tst_amplifier.moc"
