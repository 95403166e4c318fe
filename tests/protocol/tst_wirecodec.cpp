/*
 * Table-driven checks of the wire helpers and command builders used to talk to the amplifier. They
 * cover hex parsing and padding, 1-based field extraction from reply payloads, the exact text of
 * each outgoing command line, the register range check, and reading configuration registers by
 * position. Each _data slot fills a table, and Qt Test feeds its rows one at a time to the slot of
 * the same name without the suffix. No amplifier or event loop is involved, so an application
 * object is never created.
 */
#include <QtTest>

#include "commands.h"
#include "hexcodec.h"
#include "registermap.h"

class TestWireCodec : public QObject
{
    Q_OBJECT
private slots:
    // The valid column records whether HexToNumber reports success, but invalid rows still fix the
    // returned value: "G1" must give 1 and " 5" must give 5, not 0.
    void hexToNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << 0 << true;
        QTest::newRow("00") << "00" << 0 << true;
        QTest::newRow("FF") << "FF" << 255 << true;
        QTest::newRow("ff") << "ff" << 255 << true;
        QTest::newRow("0A") << "0A" << 10 << true;
        QTest::newRow("single digit") << "1" << 1 << true;
        QTest::newRow("single 7") << "7" << 7 << true;
        QTest::newRow("three digits") << "1A3" << 0x1A3 << true;
        QTest::newRow("not hex") << "G1" << 1 << false;
        QTest::newRow("blank") << " 5" << 5 << false;
        // Twelve F digits exceed an int, so this row only demands failure and a non-negative
        // result; its 0 is never compared.
        QTest::newRow("overlong does not overflow") << "FFFFFFFFFFFF" << 0 << false;
    }
    void hexToNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, valid);
        // Starting ok at the opposite of the expected flag makes the check fail unless HexToNumber
        // writes ok on success and on failure alike.
        bool ok = !valid;
        const int got = Wire::HexToNumber(text, &ok);
        QCOMPARE(ok, valid);
        // Skips the value check only for the overlong row, whose result is left open apart from
        // being non-negative.
        if (valid || text != "FFFFFFFFFFFF")
            QCOMPARE(got, value);
        QVERIFY(got >= 0);
    }

    // Padding adds leading zeros up to the width and never cuts, so "1A3" at width 2 stays three
    // characters and empty text becomes "00".
    void zeroPad_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("padded");
        QTest::newRow("5") << "5" << 2 << "05";
        QTest::newRow("14") << "14" << 2 << "14";
        QTest::newRow("never shortens") << "1A3" << 2 << "1A3";
        QTest::newRow("empty") << "" << 2 << "00";
    }
    void zeroPad()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, padded);
        QCOMPARE(Wire::ZeroPad(text, width), padded);
    }

    // Positions are 1-based: in "Q0001FF" position 1 is the kind letter, and position 4 with
    // length 2 takes the fourth and fifth characters, "01". A field that runs past the end is cut
    // short, and one that starts past it is empty.
    void field_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inside") << "Q0001FF" << 4 << 2 << "01";
        QTest::newRow("kind letter") << "Q0001FF" << 1 << 1 << "Q";
        QTest::newRow("runs past end") << "Q0001F" << 6 << 2 << "F";
        QTest::newRow("starts past end") << "Q00" << 10 << 2 << "";
        QTest::newRow("empty payload") << "" << 1 << 1 << "";
    }
    void field()
    {
        QFETCH(QString, payload);
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(QString, expected);
        QCOMPARE(Wire::field(payload, position, length).toString(), expected);
    }

    // Each row builds its line through Command when the table is filled, so the test slot only
    // compares two strings.
    void commands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("status") << Command::status() << "+Q";
        QTest::newRow("configuration") << Command::configuration() << "+D";
        QTest::newRow("version") << Command::version() << "+V";
        QTest::newRow("serial") << Command::serialNumber() << "+Z";
        QTest::newRow("store") << Command::store() << "+S";
        QTest::newRow("torque ack") << Command::torqueLimitAck() << "+K";
        QTest::newRow("serial write") << Command::serialWriteOpen() << "+Y";
        // write puts the value first and the address second, each as two upper-case hex digits:
        // write(10, 0x10) gives "0A" then "10".
        QTest::newRow("write 0x14 to 4") << Command::write(0x14, 4) << "+W1404";
        QTest::newRow("write 5 to 0x19") << Command::write(5, 0x19) << "+W0519";
        QTest::newRow("write 0 to 0") << Command::write(0, 0) << "+W0000";
        QTest::newRow("write 10 to 0x10") << Command::write(10, 0x10) << "+W0A10";
        // Fractional values round half to even before encoding: 12.5 gives 12 (0C), 13.5 gives 14
        // (0E), 0.5 gives 0, and 127.5 gives 128 (80).
        QTest::newRow("12.5 rounds to even 12") << Command::write(12.5, 0) << "+W0C00";
        QTest::newRow("13.5 rounds to even 14") << Command::write(13.5, 0) << "+W0E00";
        QTest::newRow("0.5 rounds to 0") << Command::write(0.5, 0x0A) << "+W000A";
        QTest::newRow("127.5 rounds to 128") << Command::write(127.5, 6) << "+W8006";
        // serialNumberLine turns the prefix G into digit 0 and M into 6. Any other prefix,
        // lower-case g included, goes in front unchanged.
        QTest::newRow("serial G") << Command::serialNumberLine("G", "1234567") << "01234567";
        QTest::newRow("serial M") << Command::serialNumberLine("M", "7654321") << "67654321";
        QTest::newRow("serial other prefix") << Command::serialNumberLine("X", "1234567") << "X1234567";
        QTest::newRow("serial lower case kept") << Command::serialNumberLine("g", "1") << "g1";
        QTest::newRow("open limit") << Command::motion(Command::Motion::ToOpenLimit) << "+M01";
        QTest::newRow("close limit") << Command::motion(Command::Motion::ToCloseLimit) << "+M02";
        QTest::newRow("calibrate") << Command::motion(Command::Motion::Calibrate) << "+M03";
        QTest::newRow("release") << Command::motion(Command::Motion::Release) << "+M00";
        QTest::newRow("end manual") << Command::motion(Command::Motion::EndManual) << "+M04";
    }
    void commands()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(line, expected);
    }

    // The check rounds the same way as write and then asks for 0 to 255, so 255.5 rounds to 256
    // and is refused, while -1 stays below zero.
    void fitsRegister()
    {
        QVERIFY(Command::fitsRegister(0));
        QVERIFY(Command::fitsRegister(255.4));
        QVERIFY(Command::fitsRegister(-0.5)); // rounds to 0
        QVERIFY(!Command::fitsRegister(255.5));
        QVERIFY(!Command::fitsRegister(-1));
    }

    void configRegistersByPosition()
    {
        // "D" and 26 registers; register k sits at positions 2k+2 and 2k+3.
        QString payload = "D";
        // The values k*9 are all different, so a read from a neighbouring position returns a wrong
        // value and the comparison catches it.
        for (int k = 0; k < Reg::Count; ++k)
            payload += Wire::hexByte(k * 9);
        for (int k = 0; k < Reg::Count; ++k)
            QCOMPARE(Reg::fromConfigReply(payload, k), k * 9);
        // Short replies are read as far as they go. A field starting past the end reads 0, as the
        // empty string does, and a field cut off after one character is read from that character
        // alone.
        QCOMPARE(Reg::fromConfigReply(QStringLiteral("D2230"), Reg::PositionCalLow), 0);
        QCOMPARE(Reg::fromConfigReply(QStringLiteral("D223"), Reg::CommandCalHigh), 3);
    }
};

QTEST_APPLESS_MAIN(TestWireCodec)
#include "tst_wirecodec.moc"
