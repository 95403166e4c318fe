/*
 * Exercises ReplyDecoder against real operation, settings, maintenance and information-centre
 * views. Each test builds status replies as hex strings from a named Status, appends them to a
 * ReplyStore and runs one DecodeReplies pass. It then checks widget texts and colours, Session
 * fields and how often the decoder's hooks ran. QtTest runs init before every test function and
 * data row, so each case starts with fresh views, session, store and decoder, counting hooks and
 * calibration counts 34..230 and 41..206. The _data functions hold worked cases whose expected
 * percentages are derived from those counts.
 */
#include <QtTest>

#include "hexcodec.h"
#include "indicators.h"
#include "informationcenter.h"
#include "maintenanceview.h"
#include "operationview.h"
#include "registermap.h"
#include "replydecoder.h"
#include "replystore.h"
#include "session.h"
#include "settingsview.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <memory>

namespace {

/// The fields of one status reply by name; the defaults are an idle actuator
/// at mid travel under remote control with the calibration button released.
struct Status
{
    int calibration = 0;
    int faults = 0;
    int advisories = 0;
    // 0x80 is 128; over the position counts 34..230 set in init that is (128-34)/196 = 47.96 %,
    // shown as 48.
    int position = 0x80;
    int commandRaw = 0;
    int unused = 0;
    int command = 0;
    int outputRaw = 0;
    // Bit 0x40 set reads as the calibration button released; the switchIndicators rows expect 0x00
    // to show it pressed.
    int switches = 0x40;
    // 0x0F reads as remote with both motors off, by the first controlIndicators row.
    int control = 0x0F;
};

/// "Q" and 22 characters: two not interpreted, then the nine hex fields with
/// the unused one between the raw and the scaled command counts.
QString statusReply(const Status &s)
{
    // The two characters after the kind letter are not checked by any test.
    QString payload = QStringLiteral("Q00");
    // Each value goes through Wire::hexByte. The offsets the tests edit assume two characters per
    // field: faults at 5, position at 9, switches at 19, control ending at 22. So a full reply is
    // 23 characters, as replyLength_data expects.
    for (int value : {s.calibration, s.faults, s.advisories, s.position, s.commandRaw, s.unused, s.command,
                      s.outputRaw, s.switches, s.control})
        payload += Wire::hexByte(value);
    return payload;
}

/// The idle reply with one field changed.
Status with(int Status::*field, int value)
{
    // Starts from the idle defaults, so only the named field differs. For example,
    // with(&Status::switches, 0x48) is idle with the close limit on.
    Status s;
    // A pointer to member lets one helper set any of the int fields.
    s.*field = value;
    return s;
}

// Expected fault-node texts, matched exactly. In severalRepliesInOnePass, fault byte 0x20 yields
// closeTorque alone and 0x21 adds this node, so it belongs to bit 0x01.
const QString handwheel = QStringLiteral("Handwheel Enaged, Push Handwheel Inward");
const QString closeTorque = QStringLiteral("Close Torque Limit Has Been Reached");

// Background and foreground compared as one value, so a single QVERIFY checks both.
struct Colours
{
    QColor background;
    QColor foreground;
    bool operator==(const Colours &other) const
    {
        return background == other.background && foreground == other.foreground;
    }
};

Colours coloursOf(const QLineEdit *box)
{
    return {Indicator::background(box), Indicator::foreground(box)};
}

Colours menuColours()
{
    return {Indicator::menuBackground(), Indicator::menuText()};
}

/// What an "ON"/"OFF"/"---" indicator must look like: white on the side's
/// colour when on, the menu colours otherwise.
Colours indicatorColours(const QString &text, const QColor &onColour)
{
    // Both "OFF" and "---" fall through to the menu colours; only "ON" takes the side's colour.
    if (text == QLatin1String("ON"))
        return {onColour, Indicator::White};
    return menuColours();
}

} // namespace

// One Qt test object. Every private slot other than init and cleanup is a test function, and each
// _data slot feeds the function of the same name.
class TestReplyDecoder : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so init can rebuild each view for every test and row.
    std::unique_ptr<OperationView> m_operation;
    std::unique_ptr<SettingsView> m_settings;
    std::unique_ptr<MaintenanceView> m_maintenance;
    std::unique_ptr<InformationCenter> m_info;
    std::unique_ptr<ReplyDecoder> m_decoder;
    // Session and store are held by value and reset in init. The decoder is built on references to
    // them and to the views.
    Session m_session;
    ReplyStore m_store;
    // Counts how often the decoder's setLinkGood hook fired; one call is expected per decoded
    // status reply.
    int m_linkGoodCalls = 0;
    int m_normalDisplayCalls = 0;
    int m_hvacDisplayCalls = 0;

    // Writes the four maintenance boxes from which the decoder reads its calibration counts, in
    // the same order calibrationTexts returns them.
    void setCalibration(const QString &posLow, const QString &posHigh, const QString &cmdLow,
                        const QString &cmdHigh)
    {
        m_maintenance->CalibratePosLowBox()->setText(posLow);
        m_maintenance->CalibratePosHighBox()->setText(posHigh);
        m_maintenance->CalCMDSigLowBox()->setText(cmdLow);
        m_maintenance->CalCMDSigHighBox()->setText(cmdHigh);
    }

    QStringList calibrationTexts() const
    {
        return {m_maintenance->CalibratePosLowBox()->text(), m_maintenance->CalibratePosHighBox()->text(),
                m_maintenance->CalCMDSigLowBox()->text(), m_maintenance->CalCMDSigHighBox()->text()};
    }

    // All payloads go into the store before one DecodeReplies call, so several replies are decoded
    // in a single pass. The last reply decoded decides what the views show.
    void pass(const QStringList &payloads)
    {
        for (const QString &payload : payloads)
            m_store.append(payload);
        m_decoder->DecodeReplies(m_store);
    }

    // Wraps a single status reply for the list overload.
    void pass(const Status &status) { pass(QStringList{statusReply(status)}); }

    // Returns an empty list when the root key is not found, because the loop condition checks root
    // first.
    QStringList childTexts(const QString &rootKey) const
    {
        QStringList texts;
        const QTreeWidgetItem *root = m_info->findNode(rootKey);
        for (int i = 0; root && i < root->childCount(); ++i)
            texts << root->child(i)->text(0);
        return texts;
    }

    /// Everything a pass may touch, as text, to show that a reply left the
    /// window and the session alone.
    QStringList snapshot() const
    {
        QStringList state;
        // Records every line edit of the operation view with its text, both colours and
        // visibility, so any change by a pass shows up in the comparison.
        for (const QLineEdit *box : m_operation->findChildren<QLineEdit *>()) {
            const Colours colours = coloursOf(box);
            state << box->objectName() + QLatin1Char('=') + box->text() + QLatin1Char(' ')
                         + colours.background.name() + QLatin1Char('/') + colours.foreground.name()
                         + (box->isHidden() ? QStringLiteral(" hidden") : QString());
        }
        state << QString::number(m_operation->PositionBar->value()) << QString::number(m_operation->CommandBar->value())
              << m_operation->lblSwitchBox->text() << calibrationTexts()
              << QString::number(m_settings->chkHVAC()->isChecked())
              << QString::number(m_session.PotCount) << QString::number(m_session.PotProblem)
              << QString::number(m_session.SwitchStatusCopy);
        // QTreeWidgetItemIterator visits every item of the fault tree, roots and children alike.
        for (QTreeWidgetItemIterator it(m_operation->FaultTree); *it; ++it)
            state << (*it)->text(0);
        return state;
    }

private slots:
    void init()
    {
        m_operation = std::make_unique<OperationView>();
        m_settings = std::make_unique<SettingsView>();
        m_maintenance = std::make_unique<MaintenanceView>();
        // The information centre works on the operation view's fault tree. createRoots must run
        // before findNode("Faults") can return a node.
        m_info = std::make_unique<InformationCenter>(m_operation->FaultTree);
        m_info->createRoots();
        m_session = Session();
        m_store = ReplyStore();
        // Built after the session and store are reset, so it refers to this test's objects.
        m_decoder = std::make_unique<ReplyDecoder>(m_session, *m_operation, *m_settings, *m_maintenance, *m_info);
        m_linkGoodCalls = 0;
        m_normalDisplayCalls = 0;
        m_hvacDisplayCalls = 0;
        // The three hooks are replaced by counters. A test may swap one for its own lambda after
        // init, as processingFlagDuringThePass does.
        m_decoder->setLinkGood = [this] { ++m_linkGoodCalls; };
        m_decoder->onNormalDisplay = [this] { ++m_normalDisplayCalls; };
        m_decoder->onHvacDisplay = [this](const StatusReply &) { ++m_hvacDisplayCalls; };
        // These counts also equal the fallback counts that calibrationFallback expects after a
        // rejected set.
        setCalibration(QStringLiteral("34"), QStringLiteral("230"), QStringLiteral("41"), QStringLiteral("206"));
    }

    void cleanup()
    {
        // Released first, because it holds references to the views and the information centre. The
        // information centre goes before the operation view whose fault tree it was built on.
        m_decoder.reset();
        m_info.reset();
        m_maintenance.reset();
        m_settings.reset();
        m_operation.reset();
    }

    void positionPercent_data()
    {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<int>("previousSwitches"); // SwitchStatus of the reply before
        QTest::addColumn<int>("switches");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("shown");

        const QString lo = QStringLiteral("34");
        const QString hi = QStringLiteral("230");
        // 0x48: close limit on; 0x50: open limit on (calibration button released).
        QTest::newRow("0x80 mid travel") << lo << hi << 0x40 << 0x40 << 0x80 << "48";
        QTest::newRow("at the low count") << lo << hi << 0x40 << 0x40 << 34 << "0";
        QTest::newRow("at the high count") << lo << hi << 0x40 << 0x40 << 230 << "100";
        // 240 is past the high count and is clamped to 100.
        QTest::newRow("above the high count") << lo << hi << 0x40 << 0x40 << 240 << "100";
        QTest::newRow("full scale") << lo << hi << 0x40 << 0x40 << 255 << "100";
        QTest::newRow("below the low count") << lo << hi << 0x40 << 0x40 << 20 << "0";
        QTest::newRow("zero count") << lo << hi << 0x40 << 0x40 << 0 << "0";
        // Count 40 is 6/196 = 3.06 %. It shows as 0 only when the reply before had the close limit
        // 0x08 on. The next rows show that the current reply's limit bits play no part.
        QTest::newRow("3 %, close limit was on") << lo << hi << 0x48 << 0x48 << 40 << "0";
        QTest::newRow("3 %, close limit was off") << lo << hi << 0x40 << 0x40 << 40 << "3";
        QTest::newRow("3 %, close limit comes on with this reply") << lo << hi << 0x40 << 0x48 << 40 << "3";
        QTest::newRow("3 %, close limit went off with this reply") << lo << hi << 0x48 << 0x40 << 40 << "0";
        // The open limit 0x10 on the reply before does not snap a low reading.
        QTest::newRow("3 %, only the open limit was on") << lo << hi << 0x50 << 0x40 << 40 << "3";
        // Count 44 is 10/196 = 5.10 %, which stays 5 even after the close limit.
        QTest::newRow("5 % is not snapped") << lo << hi << 0x48 << 0x48 << 44 << "5";
        // Count 224 is 190/196 = 96.94 %, shown 97. It is shown as 100 when the reply before had
        // the open limit 0x10 on.
        QTest::newRow("97 %, open limit was on") << lo << hi << 0x50 << 0x50 << 224 << "100";
        QTest::newRow("97 %, open limit was off") << lo << hi << 0x40 << 0x40 << 224 << "97";
        QTest::newRow("97 %, only the close limit was on") << lo << hi << 0x48 << 0x40 << 224 << "97";
        // Count 220 is 186/196 = 94.90 %, shown 95 even after the open limit.
        QTest::newRow("95 % is not snapped") << lo << hi << 0x50 << 0x50 << 220 << "95";
        // Over 0..8, count 1 is exactly 12.5 % and is shown 12; count 3 is 37.5 % and is shown 38.
        // Halves go to the even neighbour.
        QTest::newRow("half a percent goes to even, down") << "0" << "8" << 0x40 << 0x40 << 1 << "12";
        QTest::newRow("half a percent goes to even, up") << "0" << "8" << 0x40 << 0x40 << 3 << "38";
        // Swapped counts still work: (128-230)/(34-230) = 52.04 %, shown 52.
        QTest::newRow("reversed calibration counts") << hi << lo << 0x40 << 0x40 << 0x80 << "52";
        // Blanks around the counts are ignored; the result matches the first row's 48.
        QTest::newRow("counts with blanks around them") << " 34 " << "230 " << 0x40 << 0x40 << 0x80 << "48";
    }

    void positionPercent()
    {
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(int, previousSwitches);
        QFETCH(int, switches);
        QFETCH(int, count);
        QFETCH(QString, shown);

        m_maintenance->CalibratePosLowBox()->setText(low);
        m_maintenance->CalibratePosHighBox()->setText(high);
        // The first reply only sets the limit state that the second reply's snapping looks back
        // on.
        pass(with(&Status::switches, previousSwitches));

        Status s = with(&Status::switches, switches);
        s.position = count;
        pass(s);

        QCOMPARE(m_operation->PositionBox->text(), shown);
        QCOMPARE(m_operation->PositionBar->value(), shown.toInt());
        QCOMPARE(m_operation->PositionRawBox->text(), QString::number(count));
        QCOMPARE(m_session.PotCount, count);
        // Valid counts are left in the boxes as typed, blanks and swapped order included.
        QCOMPARE(calibrationTexts(), (QStringList{low, high, QStringLiteral("41"), QStringLiteral("206")}));
    }

    void commandAndOutput_data()
    {
        QTest::addColumn<int>("previousSwitches");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("commandRaw");
        QTest::addColumn<int>("outputRaw");
        QTest::addColumn<QString>("shown");

        // The field between the raw and the scaled command count is filled
        // with 0xEE in every row: nothing may read it.
        QTest::newRow("0x80 with 41..206") << 0x40 << 0x80 << 0x7F << 0x81 << "53";
        // Scaled 0x20 = 32 is below 41 and gives 0, while the raw box shows 0xC8 = 200. This
        // proves the raw count is only displayed.
        QTest::newRow("raw and scaled counts differ") << 0x40 << 0x20 << 0xC8 << 0x00 << "0";
        QTest::newRow("at the high count") << 0x40 << 206 << 206 << 255 << "100";
        QTest::newRow("above the high count") << 0x40 << 250 << 250 << 3 << "100";
        QTest::newRow("below the low count") << 0x40 << 10 << 10 << 17 << "0";
        // 46 is 5/165 = 3.03 % and 201 is 160/165 = 96.97 %. The command keeps these values even
        // after a limit was on, unlike the position.
        QTest::newRow("3 % is not snapped to 0") << 0x48 << 46 << 46 << 0 << "3";
        QTest::newRow("97 % is not snapped to 100") << 0x50 << 201 << 201 << 0 << "97";
    }

    void commandAndOutput()
    {
        QFETCH(int, previousSwitches);
        QFETCH(int, command);
        QFETCH(int, commandRaw);
        QFETCH(int, outputRaw);
        QFETCH(QString, shown);

        pass(with(&Status::switches, previousSwitches));

        // Both replies carry the same limit bits, so only the command fields differ between them.
        Status s = with(&Status::switches, previousSwitches);
        s.command = command;
        s.commandRaw = commandRaw;
        s.unused = 0xEE;
        s.outputRaw = outputRaw;
        pass(s);

        QCOMPARE(m_operation->CommandSignalBox->text(), shown);
        QCOMPARE(m_operation->CommandBar->value(), shown.toInt());
        QCOMPARE(m_operation->CommandSigRawBox->text(), QString::number(commandRaw));
        QCOMPARE(m_operation->OutputRawBox->text(), QString::number(outputRaw));
        // The position stays at its idle 48 %; changing command fields must not disturb it.
        QCOMPARE(m_operation->PositionBox->text(), QStringLiteral("48"));
    }

    void potentiometerCheck_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("wizardDone");
        QTest::addColumn<bool>("raised");

        // Counts 0..5 and 250..255 raise PotProblem while PotWizardDone is false; 6..249 do not.
        QTest::newRow("0") << 0 << false << true;
        QTest::newRow("5") << 5 << false << true;
        QTest::newRow("6") << 6 << false << false;
        QTest::newRow("249") << 249 << false << false;
        QTest::newRow("250") << 250 << false << true;
        QTest::newRow("255") << 255 << false << true;
        // Once the wizard is done, out-of-range counts no longer raise the problem.
        QTest::newRow("5 after the wizard") << 5 << true << false;
        QTest::newRow("250 after the wizard") << 250 << true << false;
    }

    void potentiometerCheck()
    {
        QFETCH(int, count);
        QFETCH(bool, wizardDone);
        QFETCH(bool, raised);

        // Set before the pass, because the decoder checks it while decoding the reply.
        m_session.PotWizardDone = wizardDone;
        pass(with(&Status::position, count));
        QCOMPARE(m_session.PotCount, count);
        QCOMPARE(m_session.PotProblem, raised);

        // Only the wizard clears it: a good count later leaves it as it was.
        pass(with(&Status::position, 0x80));
        QCOMPARE(m_session.PotCount, 0x80);
        QCOMPARE(m_session.PotProblem, raised);
    }

    void switchIndicators_data()
    {
        QTest::addColumn<int>("switches");
        QTest::addColumn<int>("optionFlags");
        // Close limit, open limit, close torque, open torque.
        QTest::addColumn<QStringList>("limits");
        QTest::addColumn<QString>("calButton");
        QTest::addColumn<QString>("handwheel");

        const QString on = QStringLiteral("ON");
        const QString off = QStringLiteral("OFF");
        const QString dashes = QStringLiteral("---");
        const QString released = off;
        const QString disengaged = QStringLiteral("DISENGAGED");

        // Bits used by these rows: 0x08 close limit, 0x10 open limit, 0x01 close torque, 0x02 open
        // torque. 0x40 clear means the button is pressed, 0x20 means the handwheel is engaged, and
        // 0x04 and 0x80 are ignored.
        QTest::newRow("0x40 idle") << 0x40 << 0 << QStringList{off, off, off, off} << released << disengaged;
        QTest::newRow("0x00 button pressed") << 0x00 << 0 << QStringList{off, off, off, off} << on << disengaged;
        QTest::newRow("0x49 closed on torque") << 0x49 << 0 << QStringList{on, off, on, off} << released << disengaged;
        QTest::newRow("0x52 open on torque") << 0x52 << 0 << QStringList{off, on, off, on} << released << disengaged;
        QTest::newRow("0x48 close limit only") << 0x48 << 0 << QStringList{on, off, off, off} << released
                                              << disengaged;
        QTest::newRow("0x7B everything") << 0x7B << 0 << QStringList{on, on, on, on} << released
                                         << QStringLiteral("ENGAGED");
        QTest::newRow("0x20 handwheel, button pressed")
            << 0x20 << 0 << QStringList{off, off, off, off} << on << QStringLiteral("ENGAGED");
        QTest::newRow("bits 2 and 7 ignored") << 0xC4 << 0 << QStringList{off, off, off, off} << released
                                              << disengaged;
        // With TorqueSwitchesDisabled, both torque indicators show "---" in menu colours whatever
        // their bits say; the limit indicators still follow.
        QTest::newRow("torque disabled, both torque bits") << 0x43 << int(OptionBits::TorqueSwitchesDisabled)
                                                           << QStringList{off, off, dashes, dashes} << released
                                                           << disengaged;
        QTest::newRow("torque disabled, limits on") << 0x58 << int(OptionBits::TorqueSwitchesDisabled)
                                                    << QStringList{on, on, dashes, dashes} << released << disengaged;
        QTest::newRow("torque disabled, idle") << 0x40 << int(OptionBits::TorqueSwitchesDisabled)
                                               << QStringList{off, off, dashes, dashes} << released << disengaged;
        QTest::newRow("other option bits leave torque shown")
            << 0x43 << 0x1F << QStringList{off, off, on, on} << released << disengaged;
    }

    void switchIndicators()
    {
        QFETCH(int, switches);
        QFETCH(int, optionFlags);
        QFETCH(QStringList, limits);
        QFETCH(QString, calButton);
        QFETCH(QString, handwheel);

        // The opposite state first, so that every indicator has to change.
        pass(with(&Status::switches, switches ^ 0x7B));
        // Set between the passes so that only the checked reply is decoded with these options.
        m_session.OptionFlags = optionFlags;
        pass(with(&Status::switches, switches));

        // The raw byte is kept unmasked, ignored bits included, as the 0xC4 row shows.
        QCOMPARE(m_session.SwitchStatusCopy, switches);
        const QList<QLineEdit *> boxes = {m_operation->CloseLimitSwBox, m_operation->OpenLimitSwBox,
                                          m_operation->CloseTorqueLimitSwBox, m_operation->OpenTorqueSwBox};
        // Close-side indicators light red and open-side ones green.
        const QList<QColor> onColours = {Indicator::Red, Indicator::Green, Indicator::Red, Indicator::Green};
        for (int i = 0; i < boxes.size(); ++i) {
            QCOMPARE(boxes[i]->text(), limits[i]);
            // The object name tells which of the four boxes failed.
            QVERIFY2(coloursOf(boxes[i]) == indicatorColours(limits[i], onColours[i]), qPrintable(boxes[i]->objectName()));
        }

        QCOMPARE(m_operation->boxCalButton->text(), calButton);
        QCOMPARE(Indicator::background(m_operation->boxCalButton),
                 calButton == QLatin1String("ON") ? Indicator::Yellow : Indicator::menuBackground());
        QCOMPARE(m_operation->HandwheelBox->text(), handwheel);
        QCOMPARE(Indicator::background(m_operation->HandwheelBox),
                 handwheel == QLatin1String("ENGAGED") ? Indicator::Yellow : Indicator::menuBackground());
        // Only the background of these two follows the state.
        QCOMPARE(Indicator::foreground(m_operation->boxCalButton), Indicator::menuText());
        QCOMPARE(Indicator::foreground(m_operation->HandwheelBox), Indicator::menuText());
    }

    void controlIndicators_data()
    {
        QTest::addColumn<int>("optionFlags");
        QTest::addColumn<int>("previousControl");
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("remLoc");
        QTest::addColumn<QString>("closeSwitch");
        QTest::addColumn<QString>("openSwitch");
        QTest::addColumn<QString>("closeMotor");
        QTest::addColumn<QString>("openMotor");

        const QString on = QStringLiteral("ON");
        const QString off = QStringLiteral("OFF");
        const QString dashes = QStringLiteral("---");
        const QString local = QStringLiteral("LOCAL");
        const QString remote = QStringLiteral("REMOTE");
        const int remoteOnly = OptionBits::RemoteOnly;

        // By these rows, both low bits set means REMOTE. Bit 0x01 alone lights the close switch,
        // 0x02 alone the open switch, and neither means LOCAL with both off. A clear 0x04 powers
        // the close motor and a clear 0x08 the open motor.
        QTest::newRow("0x0F remote, motors off") << 0 << 0x00 << 0x0F << remote << off << off << off << off;
        QTest::newRow("0x00 local, motors on") << 0 << 0x0F << 0x00 << local << off << off << on << on;
        QTest::newRow("0x01 local, switch box closing") << 0 << 0x0F << 0x01 << local << on << off << on << on;
        QTest::newRow("0x02 local, switch box opening") << 0 << 0x0F << 0x02 << local << off << on << on << on;
        QTest::newRow("0x0B close motor powered") << 0 << 0x00 << 0x0B << remote << off << off << on << off;
        QTest::newRow("0x07 open motor powered") << 0 << 0x00 << 0x07 << remote << off << off << off << on;
        QTest::newRow("0x0D close contact, motors off") << 0 << 0x02 << 0x0D << local << on << off << off << off;
        QTest::newRow("upper bits ignored") << 0 << 0x00 << 0xFF << remote << off << off << off << off;
        // RemoteOnly shows "REMOTE ONLY" and dashes for the switch box, but the motors still
        // follow the control bits.
        QTest::newRow("remote only after local") << remoteOnly << 0x01 << 0x0F << "REMOTE ONLY" << dashes << dashes
                                                 << off << off;
        QTest::newRow("remote only after remote") << remoteOnly << 0x0F << 0x02 << "REMOTE ONLY" << dashes << dashes
                                                  << on << on;
    }

    void controlIndicators()
    {
        QFETCH(int, optionFlags);
        QFETCH(int, previousControl);
        QFETCH(int, control);
        QFETCH(QString, remLoc);
        QFETCH(QString, closeSwitch);
        QFETCH(QString, openSwitch);
        QFETCH(QString, closeMotor);
        QFETCH(QString, openMotor);

        pass(with(&Status::control, previousControl));
        // Recorded after the first reply, so remote-only rows can prove that the second reply left
        // these colours alone.
        const Colours remLocBefore = coloursOf(m_operation->RemLocBox);
        const Colours closeSwitchBefore = coloursOf(m_operation->CloseSwitchBox);
        const Colours openSwitchBefore = coloursOf(m_operation->OpenSwitchBox);

        // Leave the HVAC look behind: a reply outside HVAC mode restores the normal one.
        m_settings->chkHVAC()->setChecked(true);
        m_settings->rad0to5in()->setEnabled(false);
        m_operation->boxHVACMode->show();
        m_operation->cmdHVACQuestion->show();
        m_operation->lblSwitchBox->setText(QStringLiteral("Jumpers"));
        m_operation->lblLocalRemote->hide();
        m_operation->RemLocBox->hide();
        m_operation->OpenSwitchBox->hide();
        m_operation->CloseSwitchBox->hide();
        // Reset so that only the checked reply's call is counted.
        m_normalDisplayCalls = 0;

        m_session.OptionFlags = optionFlags;
        pass(with(&Status::control, control));

        QCOMPARE(m_operation->RemLocBox->text(), remLoc);
        QCOMPARE(m_operation->CloseSwitchBox->text(), closeSwitch);
        QCOMPARE(m_operation->OpenSwitchBox->text(), openSwitch);
        QCOMPARE(m_operation->CloseMotorBox->text(), closeMotor);
        QCOMPARE(m_operation->OpenMotorBox->text(), openMotor);

        QVERIFY(coloursOf(m_operation->CloseMotorBox) == indicatorColours(closeMotor, Indicator::Red));
        QVERIFY(coloursOf(m_operation->OpenMotorBox) == indicatorColours(openMotor, Indicator::Green));
        if (optionFlags & OptionBits::RemoteOnly) {
            // In remote-only mode the decoder rewrites the text of these three boxes but not their
            // colours.
            QVERIFY(coloursOf(m_operation->RemLocBox) == remLocBefore);
            QVERIFY(coloursOf(m_operation->CloseSwitchBox) == closeSwitchBefore);
            QVERIFY(coloursOf(m_operation->OpenSwitchBox) == openSwitchBefore);
        } else {
            // LOCAL is highlighted yellow; REMOTE keeps the menu background.
            QCOMPARE(Indicator::background(m_operation->RemLocBox),
                     remLoc == QLatin1String("LOCAL") ? Indicator::Yellow : Indicator::menuBackground());
            QVERIFY(coloursOf(m_operation->CloseSwitchBox) == indicatorColours(closeSwitch, Indicator::Red));
            QVERIFY(coloursOf(m_operation->OpenSwitchBox) == indicatorColours(openSwitch, Indicator::Green));
        }

        // Exactly one normal-display call, and no HVAC call, for a reply decoded outside HVAC
        // mode.
        QCOMPARE(m_normalDisplayCalls, 1);
        QCOMPARE(m_hvacDisplayCalls, 0);
        QVERIFY(!m_settings->chkHVAC()->isChecked());
        QVERIFY(m_settings->rad0to5in()->isEnabled());
        QVERIFY(m_operation->boxHVACMode->isHidden());
        QVERIFY(m_operation->cmdHVACQuestion->isHidden());
        QCOMPARE(m_operation->lblSwitchBox->text(), QStringLiteral("Switch Box"));
        for (QWidget *shown : {static_cast<QWidget *>(m_operation->lblLocalRemote),
                               static_cast<QWidget *>(m_operation->RemLocBox),
                               static_cast<QWidget *>(m_operation->OpenSwitchBox),
                               static_cast<QWidget *>(m_operation->CloseSwitchBox)})
            QVERIFY2(!shown->isHidden(), qPrintable(shown->objectName()));
    }

    void hvacModeLeavesSwitchBoxToItsDisplay()
    {
        // The first reply shows LOCAL with the close switch on; 0x0B would turn that into REMOTE
        // with the switch off.
        pass(with(&Status::control, 0x01));
        m_session.OptionFlags = OptionBits::Hvac;
        pass(with(&Status::control, 0x0B));

        // In HVAC mode the reply goes to onHvacDisplay, which here only counts. So the
        // remote/local and switch boxes keep the first reply's texts.
        QCOMPARE(m_hvacDisplayCalls, 1);
        QCOMPARE(m_operation->RemLocBox->text(), QStringLiteral("LOCAL"));
        QCOMPARE(m_operation->CloseSwitchBox->text(), QStringLiteral("ON"));
        // The motors follow every reply, in HVAC mode too.
        QCOMPARE(m_operation->CloseMotorBox->text(), QStringLiteral("ON"));
        QCOMPARE(m_operation->OpenMotorBox->text(), QStringLiteral("OFF"));
    }

    void calibrationFallback_data()
    {
        QTest::addColumn<QStringList>("counts"); // position low, high, command low, high
        QTest::addColumn<QString>("firstPosition");
        QTest::addColumn<QString>("firstCommand");
        QTest::addColumn<bool>("fallback");

        const QString untouched = QStringLiteral("<>");
        // 0x80 over 0..255 is 50 %; over the fallback counts 48 % and 53 %.
        QTest::newRow("good counts") << QStringList{"0", "255", "0", "255"} << "50" << "50" << false;
        // Invalid position counts leave the position box as it was and restore all four fallback
        // counts. The command is then computed with the restored 41..206, giving 53 rather than
        // 50.
        QTest::newRow("equal position counts") << QStringList{"100", "100", "0", "255"} << untouched << "53" << true;
        // Here the position is computed first with the good 0..255, giving 50. Then the invalid
        // command counts leave the command box alone and restore all four.
        QTest::newRow("equal command counts") << QStringList{"0", "255", "50", "50"} << "50" << untouched << true;
        QTest::newRow("both equal") << QStringList{"7", "7", "9", "9"} << untouched << "53" << true;
        // A count that does not read as a number is rejected like equal counts.
        QTest::newRow("placeholder position low") << QStringList{"<>", "255", "0", "255"} << untouched << "53"
                                                  << true;
        QTest::newRow("empty command high") << QStringList{"0", "255", "0", ""} << "50" << untouched << true;
        QTest::newRow("letters in the position high") << QStringList{"0", "abc", "0", "255"} << untouched << "53"
                                                      << true;
    }

    void calibrationFallback()
    {
        QFETCH(QStringList, counts);
        QFETCH(QString, firstPosition);
        QFETCH(QString, firstCommand);
        QFETCH(bool, fallback);

        setCalibration(counts[0], counts[1], counts[2], counts[3]);
        Status s;
        s.position = 0x80;
        s.command = 0x80;
        s.commandRaw = 0x80;
        // The close limit is set, the output count is 0x33 = 51 and control stays 0x0F, so the
        // checks below show the later steps ran.
        s.switches = 0x48;
        s.outputRaw = 0x33;
        pass(s);

        QCOMPARE(m_operation->PositionBox->text(), firstPosition);
        QCOMPARE(m_operation->CommandSignalBox->text(), firstCommand);
        const QStringList fallbackCounts = {QStringLiteral("34"), QStringLiteral("230"), QStringLiteral("41"),
                                            QStringLiteral("206")};
        QCOMPARE(calibrationTexts(), fallback ? fallbackCounts : counts);
        // The steps after a failed one still run.
        QCOMPARE(m_operation->CloseLimitSwBox->text(), QStringLiteral("ON"));
        QCOMPARE(m_operation->OutputRawBox->text(), QStringLiteral("51"));
        QCOMPARE(m_operation->RemLocBox->text(), QStringLiteral("REMOTE"));

        // The next reply is computed with the counts now in the boxes.
        s.position = 0x90;
        s.command = 0x90;
        s.switches = 0x40;
        pass(s);
        QCOMPARE(m_operation->PositionBox->text(), QStringLiteral("56"));
        QCOMPARE(m_operation->CommandSignalBox->text(), fallback ? QStringLiteral("62") : QStringLiteral("56"));
        QCOMPARE(m_operation->PositionBar->value(), 56);
        QCOMPARE(calibrationTexts(), fallback ? fallbackCounts : counts);
    }

    void repliesThatChangeNothing_data()
    {
        QTest::addColumn<QStringList>("replies");

        // The idle reply, from which garbled variants are made by replacing characters at field
        // offsets.
        const QString good = statusReply(Status());
        QTest::newRow("no replies") << QStringList();
        QTest::newRow("store acknowledgement") << QStringList{QStringLiteral("S")};
        // Acknowledgement payloads are consumed without any effect on the views.
        QTest::newRow("write acknowledgement") << QStringList{QStringLiteral("W1404")};
        QTest::newRow("unknown letter with a status layout") << QStringList{QStringLiteral("X") + good.mid(1)};
        // The kind letter is matched case-sensitively, unlike the hex digits, as
        // replyLength_data's lower-case row shows.
        QTest::newRow("lower-case q") << QStringList{QStringLiteral("q") + good.mid(1)};
        QTest::newRow("empty payload") << QStringList{QString()};
        QTest::newRow("blank payload") << QStringList{QStringLiteral(" ")};
        // One non-hex field rejects the whole reply; no field of it reaches the views.
        QTest::newRow("garbled position") << QStringList{QString(good).replace(9, 2, QStringLiteral("G0"))};
        QTest::newRow("garbled last field") << QStringList{QString(good).replace(22, 1, QStringLiteral("?"))};
        QTest::newRow("garbled fault bits") << QStringList{QString(good).replace(5, 2, QStringLiteral("0 "))};
        // A short reply is still rejected when the characters it has are not hex: index 9 is 'Z'.
        QTest::newRow("garbled, short") << QStringList{QStringLiteral("Q00000000Z")};
        QTest::newRow("all of them") << QStringList{QStringLiteral("S"), QStringLiteral("W"), QString(),
                                                    QString(good).replace(19, 2, QStringLiteral("--"))};
    }

    void repliesThatChangeNothing()
    {
        QFETCH(QStringList, replies);

        // Every shown field differs from the idle defaults, so any overwrite by a rejected reply
        // would change the snapshot.
        Status shown;
        shown.faults = 0x04;
        shown.advisories = 0x08;
        shown.position = 0x60;
        shown.switches = 0x52;
        shown.control = 0x02;
        shown.command = 0x70;
        shown.commandRaw = 0x71;
        shown.outputRaw = 0x72;
        pass(shown);
        const int linkGoodBefore = m_linkGoodCalls;
        const QStringList before = snapshot();

        pass(replies);

        QCOMPARE(snapshot(), before);
        QCOMPARE(m_linkGoodCalls, linkGoodBefore);
        // The pass finishes its bookkeeping even when nothing in it was decoded: the flag is set
        // and the store emptied.
        QVERIFY(m_session.ReplyProcessingDone);
        QVERIFY(m_store.isEmpty());
    }

    void replyLength_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("commandRaw");
        QTest::addColumn<QString>("outputRaw");
        QTest::addColumn<QString>("calButton");
        QTest::addColumn<QString>("remLoc");
        QTest::addColumn<QString>("closeMotor");

        Status s;
        s.commandRaw = 0x11;
        s.outputRaw = 0x22;
        const QString full = statusReply(s);
        // 0x11 and 0x22 show as 17 and 34 in the raw boxes.
        QTest::newRow("23 characters") << full << "48" << "17" << "34" << "OFF" << "REMOTE" << "OFF";
        QTest::newRow("characters after 23 ignored") << full + QStringLiteral("ZZ\t") << "48" << "17" << "34" << "OFF"
                                                     << "REMOTE" << "OFF";
        // Later fields read as 0: calibration button pressed, local, motors on.
        QTest::newRow("11 characters") << full.left(11) << "48" << "0" << "0" << "ON" << "LOCAL" << "ON";
        // The twelfth character is the first digit of 0x11 and reads on its own as 1.
        QTest::newRow("12 characters") << full.left(12) << "48" << "1" << "0" << "ON" << "LOCAL" << "ON";
        // With no fields, the position count is 0, which is below 34 and shown as 0.
        QTest::newRow("kind letter only") << QStringLiteral("Q") << "0" << "0" << "0" << "ON" << "LOCAL" << "ON";
        // Lower-case hex digits are accepted. The kind letter is put back to Q because a
        // lower-case q is rejected.
        QTest::newRow("lower-case digits") << full.toLower().replace(0, 1, QStringLiteral("Q")) << "48" << "17" << "34"
                                           << "OFF" << "REMOTE" << "OFF";
    }

    void replyLength()
    {
        QFETCH(QString, payload);
        QFETCH(QString, position);
        QFETCH(QString, commandRaw);
        QFETCH(QString, outputRaw);
        QFETCH(QString, calButton);
        QFETCH(QString, remLoc);
        QFETCH(QString, closeMotor);

        pass(QStringList{payload});

        // Each of these payloads counts as one decoded status reply.
        QCOMPARE(m_linkGoodCalls, 1);
        QCOMPARE(m_operation->PositionBox->text(), position);
        QCOMPARE(m_operation->CommandSigRawBox->text(), commandRaw);
        QCOMPARE(m_operation->OutputRawBox->text(), outputRaw);
        QCOMPARE(m_operation->boxCalButton->text(), calButton);
        QCOMPARE(m_operation->RemLocBox->text(), remLoc);
        QCOMPARE(m_operation->CloseMotorBox->text(), closeMotor);
    }

    void severalRepliesInOnePass_data()
    {
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("closeLimit");
        QTest::addColumn<QStringList>("faultNodes");
        QTest::addColumn<int>("linkGood");

        const QString none = QStringLiteral("None");
        // Reply a has fault bits 0x21 and the close limit on at 0x80 (48 %). Reply b has only 0x20
        // at 0x90 (56 %) with the limits off.
        Status a = with(&Status::faults, 0x21);
        a.switches = 0x48;
        Status b = with(&Status::faults, 0x20);
        b.position = 0x90;
        Status c = with(&Status::faults, 0x00);
        // Count 40 is 3.06 %. After reply a's close limit, it shows as 0.
        c.position = 40;
        const QString ack = QStringLiteral("S");

        // Each reply replaces the fault nodes rather than adding to them, so after b only
        // closeTorque is left.
        QTest::newRow("0x21 then 0x20") << QStringList{statusReply(a), statusReply(b)} << "56" << "OFF"
                                        << QStringList{closeTorque} << 2;
        QTest::newRow("0x20 then 0x21") << QStringList{statusReply(b), statusReply(a)} << "48" << "ON"
                                        << QStringList{closeTorque, handwheel} << 2;
        QTest::newRow("0x21 then 0x00") << QStringList{statusReply(a), statusReply(c)} << "0" << "OFF"
                                        << QStringList{none} << 2;
        QTest::newRow("0x21, 0x20, 0x21") << QStringList{statusReply(a), statusReply(b), statusReply(a)} << "48"
                                          << "ON" << QStringList{closeTorque, handwheel} << 3;
        // Acknowledgements and garbled replies are not counted as link-good calls; only the status
        // replies are.
        QTest::newRow("acknowledgements between") << QStringList{ack, statusReply(a), ack, statusReply(b), ack}
                                                  << "56" << "OFF" << QStringList{closeTorque} << 2;
        QTest::newRow("garbled one between") << QStringList{statusReply(a), QStringLiteral("Q0000GG"), statusReply(b)}
                                             << "56" << "OFF" << QStringList{closeTorque} << 2;
    }

    void severalRepliesInOnePass()
    {
        QFETCH(QStringList, replies);
        QFETCH(QString, position);
        QFETCH(QString, closeLimit);
        QFETCH(QStringList, faultNodes);
        QFETCH(int, linkGood);

        pass(replies);

        // Row "0x21 then 0x00": 3 % after a reply that left the close limit on snaps to 0.
        QCOMPARE(m_operation->PositionBox->text(), position);
        QCOMPARE(m_operation->CloseLimitSwBox->text(), closeLimit);
        QCOMPARE(childTexts(QStringLiteral("Faults")), faultNodes);
        // The link-good hook runs once per status reply decoded, not once per pass.
        QCOMPARE(m_linkGoodCalls, linkGood);
        QVERIFY(m_session.ReplyProcessingDone);

        // Every fault node is red with white text, and a quiet reply clears them all.
        const QTreeWidgetItem *faults = m_info->findNode(QStringLiteral("Faults"));
        for (int i = 0; i < faults->childCount(); ++i) {
            // The "None" placeholder is left out of the colour check.
            if (faults->child(i)->text(0) != QLatin1String("None"))
                QCOMPARE(faults->child(i)->background(0).color(), Indicator::Red);
        }
        // Fault byte 0 puts back the single "None" node.
        pass(Status());
        QCOMPARE(childTexts(QStringLiteral("Faults")), QStringList{QStringLiteral("None")});
    }

    void processingFlagDuringThePass()
    {
        // A fresh session starts with the flag clear.
        QVERIFY(!m_session.ReplyProcessingDone);
        // Starts true, so the check below fails if the hook never ran.
        bool seenDuringPass = true;
        // Captures by reference, which is valid because the hook only runs inside pass below.
        m_decoder->onNormalDisplay = [&] { seenDuringPass = m_session.ReplyProcessingDone; };
        pass(Status());
        // The flag is still clear while the display hook runs mid-pass; it is set only after the
        // replies are handled.
        QVERIFY(!seenDuringPass);
        QVERIFY(m_session.ReplyProcessingDone);

        // An empty pass leaves the flag set.
        pass(QStringList());
        QVERIFY(m_session.ReplyProcessingDone);
    }
};

// QTEST_MAIN supplies main and the application object, and runs every test slot. The moc include
// that follows is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestReplyDecoder)
#include "tst_replydecoder.moc"
