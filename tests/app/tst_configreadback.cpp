/*
 * Tests how applyConfigurationReply fills the settings and maintenance windows and the Session
 * from a configuration reply. configReply builds a reply as "D" followed by two hex digits per
 * register, starting from calibrated counts, and garbled spoils one register's digits. Each test
 * gets fresh views under one parent widget and a reset Session from init(), applies one or more
 * replies through apply(), and then checks box texts, radio and check states, background colours
 * and the session copies. The failure callback counts failed steps and, unless m_writeFallback is
 * cleared, writes fallback calibration counts that later steps can use.
 */
#include <QtTest>

#include "configreadback.h"
#include "hexcodec.h"
#include "maintenanceview.h"
#include "registermap.h"
#include "session.h"
#include "settingsview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <map>

namespace {

/// A configuration reply of a calibrated amplifier: command 41..206, position
/// 34..230, with the given registers changed.
QString configReply(const std::map<int, int> &changes = {})
{
    // The array starts zeroed, so every register not named below or in changes reads as zero.
    int regs[Reg::Count] = {};
    regs[Reg::CommandCalLow] = 41;
    regs[Reg::CommandCalHigh] = 206;
    regs[Reg::PositionCalLow] = 34;
    regs[Reg::PositionCalHigh] = 230;
    // changes override the baseline, so a test can replace the calibration counts too; every
    // address must be below Reg::Count.
    for (const auto &[address, value] : changes)
        regs[address] = value;
    // The payload is "D" followed by each register's two hex digits in address order.
    QString payload = QStringLiteral("D");
    for (int value : regs)
        payload += Wire::hexByte(value);
    return payload;
}

/// The reply with the two digits of one register replaced.
QString garbled(QString payload, int address, const QString &digits)
{
    // Overwrites one register's two digits in place, so every other register keeps its position
    // and value.
    payload.replace(Reg::replyPosition(address) - 1, 2, digits);
    return payload;
}

} // namespace

class TestConfigReadBack : public QObject
{
    Q_OBJECT

private:
    // Parent of both views; deleting it in cleanup() frees them.
    QWidget *m_central = nullptr;
    SettingsView *m_settings = nullptr;
    MaintenanceView *m_maintenance = nullptr;
    Session m_session;
    // Counts every call of the failure callback; tests compare it with the number of steps
    // expected to fail.
    int m_failures = 0;
    // When true, a failed step writes the baseline calibration counts back into the maintenance
    // boxes.
    bool m_writeFallback = true;

    /// Applies a reply the way the decoder does: a failed step writes the
    /// fallback calibration counts.
    void apply(const QString &payload)
    {
        // The lambda is the failure callback. It always counts, and only writes the fallback
        // counts while m_writeFallback is set.
        applyConfigurationReply(payload, m_session, *m_settings, *m_maintenance, [this] {
            ++m_failures;
            if (!m_writeFallback)
                return;
            // These are the same counts as configReply's baseline (34..230 and 41..206), so later
            // conversions in the same reply use them after a failure.
            m_maintenance->CalibratePosHighBox()->setText(QStringLiteral("230"));
            m_maintenance->CalibratePosLowBox()->setText(QStringLiteral("34"));
            m_maintenance->CalCMDSigHighBox()->setText(QStringLiteral("206"));
            m_maintenance->CalCMDSigLowBox()->setText(QStringLiteral("41"));
        });
    }

    QString text(const QString &name) const
    {
        // A missing box yields a text naming it, so the comparison fails with a readable message
        // instead of dereferencing null.
        auto *box = m_central->findChild<QLineEdit *>(name);
        return box ? box->text() : QStringLiteral("(no box %1)").arg(name);
    }

    // The Base palette role is the line edit's background, which the views use to mark inactive
    // boxes.
    QColor background(QLineEdit *box) const { return box->palette().color(QPalette::Base); }

private slots:
    void init()
    {
        // Fresh views for every test, so no control state carries over from the previous one.
        m_central = new QWidget;
        m_settings = new SettingsView(m_central);
        m_maintenance = new MaintenanceView(m_central);
        // Resetting the session and the flags keeps each test independent of the order in which
        // they run.
        m_session = Session{};
        m_failures = 0;
        m_writeFallback = true;
    }
    void cleanup()
    {
        delete m_central;
        m_central = nullptr;
    }

    void signalConfiguration_data()
    {
        // Each row gives register 4 and the radio buttons, checkboxes, fail-position text and
        // colour it should produce.
        QTest::addColumn<int>("reg4");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<bool>("failInLast");
        QTest::addColumn<bool>("currentInput");
        QTest::addColumn<QString>("failText");
        QTest::addColumn<bool>("failGrey");

        QTest::newRow("0x00") << 0x00 << "rad4to20in" << "radFullRange" << "rad4to20out" << false << false << true
                              << "48" << false;
        QTest::newRow("0xFF") << 0xFF << "rad0to10in" << "rad12to20Mode" << "rad0to10out" << true << true << false
                              << "---" << true;
        QTest::newRow("0x40 shows full range")
            << 0x40 << "rad4to20in" << "radFullRange" << "rad4to20out" << false << false << true << "48" << false;
        QTest::newRow("0x25") << 0x25 << "rad0to20in" << "rad4to12Mode" << "rad0to20out" << false << false << true
                              << "48" << false;
        QTest::newRow("0x1A") << 0x1A << "rad0to5in" << "radFullRange" << "rad0to5out" << true << false << false
                              << "48" << true;
        // A current input turns the box white again after "---" was shown.
        QTest::newRow("0x80") << 0x80 << "rad4to20in" << "radFullRange" << "rad4to20out" << false << true << true
                              << "---" << false;
    }
    void signalConfiguration()
    {
        QFETCH(int, reg4);
        QFETCH(QString, input);
        QFETCH(QString, mode);
        QFETCH(QString, output);
        QFETCH(bool, reverse);
        QFETCH(bool, failInLast);
        QFETCH(bool, currentInput);
        QFETCH(QString, failText);
        QFETCH(bool, failGrey);

        // Start from the opposite of everything, so each control must be set.
        apply(configReply({{Reg::SignalConfig, reg4 ^ 0xFF}, {Reg::FailPosition, 0x80}}));
        // The second apply must switch every control back, because the first one set the opposite
        // bits.
        apply(configReply({{Reg::SignalConfig, reg4}, {Reg::FailPosition, 0x80}}));

        QCOMPARE(m_failures, 0);
        QCOMPARE(m_session.SignalConfig, reg4);
        for (const QString &name : {input, mode, output})
            QVERIFY2(m_central->findChild<QRadioButton *>(name)->isChecked(), qPrintable(name));
        QCOMPARE(m_settings->chkRevActing()->isChecked(), reverse);
        QCOMPARE(m_settings->FailInLastPosition()->isChecked(), failInLast);
        QCOMPARE(m_settings->FailInLastPosition()->isEnabled(), currentInput);
        QCOMPARE(m_settings->FailPositionBox()->isEnabled(), currentInput);
        QCOMPARE(m_settings->FailPositionBox()->text(), failText);
        QCOMPARE(background(m_settings->FailPositionBox()),
                 failGrey ? SettingsView::inactiveBoxColour() : QColor(Qt::white));
        // The tag keeps the converted fail position even when the box shows "---" instead.
        QCOMPARE(m_settings->failPositionTag(), QStringLiteral("48"));
    }

    void registerValues_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");

        // Calibration counts are shown as plain decimals: 0x2A is 42.
        QTest::newRow("command low") << int(Reg::CommandCalLow) << 0x2A << "CalCMDSigLowBox" << "42";
        QTest::newRow("command high") << int(Reg::CommandCalHigh) << 0xFF << "CalCMDSigHighBox" << "255";
        QTest::newRow("position low") << int(Reg::PositionCalLow) << 0x00 << "CalibratePosLowBox" << "0";
        QTest::newRow("position high") << int(Reg::PositionCalHigh) << 0xC8 << "CalibratePosHighBox" << "200";
        QTest::newRow("offset") << int(Reg::PositionCalOffset) << 0x07 << "CalibrationOffset" << "7";
        QTest::newRow("retransmission low") << int(Reg::RetransmissionCalLow) << 0x10 << "CalRetSigLow" << "16";
        QTest::newRow("retransmission high") << int(Reg::RetransmissionCalHigh) << 0xF0 << "CalRetSigHigh"
                                             << "240";
        // The expected texts match a linear scale over the reply's position counts 34..230: 0x80 =
        // 128 gives (128-34)/196*100 ≈ 47.96, shown as 48.
        QTest::newRow("fail position 0x80") << int(Reg::FailPosition) << 0x80 << "FailPositionBox" << "48";
        QTest::newRow("opening begin") << int(Reg::OpeningSpeedBegin) << 0x84 << "OpeningSpeedBeginBox" << "50";
        QTest::newRow("opening end") << int(Reg::OpeningSpeedEnd) << 0xE6 << "OpeningSpeedEndBox" << "100";
        QTest::newRow("closing begin") << int(Reg::ClosingSpeedBegin) << 0x53 << "ClosingSpeedBeginBox" << "25";
        // On the same scale 0x00 gives (0-34)/196*100 ≈ -17.3, shown as -17, outside 0..100.
        QTest::newRow("closing end below span") << int(Reg::ClosingSpeedEnd) << 0x00 << "ClosingSpeedEndBox"
                                                << "-17";
        // The time texts are a quarter of the register value: 5/4 = 1.25 and 0x66 = 102 gives
        // 25.5.
        QTest::newRow("open on 0x05") << int(Reg::OpenOnTime) << 0x05 << "OpenOnTimeBox" << "1.25";
        QTest::newRow("open off 0x66") << int(Reg::OpenOffTime) << 0x66 << "OpenOffTimeBox" << "25.5";
        QTest::newRow("close on 0x02") << int(Reg::CloseOnTime) << 0x02 << "CloseOnTimeBox" << "0.5";
        QTest::newRow("close off 0x0B") << int(Reg::CloseOffTime) << 0x0B << "CloseOffTimeBox" << "2.75";
        // The deadband follows the same quarter steps: 8 gives 2 and 9 gives 2.25.
        QTest::newRow("deadband 0x08") << int(Reg::Deadband) << 0x08 << "DeadBandBox" << "2";
        QTest::newRow("deadband 0x09") << int(Reg::Deadband) << 0x09 << "DeadBandBox" << "2.25";
        // The reverse delay is shown unscaled: 0x0A is 10.
        QTest::newRow("reverse delay 0x0A") << int(Reg::InstantReverseDelay) << 0x0A << "InstantReverseDelayBox"
                                            << "10";
    }
    void registerValues()
    {
        QFETCH(int, address);
        QFETCH(int, value);
        QFETCH(QString, box);
        QFETCH(QString, shown);
        // Only the one register differs from the baseline, so each row checks a single conversion.
        apply(configReply({{address, value}}));
        QCOMPARE(m_failures, 0);
        QCOMPARE(text(box), shown);
    }

    void positionsUseTheCountsOfTheSameReply()
    {
        // The window held other counts before; the reply's own count 0..200 applies.
        m_maintenance->CalibratePosLowBox()->setText(QStringLiteral("100"));
        m_maintenance->CalibratePosHighBox()->setText(QStringLiteral("110"));
        // With the reply's counts 0..200, 50 gives 25 and 150 gives 75; the 100 and 110 typed
        // before do not apply.
        apply(configReply({{Reg::PositionCalLow, 0}, {Reg::PositionCalHigh, 200}, {Reg::OpeningSpeedBegin, 50},
                           {Reg::FailPosition, 150}}));
        QCOMPARE(text("OpeningSpeedBeginBox"), QStringLiteral("25"));
        QCOMPARE(text("FailPositionBox"), QStringLiteral("75"));
    }

    void registersNineteenToTwentyFourAreNotRead()
    {
        QString payload = configReply({{Reg::OpenOnTime, 4}});
        // Overwrites 12 characters, two per register for 19 to 24, with text that is not hex; the
        // test still expects no failure.
        payload.replace(Reg::replyPosition(19) - 1, 12, QStringLiteral("zz!?--<>  GG"));
        apply(payload);
        QCOMPARE(m_failures, 0);
        // An OpenOnTime value of 4 is shown as 1, a quarter of it, so the registers before 19 were
        // read as usual.
        QCOMPARE(text("OpenOnTimeBox"), QStringLiteral("1"));
        QCOMPARE(text("CalibrationOffset"), QStringLiteral("0"));
    }

    void speedControl_data()
    {
        QTest::addColumn<int>("reg5");
        QTest::addColumn<bool>("on");
        QTest::newRow("0x01") << 0x01 << true;
        QTest::newRow("0x00") << 0x00 << false;
        QTest::newRow("0xFE") << 0xFE << false;
        QTest::newRow("0xE1") << 0xE1 << true;
    }
    void speedControl()
    {
        QFETCH(int, reg5);
        QFETCH(bool, on);
        // Flipping the lowest bit first forces the checkbox to change. The rows show that only
        // that bit decides: 0xFE is off and 0xE1 is on.
        apply(configReply({{Reg::OptionFlags, reg5 ^ 0x01}}));
        apply(configReply({{Reg::OptionFlags, reg5}}));
        QCOMPARE(m_session.OptionFlags, reg5);
        QCOMPARE(m_settings->SpeedControlEnable()->isChecked(), on);
        // The speed boxes stay enabled either way; only their background marks them as inactive.
        for (QLineEdit *box : m_settings->speedBoxes()) {
            QCOMPARE(background(box), on ? QColor(Qt::white) : SettingsView::inactiveBoxColour());
            QVERIFY(box->isEnabled());
        }
        // The torque-limit and HVAC switches follow the version gate and the
        // status reply, not this read-back.
        QVERIFY(!m_settings->ChKDisableTL()->isChecked());
        QVERIFY(!m_settings->chkHVAC()->isChecked());
    }

    void readBackRaisesNoUserChange()
    {
        // The spy counts switchClicked emissions; read-back must set the controls without emitting
        // it.
        QSignalSpy clicks(m_settings, &SettingsView::switchClicked);
        apply(configReply({{Reg::SignalConfig, 0xFF}, {Reg::OptionFlags, 0xFF}}));
        apply(configReply({{Reg::SignalConfig, 0x00}, {Reg::OptionFlags, 0x00}}));
        apply(configReply({{Reg::SignalConfig, 0x65}, {Reg::OptionFlags, 0x01}}));
        QCOMPARE(clicks.count(), 0);
        // These checks follow the last reply, 0x65.
        QVERIFY(m_settings->rad0to20in()->isChecked());
        QVERIFY(m_settings->rad12to20Mode()->isChecked());
    }

    void equalPositionCountsFailOnlyTheirSteps()
    {
        // Without fallback, the failed boxes show exactly what a failing step leaves behind.
        m_writeFallback = false;
        // Equal low and high position counts leave a zero span, so no position can be scaled.
        apply(configReply({{Reg::PositionCalLow, 0x80}, {Reg::PositionCalHigh, 0x80}, {Reg::SignalConfig, 0x9E},
                           {Reg::OptionFlags, 0x01}, {Reg::OpenOnTime, 0x05}, {Reg::Deadband, 0x09},
                           {Reg::InstantReverseDelay, 0x0C}, {Reg::FailPosition, 0x40}}));
        // The fail position and the four speed positions cannot be converted.
        QCOMPARE(m_failures, 5);
        // SignalConfig 0x9E sets fail in last position, so the box shows "---" while the tag takes
        // the failure mark "<>".
        QCOMPARE(text("FailPositionBox"), QStringLiteral("---"));
        QCOMPARE(m_settings->failPositionTag(), QStringLiteral("<>"));
        QCOMPARE(text("OpeningSpeedBeginBox"), QStringLiteral("<>"));
        QCOMPARE(text("ClosingSpeedEndBox"), QStringLiteral("<>"));
        // Every other step still ran.
        QCOMPARE(text("CalibratePosLowBox"), QStringLiteral("128"));
        QCOMPARE(text("CalibratePosHighBox"), QStringLiteral("128"));
        QVERIFY(m_settings->FailInLastPosition()->isChecked());
        QVERIFY(m_settings->rad0to5in()->isChecked());
        QVERIFY(m_settings->rad0to10out()->isChecked());
        QVERIFY(m_settings->chkRevActing()->isChecked());
        QVERIFY(m_settings->SpeedControlEnable()->isChecked());
        QCOMPARE(text("OpenOnTimeBox"), QStringLiteral("1.25"));
        QCOMPARE(text("DeadBandBox"), QStringLiteral("2.25"));
        QCOMPARE(text("InstantReverseDelayBox"), QStringLiteral("12"));
    }

    void fallbackCountsServeTheLaterSteps()
    {
        // The fallback stays on here, so the failing fail-position step writes 34..230 before the
        // speed steps run.
        apply(configReply({{Reg::PositionCalLow, 0x80}, {Reg::PositionCalHigh, 0x80}, {Reg::FailPosition, 0x40},
                           {Reg::OpeningSpeedBegin, 0x84}}));
        // The fail position fails first and writes the fallback counts, which
        // the speed positions then convert with.
        QCOMPARE(m_failures, 1);
        QCOMPARE(text("FailPositionBox"), QStringLiteral("<>"));
        QCOMPARE(text("CalibratePosLowBox"), QStringLiteral("34"));
        QCOMPARE(text("CalibratePosHighBox"), QStringLiteral("230"));
        // 0x84 = 132 on the fallback counts gives (132-34)/196*100 = 50.
        QCOMPARE(text("OpeningSpeedBeginBox"), QStringLiteral("50"));
    }

    void garbledRegisterFailsOnlyItself_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("box");
        QTest::newRow("on time") << int(Reg::OpenOnTime) << "OpenOnTimeBox";
        QTest::newRow("deadband") << int(Reg::Deadband) << "DeadBandBox";
        QTest::newRow("opening begin") << int(Reg::OpeningSpeedBegin) << "OpeningSpeedBeginBox";
        QTest::newRow("offset") << int(Reg::PositionCalOffset) << "CalibrationOffset";
    }
    void garbledRegisterFailsOnlyItself()
    {
        QFETCH(int, address);
        QFETCH(QString, box);
        // A clean reply with known values is applied first, so that the garbled register can be
        // shown to keep its earlier text.
        const QString reply = configReply({{Reg::OpenOnTime, 8}, {Reg::OpenOffTime, 8}, {Reg::Deadband, 8},
                                           {Reg::OpeningSpeedBegin, 0x84}, {Reg::OpeningSpeedEnd, 0x84},
                                           {Reg::PositionCalOffset, 5}, {Reg::InstantReverseDelay, 10}});
        apply(reply);
        const QString before = text(box);
        // The failure count is reset so that only the garbled reply is counted.
        m_failures = 0;
        m_writeFallback = false;

        // "G" is not a hex digit, so only that register's step fails.
        apply(garbled(reply, address, QStringLiteral("G8")));
        QCOMPARE(m_failures, 1);
        QCOMPARE(text(box), before);
        // The neighbours convert as usual: 8/4 = 2, 0x84 gives 50 and the delay is 10.
        QCOMPARE(text("OpenOffTimeBox"), QStringLiteral("2"));
        QCOMPARE(text("OpeningSpeedEndBox"), QStringLiteral("50"));
        QCOMPARE(text("InstantReverseDelayBox"), QStringLiteral("10"));
    }

    void garbledSignalConfigurationKeepsTheCopy()
    {
        // Sets a known signal configuration, whose controls must survive the garbled reply.
        apply(configReply({{Reg::SignalConfig, 0x15}, {Reg::OptionFlags, 0x20}}));
        m_writeFallback = false;
        apply(garbled(configReply({{Reg::SignalConfig, 0x00}, {Reg::OptionFlags, 0x01}}), Reg::SignalConfig,
                      QStringLiteral("1x")));
        QCOMPARE(m_failures, 1);
        // The broken SignalConfig keeps its previous session copy, while OptionFlags in the same
        // reply still takes the new 0x01.
        QCOMPARE(m_session.SignalConfig, 0x15);
        QCOMPARE(m_session.OptionFlags, 0x01);
        QVERIFY(m_settings->rad0to20in()->isChecked());
        QVERIFY(m_settings->chkRevActing()->isChecked());
        QVERIFY(m_settings->rad0to20out()->isChecked());
    }

    void shortReplyReadsMissingRegistersAsZero()
    {
        // Nonzero values are applied first, so that readings of zero from the short reply can be
        // seen.
        apply(configReply({{Reg::SignalConfig, 0xFF}, {Reg::OptionFlags, 0x01}, {Reg::OpenOnTime, 9},
                           {Reg::PositionCalOffset, 3}, {Reg::RetransmissionCalHigh, 0xF0}}));
        // A reply much shorter than the full register set; the checks below expect the calibration
        // counts to come through and every later register to read as zero.
        apply(QStringLiteral("D29CE22E6"));
        QCOMPARE(m_failures, 0);
        QCOMPARE(m_session.SignalConfig, 0);
        QCOMPARE(m_session.OptionFlags, 0);
        QCOMPARE(text("CalCMDSigLowBox"), QStringLiteral("41"));
        QCOMPARE(text("CalibratePosHighBox"), QStringLiteral("230"));
        QCOMPARE(text("CalibrationOffset"), QStringLiteral("0"));
        QCOMPARE(text("CalRetSigHigh"), QStringLiteral("0"));
        QCOMPARE(text("OpenOnTimeBox"), QStringLiteral("0"));
        // A zero fail position on the 34..230 scale gives -17.
        QCOMPARE(text("FailPositionBox"), QStringLiteral("-17"));
        QVERIFY(m_settings->rad4to20in()->isChecked());
        QVERIFY(m_settings->radFullRange()->isChecked());
        QVERIFY(m_settings->rad4to20out()->isChecked());
        QVERIFY(!m_settings->FailInLastPosition()->isChecked());
        QVERIFY(!m_settings->SpeedControlEnable()->isChecked());
    }

    void emptyReplyFailsTheConversionsOnly()
    {
        m_writeFallback = false;
        // "D" alone makes every register zero, including both position counts, so the five
        // position conversions fail as with equal counts and every other step fills in zeros.
        apply(QStringLiteral("D"));
        QCOMPARE(m_failures, 5);
        QCOMPARE(text("CalibratePosLowBox"), QStringLiteral("0"));
        QCOMPARE(text("DeadBandBox"), QStringLiteral("0"));
        QVERIFY(m_settings->rad4to20in()->isChecked());
    }

    void freshFailPositionWinsOverAParkedOne()
    {
        // SignalConfig 0x80 means fail in last position: the box shows "---" while the tag holds
        // 0x53 = 83, which is (83-34)/196*100 = 25.
        apply(configReply({{Reg::SignalConfig, 0x80}, {Reg::FailPosition, 0x53}}));
        QCOMPARE(text("FailPositionBox"), QStringLiteral("---"));
        QCOMPARE(m_settings->failPositionTag(), QStringLiteral("25"));

        // The amplifier now holds another fail position and no longer fails in
        // last position: the box shows what it holds, not the parked 25.
        apply(configReply({{Reg::SignalConfig, 0x00}, {Reg::FailPosition, 0x80}}));
        // Once fail in last position is cleared, the box shows the new value from the reply, not
        // the parked tag, and turns white again.
        QCOMPARE(text("FailPositionBox"), QStringLiteral("48"));
        QCOMPARE(background(m_settings->FailPositionBox()), QColor(Qt::white));

        // 0xE6 = 230 is the high count itself, so it converts to 100.
        apply(configReply({{Reg::SignalConfig, 0x80}, {Reg::FailPosition, 0xE6}}));
        QCOMPARE(m_settings->failPositionTag(), QStringLiteral("100"));
        // Turning off fail in last position by hand puts the tag's value back into the box.
        m_settings->ShowFailInLastPosition(false);
        QCOMPARE(text("FailPositionBox"), QStringLiteral("100"));
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestConfigReadBack)
#include "tst_configreadback.moc"
