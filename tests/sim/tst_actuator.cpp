/*
 * Drives the simulated amplifier through whole strokes and checks what a trainee would see in the
 * status reply. Areas covered include the command signal under each signal configuration, stroke
 * timing, deadband, speed control, reverse delay, loss of signal and calibration runs. Others are
 * faults and advisories, blocking conditions, the handwheel, the local switch box, HVAC jumpers,
 * motion commands and the retransmitted output. Each test builds a fresh Rig, sets registers with
 * +W lines and injects physical conditions through Scenario control lines. It then advances
 * simulated time with tick or settle before reading status. Positions are compared as pot counts
 * with small tolerances because the simulator moves in ticks and stops inside the deadband.
 */
#include <QtTest>

#include "amplifier.h"
#include "registermap.h"
#include "replycheck.h"
#include "scenario.h"

using ReplyCheck::Status;

namespace {

// Stroke time in milliseconds given to every Rig; timing limits and loop caps are multiples of it.
constexpr int StrokeMs = 10000;

/// An amplifier with a short stroke and the control lines a trainer would use.
struct Rig
{
    // Declared before scenario so it is constructed first, since scenario's initialiser takes its
    // address.
    Amplifier amplifier;
    Scenario scenario{&amplifier};

    Rig() { amplifier.setStrokeMs(StrokeMs); }

    // Yields a null payload when the amplifier does not answer with exactly one frame.
    QString send(const QByteArray &line) { return ReplyCheck::payloadOf(amplifier.handleLine(line)); }
    Status status() { return Status::from(send("+Q")); }
    int reg(int address) { return Reg::fromConfigReply(send("+D"), address); }
    // A scenario control counts as accepted only when its text reply begins with "ok".
    bool control(const QString &line) { return scenario.execute(line).startsWith(QLatin1String("ok")); }
    // Formats value and address as two hex digits each and upper-cases them, giving the same text
    // as Command::write; the reply is dropped.
    void write(int value, int address)
    {
        send(QStringLiteral("+W%1%2")
                 .arg(value, 2, 16, QLatin1Char('0'))
                 .arg(address, 2, 16, QLatin1Char('0'))
                 .toUpper()
                 .toLatin1());
    }
    /// Ticks until the motors have been off for three seconds, longer than
    /// any reverse delay (or until two minutes have passed).
    void settle()
    {
        // quiet counts how long the motor has been stopped without a break; any tick with the
        // motor running resets it to zero.
        int quiet = 0;
        for (int ms = 0; ms < 120000 && quiet < 3000; ms += 50) {
            amplifier.tick(50);
            quiet = amplifier.motor() == Amplifier::Drive::Stop ? quiet + 50 : 0;
        }
    }
};

/// The position count for a percent open between the factory calibration counts.
int countAt(double percent)
{
    // Maps percent onto the factory calibration counts 34 (closed) and 230 (open), which are 196
    // counts apart: 50 % gives 34 + 98 = 132 and 75 % gives 181.
    return qRound(34 + percent / 100.0 * 196);
}

} // namespace

class TestActuator : public QObject
{
    Q_OBJECT
private slots:
    // The signal configuration byte picks range and direction: 0x20 maps 0-50 % of the command
    // onto the whole stroke, 0x60 maps 50-100 %, and 0x10 reverses. They combine, so 0x30 at 10 %
    // is 20 % of the split range, reversed to 80 % open.
    void followsTheCommandSignal_data()
    {
        QTest::addColumn<int>("signalConfig");
        QTest::addColumn<double>("command");
        QTest::addColumn<double>("position");
        QTest::newRow("full range") << 0x00 << 75.0 << 75.0;
        QTest::newRow("full range, closed") << 0x00 << 0.0 << 0.0;
        QTest::newRow("split 0-50 %, middle of its half") << 0x20 << 25.0 << 50.0;
        QTest::newRow("split 0-50 %, above its half") << 0x20 << 80.0 << 100.0;
        QTest::newRow("split 50-100 %") << 0x60 << 75.0 << 50.0;
        QTest::newRow("split 50-100 %, below its half") << 0x60 << 30.0 << 0.0;
        QTest::newRow("reverse acting") << 0x10 << 25.0 << 75.0;
        QTest::newRow("reverse acting, split 0-50 %") << 0x30 << 10.0 << 80.0;
        QTest::newRow("mode 0x40 acts as full range") << 0x40 << 75.0 << 75.0;
        QTest::newRow("0 to 10 V input") << 0x03 << 60.0 << 60.0;
    }
    void followsTheCommandSignal()
    {
        QFETCH(int, signalConfig);
        QFETCH(double, command);
        QFETCH(double, position);
        Rig rig;
        rig.write(signalConfig, Reg::SignalConfig);
        rig.amplifier.setCommandPercent(command);
        rig.settle();
        const Status status = rig.status();
        // Within the 1 % deadband (two counts) and one count of quantisation.
        QVERIFY2(qAbs(status.position - countAt(position)) <= 3,
                 qPrintable(QStringLiteral("position count %1, expected %2").arg(status.position).arg(countAt(position))));
        // After settling, the motors must be off and neither limit switch reached, so the actuator
        // stops at the target rather than running to an end.
        QVERIFY(!status.openMotor() && !status.closeMotor());
        QVERIFY(!status.openLimit() && !status.closeLimit());
        QCOMPARE(status.faults, 0);
    }

    void strokeSpeedAndMotorOutputs()
    {
        Rig rig;
        rig.amplifier.setCommandPercent(0);
        rig.settle();
        rig.amplifier.setCommandPercent(100);
        int elapsed = 0;
        bool openMotorSeen = false;
        // The elapsed == 0 condition forces the first pass, before any tick has had a chance to
        // start the motor.
        while (rig.amplifier.motor() != Amplifier::Drive::Stop || elapsed == 0) {
            rig.amplifier.tick(100);
            elapsed += 100;
            const Status status = rig.status();
            QVERIFY(!status.closeMotor());
            openMotorSeen = openMotorSeen || status.openMotor();
            // Failing once the loop passes twice the stroke time turns a motor that never stops
            // into a test failure instead of a hang.
            QVERIFY(elapsed < 2 * StrokeMs);
        }
        QVERIFY(openMotorSeen);
        // 196 of the 200 counts between the limits.
        QVERIFY2(elapsed >= 0.95 * StrokeMs && elapsed <= 1.02 * StrokeMs, qPrintable(QString::number(elapsed)));
        // 230 is the open calibration count, where a 100 % command should stop.
        QVERIFY(qAbs(rig.status().position - 230) <= 2);
    }

    // The deadband register counts quarter percent, so 4 is 1 % and 16 is 4 %. Only a change wider
    // than the band may move the actuator.
    void deadband_data()
    {
        QTest::addColumn<int>("deadband");
        QTest::addColumn<double>("change");
        QTest::addColumn<bool>("moves");
        QTest::newRow("1 %, change of 0.5 %") << 4 << 0.5 << false;
        QTest::newRow("1 %, change of 3 %") << 4 << 3.0 << true;
        QTest::newRow("4 %, change of 3 %") << 16 << 3.0 << false;
        QTest::newRow("4 %, change of 6 %") << 16 << 6.0 << true;
    }
    void deadband()
    {
        QFETCH(int, deadband);
        QFETCH(double, change);
        QFETCH(bool, moves);
        Rig rig;
        rig.write(deadband, Reg::Deadband);
        rig.amplifier.setCommandPercent(50);
        rig.settle();
        // The count after settling at 50 % is the reference; any later change of even one count
        // counts as moving.
        const int before = rig.status().position;
        rig.amplifier.setCommandPercent(50 + change);
        rig.settle();
        QCOMPARE(rig.status().position != before, moves);
    }

    void speedControlSlowsTheStroke()
    {
        Rig rig;
        rig.amplifier.setCommandPercent(0);
        rig.settle();
        // Speed control pulses the motor. Per the comments below, 4 in each timing register is one
        // second, so the motor runs half the time and the stroke should take about twice as long.
        rig.write(OptionBits::SpeedControl, Reg::OptionFlags);
        rig.write(4, Reg::OpenOnTime);  // 1 s on
        rig.write(4, Reg::OpenOffTime); // 1 s off
        rig.amplifier.setCommandPercent(100);
        int elapsed = 0;
        bool pausedOnTheWay = false;
        // Stops just short of the open count 230 rather than at it, with a cap of five strokes of
        // time.
        while (rig.status().position < 228 && elapsed < 5 * StrokeMs) {
            rig.amplifier.tick(100);
            elapsed += 100;
            const Status status = rig.status();
            // A stop counts as a pause only below count 220, so the halt at the end of travel is
            // not mistaken for one.
            pausedOnTheWay = pausedOnTheWay || (!status.openMotor() && status.position < 220);
        }
        QVERIFY(pausedOnTheWay);
        QVERIFY2(elapsed >= 1.8 * StrokeMs, qPrintable(QString::number(elapsed)));
    }

    void instantReverseDelay()
    {
        Rig rig;
        // The actuator opens for 2 s, then the command drops to 0 %. The open motor must stop, and
        // the close motor must wait at least the 2 s delay before it starts.
        rig.write(20, Reg::InstantReverseDelay); // 2 s
        rig.amplifier.setCommandPercent(0);
        rig.settle();
        rig.amplifier.setCommandPercent(100);
        rig.amplifier.tick(2000);
        QVERIFY(rig.status().openMotor());
        rig.amplifier.setCommandPercent(0);
        qint64 openStopped = -1;
        qint64 closeStarted = -1;
        // Sampling every 10 ms puts both clock readings within one step of the real change; the
        // loop ends as soon as closing starts.
        for (int ms = 0; ms < 10000 && closeStarted < 0; ms += 10) {
            rig.amplifier.tick(10);
            const Status status = rig.status();
            if (openStopped < 0 && !status.openMotor())
                openStopped = rig.amplifier.clock();
            if (status.closeMotor())
                closeStarted = rig.amplifier.clock();
        }
        QVERIFY(openStopped >= 0 && closeStarted >= 0);
        QVERIFY2(closeStarted - openStopped >= 2000, qPrintable(QString::number(closeStarted - openStopped)));
    }

    // With the factory 4-20 mA input, a lost loop or 2.4 mA raises fault bit 0x02 and drives to
    // the fail position, while 3.8 mA still reads as 0 %. Configuration 0x80 holds position
    // instead. The 0-20 mA and 0-10 V inputs read a lost signal as 0 % and raise no fault.
    void lossOfCommandSignal_data()
    {
        QTest::addColumn<int>("signalConfig");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<int>("position");
        // The fail position register holds count 176; -1 means "stays where it was" (count 132).
        QTest::newRow("4-20 mA opened: fail position") << 0x00 << "lost" << true << 176;
        QTest::newRow("4-20 mA at 2.4 mA: fail position") << 0x00 << "2.4mA" << true << 176;
        QTest::newRow("4-20 mA at 3.8 mA: still a signal") << 0x00 << "3.8mA" << false << 34;
        QTest::newRow("4-20 mA, fail in last position") << 0x80 << "lost" << true << 132;
        QTest::newRow("0-20 mA reads 0 %") << 0x01 << "lost" << false << 34;
        QTest::newRow("0-10 V reads 0 %") << 0x03 << "lost" << false << 34;
    }
    void lossOfCommandSignal()
    {
        QFETCH(int, signalConfig);
        QFETCH(QString, signal);
        QFETCH(bool, fault);
        QFETCH(int, position);
        Rig rig;
        rig.write(signalConfig, Reg::SignalConfig);
        rig.write(176, Reg::FailPosition);
        // Settling at the default command first fixes the position the actuator holds before the
        // signal changes.
        rig.settle();
        QVERIFY(rig.control(QStringLiteral("command ") + signal));
        rig.settle();
        const Status status = rig.status();
        QCOMPARE(bool(status.faults & 0x02), fault);
        QVERIFY2(qAbs(status.position - position) <= 3, qPrintable(QString::number(status.position)));
    }

    // A good run sets the counts two inside the pot readings at the limits, so 32 and 232 give 34
    // and 230. A forced failure, a pot span that is too short, or a pot at its end at the close
    // limit instead restores the factory counts and raises defaults advisory 0x04.
    void calibrationRun_data()
    {
        QTest::addColumn<int>("potAtClose");
        QTest::addColumn<int>("potAtOpen");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<bool>("defaultsAdvisory");
        QTest::newRow("factory pot") << 32 << 232 << false << 34 << 230 << false;
        QTest::newRow("pot set lower") << 20 << 220 << false << 22 << 218 << false;
        QTest::newRow("failure on demand") << 20 << 220 << true << 34 << 230 << true;
        QTest::newRow("stroke too short on the pot") << 60 << 120 << false << 34 << 230 << true;
        QTest::newRow("pot at its end at the close limit") << 3 << 203 << false << 34 << 230 << true;
    }
    void calibrationRun()
    {
        QFETCH(int, potAtClose);
        QFETCH(int, potAtOpen);
        QFETCH(bool, fails);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(bool, defaultsAdvisory);
        Rig rig;
        rig.amplifier.setPotRange(potAtClose, potAtOpen);
        rig.amplifier.setCalibrationFails(fails);
        // The run starts from a count that no row expects, so the check afterwards shows the run
        // itself replaced it.
        rig.write(0x50, Reg::PositionCalLow);
        // A motion reply echoes the command without the plus.
        QCOMPARE(rig.send("+M03"), QStringLiteral("M03"));

        // What the tool's follower needs to see, in this order, while the
        // calibration bit is set: open limit, close motor, close limit.
        enum Stage { Started, OpenLimit, ClosingMotor, CloseLimit };
        int stage = -1;
        bool ended = false;
        // Ticks of 300 ms for up to four strokes plus 10 s. The run counts as ended only when the
        // calibration bit clears after having been seen set.
        for (int ms = 0; ms < 4 * StrokeMs + 10000 && !ended; ms += 300) {
            rig.amplifier.tick(300);
            const Status status = rig.status();
            if (!status.calibrating()) {
                ended = stage >= Started;
                continue;
            }
            // Each stage advances only from the one before, so the three events must arrive in
            // order to reach CloseLimit.
            if (stage < Started)
                stage = Started;
            if (stage == Started && status.openLimit())
                stage = OpenLimit;
            if (stage == OpenLimit && status.closeMotor())
                stage = ClosingMotor;
            if (stage == ClosingMotor && status.closeLimit())
                stage = CloseLimit;
        }
        QVERIFY(ended);
        QCOMPARE(stage, int(CloseLimit));
        QCOMPARE(rig.reg(Reg::PositionCalLow), low);
        QCOMPARE(rig.reg(Reg::PositionCalHigh), high);
        // The stored copy must match as well, so a run keeps its counts without a separate +S.
        QCOMPARE(rig.amplifier.storedRegister(Reg::PositionCalLow), low);
        QCOMPARE(bool(rig.status().advisories & 0x04), defaultsAdvisory);
    }

    // Switch bit 0x40 reads clear while the button is held and set again afterwards. The run
    // starts on the press and is still going after the release.
    void calibrationButtonStartsARun()
    {
        Rig rig;
        QVERIFY(rig.control(QStringLiteral("button press")));
        Status status = rig.status();
        QVERIFY(!(status.switches & 0x40));
        QVERIFY(status.calibrating());
        // After ButtonPressMs of simulated time the press is over.
        rig.amplifier.tick(Amplifier::ButtonPressMs);
        status = rig.status();
        QVERIFY(status.switches & 0x40);
        QVERIFY(status.calibrating());
    }

    // Unlike a failed run, an interrupted one must leave the counts written before it (0x30 here)
    // and raise no defaults advisory.
    void interruptedCalibrationKeepsTheCounts_data()
    {
        QTest::addColumn<QString>("interruption");
        QTest::newRow("handwheel engaged") << QStringLiteral("handwheel on");
        QTest::newRow("obstruction on the way open") << QStringLiteral("jam 80");
        QTest::newRow("stop command") << QStringLiteral("+M00");
    }
    void interruptedCalibrationKeepsTheCounts()
    {
        QFETCH(QString, interruption);
        Rig rig;
        rig.write(0x30, Reg::PositionCalLow);
        rig.send("+M03");
        rig.amplifier.tick(1000);
        QVERIFY(rig.status().calibrating());
        // Lines starting with + go to the amplifier as protocol commands; anything else is a
        // scenario control.
        if (interruption.startsWith(QLatin1Char('+')))
            rig.send(interruption.toLatin1());
        else
            QVERIFY(rig.control(interruption));
        // Four strokes of time outlasts any run, so the calibration bit must have cleared by now.
        rig.amplifier.tick(4 * StrokeMs);
        QVERIFY(!rig.status().calibrating());
        QCOMPARE(rig.reg(Reg::PositionCalLow), 0x30);
        QCOMPARE(rig.status().advisories & 0x04, 0);
    }

    // Each row applies scenario controls, then protocol lines, and lists the exact fault and
    // advisory bytes plus the switch bits under switchMask; a mask of 0 skips the switch check.
    // For example, +W1004 writes 0x10 to the signal configuration and raises reverse-acting
    // advisory 0x08. After +W2005, torque fault 0x10 stays until +K is also sent.
    void faultsAndAdvisoriesFollowTheState_data()
    {
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("faults");
        QTest::addColumn<int>("advisories");
        QTest::addColumn<int>("switchMask");
        QTest::addColumn<int>("switches");
        const QStringList none;
        QTest::newRow("handwheel") << QStringList{"handwheel on"} << none << 0x01 << 0x00 << 0x20 << 0x20;
        QTest::newRow("pot disconnected") << QStringList{"pot disconnect"} << none << 0x04 << 0x00 << 0 << 0;
        QTest::newRow("pot out of adjustment") << QStringList{"pot range 150 350"} << none << 0x04 << 0x00 << 0 << 0;
        QTest::newRow("pot wired in reverse") << QStringList{"pot reverse on"} << none << 0x40 << 0x00 << 0 << 0;
        QTest::newRow("open torque switch")
            << QStringList{"torque open on"} << none << 0x10 << 0x00 << 0x03 << 0x02;
        QTest::newRow("close torque switch")
            << QStringList{"torque close on"} << none << 0x20 << 0x00 << 0x03 << 0x01;
        QTest::newRow("torque switches disabled and acknowledged")
            << QStringList{"torque open on"} << QStringList{"+W2005", "+K"} << 0x00 << 0x00 << 0x03 << 0x02;
        QTest::newRow("torque switches disabled, not yet acknowledged")
            << QStringList{"torque open on"} << QStringList{"+W2005"} << 0x10 << 0x00 << 0x03 << 0x02;
        QTest::newRow("limit switches swapped, driven open")
            << QStringList{"limits swapped"} << QStringList{"+M01"} << 0x08 << 0x00 << 0x18 << 0x08;
        QTest::newRow("reverse acting") << none << QStringList{"+W1004"} << 0x00 << 0x08 << 0 << 0;
        QTest::newRow("split 0-50 %") << none << QStringList{"+W2004"} << 0x00 << 0x10 << 0 << 0;
        QTest::newRow("split 50-100 %") << none << QStringList{"+W6004"} << 0x00 << 0x20 << 0 << 0;
        QTest::newRow("HVAC mode") << none << QStringList{"+W4005"} << 0x00 << 0x40 << 0 << 0;
        QTest::newRow("forced general failure")
            << QStringList{"fault on general"} << none << 0x80 << 0x00 << 0 << 0;
        QTest::newRow("a fault forced off")
            << QStringList{"handwheel on", "fault off handwheel"} << none << 0x00 << 0x00 << 0x20 << 0x20;
        QTest::newRow("forced advisory, released again")
            << QStringList{"advisory on 1 128", "advisory auto 128"} << none << 0x00 << 0x01 << 0 << 0;
        QTest::newRow("calibration button held") << QStringList{"button down"} << none << 0x00 << 0x00 << 0x40 << 0x00;
    }
    void faultsAndAdvisoriesFollowTheState()
    {
        QFETCH(QStringList, controls);
        QFETCH(QStringList, lines);
        QFETCH(int, faults);
        QFETCH(int, advisories);
        QFETCH(int, switchMask);
        QFETCH(int, switches);
        Rig rig;
        // QVERIFY2 prints the control that was refused.
        for (const QString &control : controls)
            QVERIFY2(rig.control(control), qPrintable(control));
        for (const QString &line : lines)
            QVERIFY(!rig.send(line.toLatin1()).startsWith(QLatin1Char('E')));
        // Two strokes of time let the conditions set above take full effect before the bytes are
        // read.
        rig.amplifier.tick(2 * StrokeMs);
        const Status status = rig.status();
        QCOMPARE(status.faults, faults);
        QCOMPARE(status.advisories, advisories);
        QCOMPARE(status.switches & switchMask, switches);
    }

    // Each torque switch is tried in the direction it guards, with a command that would otherwise
    // drive the actuator that way.
    void blockedActuatorDoesNotMove_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<double>("command");
        QTest::newRow("handwheel engaged") << QStringLiteral("handwheel on") << 90.0;
        QTest::newRow("open torque switch, opening") << QStringLiteral("torque open on") << 90.0;
        QTest::newRow("close torque switch, closing") << QStringLiteral("torque close on") << 10.0;
        QTest::newRow("pot disconnected") << QStringLiteral("pot disconnect") << 90.0;
    }
    void blockedActuatorDoesNotMove()
    {
        QFETCH(QString, block);
        QFETCH(double, command);
        Rig rig;
        QVERIFY(rig.control(block));
        // Travel is compared exactly, so even a tiny move fails the test.
        const double before = rig.amplifier.travel();
        rig.amplifier.setCommandPercent(command);
        rig.amplifier.tick(StrokeMs);
        QCOMPARE(rig.amplifier.travel(), before);
        QVERIFY(!rig.status().openMotor() && !rig.status().closeMotor());
    }

    // Handwheel moves are percent of the pot span 32 to 232, not of the calibration counts: 80 %
    // gives 32 + 160 = 192.
    void handwheelMovesTheActuatorByHand()
    {
        Rig rig;
        // A move is refused until the handwheel is engaged.
        QVERIFY(!rig.control(QStringLiteral("handwheel move 80")));
        QVERIFY(rig.control(QStringLiteral("handwheel on")));
        QVERIFY(rig.control(QStringLiteral("handwheel move 80")));
        QCOMPARE(rig.status().position, 192);
        // Released, it goes back to the command signal.
        QVERIFY(rig.control(QStringLiteral("handwheel off")));
        rig.settle();
        QVERIFY(qAbs(rig.status().position - countAt(50)) <= 3);
    }

    // The jam at 60 % of the pot span stops opening at count 152 (32 + 120) and trips the open
    // torque switch, so fault 0x10 and switch bit 0x02 are set.
    void obstructionTripsTheTorqueSwitch()
    {
        Rig rig;
        QVERIFY(rig.control(QStringLiteral("jam 60")));
        rig.amplifier.setCommandPercent(90);
        rig.settle();
        Status status = rig.status();
        QCOMPARE(status.position, 152); // 60 % of the travel between the limits
        QCOMPARE(status.faults, 0x10);
        QVERIFY(status.switches & 0x02);
        // Backing away releases it.
        rig.amplifier.setCommandPercent(20);
        rig.settle();
        status = rig.status();
        QCOMPARE(status.faults, 0);
        QVERIFY(qAbs(status.position - countAt(20)) <= 3);
    }

    // The switch box clears low bits of the control byte: open clears 0x01, close clears 0x02,
    // stop clears both and remote clears neither. Local open and close drive to the pot ends 232
    // and 32. Stop leaves the actuator at 132, and remote reaches 132 by following the default 50
    // % command. With option 0x80 the box still shows in the control byte, but the actuator
    // ignores it.
    void switchBoxTakesOverUnlessRemoteOnly_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("count");
        QTest::newRow("local open") << QStringLiteral("open") << 0x00 << 0x0E << 232;
        QTest::newRow("local close") << QStringLiteral("close") << 0x00 << 0x0D << 32;
        QTest::newRow("local stop holds") << QStringLiteral("stop") << 0x00 << 0x0C << 132;
        QTest::newRow("remote") << QStringLiteral("remote") << 0x00 << 0x0F << 132;
        QTest::newRow("remote only ignores the box") << QStringLiteral("open") << 0x80 << 0x0E << 132;
    }
    void switchBoxTakesOverUnlessRemoteOnly()
    {
        QFETCH(QString, position);
        QFETCH(int, options);
        QFETCH(int, control);
        QFETCH(int, count);
        Rig rig;
        rig.write(options, Reg::OptionFlags);
        QVERIFY(rig.control(QStringLiteral("switchbox ") + position));
        rig.settle();
        const Status status = rig.status();
        QCOMPARE(status.control, control);
        QVERIFY2(qAbs(status.position - count) <= 2, qPrintable(QString::number(status.position)));
    }

    // In HVAC mode the jumpers, seen in the control byte, pick the input: none for 4-20 mA, COMMON
    // to CB OPEN for 0-10 V, and COMMON to CB CLOSE for 2-10 V. 1 mA and 1 V lie below their
    // ranges and raise fault 0x02, while 0 V is a valid 0-10 V reading.
    void hvacJumpersChooseTheInput_data()
    {
        QTest::addColumn<QString>("jumpers");
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<bool>("signalFault");
        QTest::newRow("no jumpers: 4-20 mA") << QStringLiteral("none") << 0x0F << QStringLiteral("12mA") << false;
        QTest::newRow("no jumpers, 1 mA") << QStringLiteral("none") << 0x0F << QStringLiteral("1mA") << true;
        QTest::newRow("COMMON to CB OPEN: 0-10 V") << QStringLiteral("open") << 0x0E << QStringLiteral("0V") << false;
        QTest::newRow("COMMON to CB CLOSE: 2-10 V, at 1 V")
            << QStringLiteral("close") << 0x0D << QStringLiteral("1V") << true;
        QTest::newRow("COMMON to CB CLOSE: 2-10 V, at 6 V")
            << QStringLiteral("close") << 0x0D << QStringLiteral("6V") << false;
    }
    void hvacJumpersChooseTheInput()
    {
        QFETCH(QString, jumpers);
        QFETCH(int, control);
        QFETCH(QString, signal);
        QFETCH(bool, signalFault);
        Rig rig;
        rig.write(OptionBits::Hvac, Reg::OptionFlags);
        QVERIFY(rig.control(QStringLiteral("jumpers ") + jumpers));
        QVERIFY(rig.control(QStringLiteral("command ") + signal));
        rig.settle();
        const Status status = rig.status();
        QCOMPARE(status.control, control);
        QCOMPARE(bool(status.faults & 0x02), signalFault);
        // Every row expects the HVAC advisory 0x40 and nothing else.
        QCOMPARE(status.advisories, 0x40);
    }

    // +M01 and +M02 drive to the limits, and +M04 hands control back to the 50 % command. +M00
    // then holds the actuator where it is, so the later 100 % command is not followed.
    void motionCommands()
    {
        Rig rig;
        rig.send("+M01");
        rig.settle();
        QVERIFY(rig.status().openLimit());
        rig.send("+M02");
        rig.settle();
        QVERIFY(rig.status().closeLimit());
        rig.send("+M04");
        rig.settle();
        QVERIFY(qAbs(rig.status().position - countAt(50)) <= 3);
        rig.amplifier.setCommandPercent(100);
        rig.send("+M00");
        rig.settle();
        QVERIFY(qAbs(rig.status().position - countAt(50)) <= 3);
    }

    // The retransmitted output reads about 40 closed and 240 open, that is 40 plus twice the
    // percent open.
    void retransmissionFollowsThePosition()
    {
        Rig rig;
        rig.amplifier.setCommandPercent(0);
        rig.settle();
        QVERIFY(qAbs(rig.status().output - 40) <= 2);
        rig.amplifier.setCommandPercent(100);
        rig.settle();
        QVERIFY(qAbs(rig.status().output - 240) <= 2);
    }
};

QTEST_GUILESS_MAIN(TestActuator)
#include "tst_actuator.moc"
