/*
 * Checks the simulator's text control language by driving a Scenario bound to an in-process
 * Amplifier, then checking the answer and the state the command leaves behind. Each test builds a
 * fresh Amplifier and Scenario, so no state carries from one row to the next. Answers are matched
 * by prefix only: "ok" or "error:" plus a leading phrase, so wording after that phrase can change
 * freely. Some tests then query the amplifier with wire commands such as +V, +Z and +D, which
 * shows that control settings reach the serial protocol.
 */
#include <QtTest>

#include "amplifier.h"
#include "registermap.h"
#include "scenario.h"

class TestScenario : public QObject
{
    Q_OBJECT
private slots:
    // The last row expects command words to match regardless of case. The out-of-range fault row
    // shows that a well-formed hex number can still be refused as a bit value.
    void answers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("answer");
        QTest::newRow("help") << "help" << "ok commands:";
        QTest::newRow("empty") << "   " << "error: empty line";
        QTest::newRow("unknown") << "frobnicate 3" << "error: unknown command 'frobnicate'";
        QTest::newRow("missing argument") << "command" << "error: usage: command";
        QTest::newRow("not a number") << "command fifty" << "error: usage: command";
        QTest::newRow("volts on a current input") << "command 5V" << "error: the command input is set for a current";
        QTest::newRow("unknown fault name") << "fault on bogus" << "error: 'bogus' is not a bit value";
        QTest::newRow("fault bit out of range") << "fault on 0x100" << "error: '0x100' is not a bit value";
        QTest::newRow("no bits to force") << "fault on" << "error: usage: fault";
        QTest::newRow("firmware out of range") << "firmware 100" << "error: the firmware version";
        QTest::newRow("serial too short") << "serial 1234" << "error: the serial number line";
        QTest::newRow("register past the end") << "register 0x1A 1" << "error: the address";
        QTest::newRow("register value too big") << "register 4 256" << "error: the value";
        QTest::newRow("line fault without a line") << "drop" << "error: there is no line";
        QTest::newRow("stroke of nothing") << "stroke 0" << "error: the stroke time";
        QTest::newRow("handwheel move while released") << "handwheel move 30" << "error: the handwheel is not engaged";
        QTest::newRow("upper-case command word") << "STATUS" << "ok position";
    }
    // Only the prefix is compared. On failure, QVERIFY2 prints the whole answer, so the actual
    // wording shows up in the log.
    void answers()
    {
        QFETCH(QString, line);
        QFETCH(QString, answer);
        Amplifier amplifier;
        Scenario scenario(&amplifier);
        const QString got = scenario.execute(line);
        QVERIFY2(got.startsWith(answer), qPrintable(got));
    }

    // Rows map a unit value onto the input range picked by signalConfig. For 4-20 mA at 12 mA:
    // (12-4)/(20-4)*100 = 50. At 2 mA: (2-4)/16*100 = -12.5, so values below zero are expected
    // unclamped. Unit suffixes match in either case, and a bare number or a "%" value is taken as
    // percent whatever the range.
    void commandUnits_data()
    {
        QTest::addColumn<int>("signalConfig");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("percent");
        QTest::newRow("4-20 mA at 12 mA") << 0x00 << "12mA" << 50.0;
        QTest::newRow("4-20 mA at 20 mA") << 0x00 << "20mA" << 100.0;
        QTest::newRow("4-20 mA below its zero") << 0x00 << "2mA" << -12.5;
        QTest::newRow("0-20 mA at 5 mA") << 0x01 << "5ma" << 25.0;
        QTest::newRow("0-5 V at 2.5 V") << 0x02 << "2.5V" << 50.0;
        QTest::newRow("0-10 V at 7.5 V") << 0x03 << "7.5v" << 75.0;
        QTest::newRow("plain percent") << 0x00 << "37.5" << 37.5;
        QTest::newRow("percent sign") << 0x03 << "80%" << 80.0;
    }
    void commandUnits()
    {
        QFETCH(int, signalConfig);
        QFETCH(QString, text);
        QFETCH(double, percent);
        Amplifier amplifier;
        amplifier.setRegister(Reg::SignalConfig, signalConfig);
        // The lost flag is set first, so the last check can show that an accepted command clears
        // it.
        amplifier.setCommandLost(true);
        Scenario scenario(&amplifier);
        QVERIFY(scenario.execute(QStringLiteral("command ") + text).startsWith(QLatin1String("ok")));
        QCOMPARE(amplifier.commandPercent(), percent);
        QVERIFY(!amplifier.commandLost());
    }

    // Control commands must show up in wire replies: the firmware number in the +V reply, the
    // serial in the +Z reply, and register 0x0f in the Deadband field decoded from the +D reply.
    void settingsReachTheWire()
    {
        Amplifier amplifier;
        Scenario scenario(&amplifier);
        QVERIFY(scenario.execute(QStringLiteral("firmware 21")).startsWith(QLatin1String("ok")));
        QVERIFY(scenario.execute(QStringLiteral("serial 50000001")).startsWith(QLatin1String("ok")));
        QVERIFY(scenario.execute(QStringLiteral("register 0x0f 8")).startsWith(QLatin1String("ok")));
        QVERIFY(amplifier.handleLine("+V").contains("V21\r"));
        QVERIFY(amplifier.handleLine("+Z").contains("Z50000001\r"));
        QCOMPARE(Reg::fromConfigReply(QString::fromLatin1(amplifier.handleLine("+D").mid(3)), Reg::Deadband), 8);
    }

    // After power off, +Q gets no reply at all and control actions are refused. Power on alone is
    // not enough: the amplifier answers again only after BootMs of ticks.
    void powerOffSilencesTheAmplifier()
    {
        Amplifier amplifier;
        Scenario scenario(&amplifier);
        QVERIFY(scenario.execute(QStringLiteral("power off")).startsWith(QLatin1String("ok")));
        QVERIFY(amplifier.handleLine("+Q").isEmpty());
        QVERIFY(scenario.execute(QStringLiteral("calibration start")).startsWith(QLatin1String("error")));
        QVERIFY(scenario.execute(QStringLiteral("power on")).startsWith(QLatin1String("ok")));
        amplifier.tick(Amplifier::BootMs);
        QVERIFY(!amplifier.handleLine("+Q").isEmpty());
    }

    // "quit" answers ok and emits quitRequested exactly once.
    void quitIsRequested()
    {
        Amplifier amplifier;
        Scenario scenario(&amplifier);
        QSignalSpy spy(&scenario, &Scenario::quitRequested);
        QVERIFY(scenario.execute(QStringLiteral("quit")).startsWith(QLatin1String("ok")));
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestScenario)
#include "tst_scenario.moc"
