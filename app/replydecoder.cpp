/*
 * Turns the queued amplifier replies into window state. DecodeReplies takes every stored reply at
 * once and dispatches on its first character. Status replies ('Q') go through decodeStatus, which
 * parses them and drives a fixed series of steps over the Operation view; configuration, version
 * and 'Z' replies go to their own handlers. Each fallible step runs through step, which on failure
 * writes the fallback calibration counts into the Maintenance boxes that positionStep and
 * commandStep read on the next reply. Session.ReplyProcessingDone stays false for the whole pass.
 */
#include "replydecoder.h"

#include "configreadback.h"
#include "encodings.h"
#include "indicators.h"
#include "informationcenter.h"
#include "maintenanceview.h"
#include "operationview.h"
#include "registermap.h"
#include "replystore.h"
#include "session.h"
#include "settingsview.h"
#include "statusreply.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <exception>

namespace {

bool bit(int value, int index)
{
    return (value >> index) & 1;
}

bool showsOn(const QLineEdit *box)
{
    return box->text() == QLatin1String("ON");
}

} // namespace

ReplyDecoder::ReplyDecoder(Session &session, OperationView &operation, SettingsView &settings,
                           MaintenanceView &maintenance, InformationCenter &info)
    : m_session(session), m_operation(operation), m_settings(settings), m_maintenance(maintenance), m_info(info)
{
}

void ReplyDecoder::DecodeReplies(ReplyStore &store)
{
    // Held false so switch handlers ignore the control changes this pass makes; it becomes true
    // again only after the last reply and onEndOfPass.
    m_session.ReplyProcessingDone = false;
    if (onPassStart)
        onPassStart();

    // Replies that arrive while this pass runs stay in the store for the next one.
    const QStringList replies = store.takeAll();
    for (const QString &payload : replies) {
        // An empty payload yields a null QChar, which matches no kind, so it is skipped like any
        // reply with an unknown first character.
        const QChar kind = payload.isEmpty() ? QChar() : payload.at(0);
        if (kind == QLatin1Char('Q')) {
            decodeStatus(payload);
        } else if (kind == QLatin1Char('D')) {
            applyConfigurationReply(payload, m_session, m_settings, m_maintenance, [this] { applyFallback(); });
        } else if (kind == QLatin1Char('V')) {
            if (onVersionReply)
                step([&] { onVersionReply(payload); return true; });
        } else if (kind == QLatin1Char('Z')) {
            step([&] { return m_info.applySerialReply(payload); });
        }
    }
    if (onEndOfPass)
        step([&] { onEndOfPass(); return true; });
    m_session.ReplyProcessingDone = true;
}

void ReplyDecoder::applyFallback()
{
    // These four boxes hold the calibration span that positionStep and commandStep parse, so after
    // a fallback the next status reply is scaled with these counts.
    m_maintenance.CalibratePosHighBox()->setText(QStringLiteral("230"));
    m_maintenance.CalibratePosLowBox()->setText(QStringLiteral("34"));
    m_maintenance.CalCMDSigHighBox()->setText(QStringLiteral("206"));
    m_maintenance.CalCMDSigLowBox()->setText(QStringLiteral("41"));
}

// Only std::exception is caught here. A body that returns false or throws one gets the fallback,
// and the caller carries on with its next step.
void ReplyDecoder::step(const std::function<bool()> &body)
{
    bool ok = false;
    try {
        ok = body();
    } catch (const std::exception &) {
        ok = false;
    }
    if (!ok)
        applyFallback();
}

void ReplyDecoder::decodeStatus(QStringView payload)
{
    const std::optional<StatusReply> parsed = parseStatusReply(payload);
    if (!parsed)
        return; // garbled on the line: the window keeps the last good status
    const StatusReply &reply = *parsed;

    if (setLinkGood)
        setLinkGood();
    m_session.PotCount = reply.positionCount;
    // Counts from 6 to 249 pass. For example, 5 or 250 sets PotProblem unless the pot wizard is
    // done, and nothing here clears the flag again.
    if (!(m_session.PotCount > 5 && m_session.PotCount < 250) && !m_session.PotWizardDone)
        m_session.PotProblem = true;
    step([&] { return m_info.applyStatus(reply.faultBits, reply.advisoryBits); });
    step([&] { return positionStep(reply); });
    step([&] { return commandStep(reply); });
    m_session.SwitchStatusCopy = reply.switchStatus;
    switchSteps(reply);
    // Bit 6 of the option flags selects the HVAC display. With that bit set and no onHvacDisplay
    // handler, neither display runs and the switch-box fields keep their previous state.
    if (bit(m_session.OptionFlags, 6)) {
        if (onHvacDisplay)
            step([&] { onHvacDisplay(reply); return true; });
    } else {
        normalDisplay(reply);
    }
    motorStep(reply);
    if (onCalibrationStatus)
        step([&] { onCalibrationStatus(reply); return true; });
    Indicator::setText(m_operation.OutputRawBox, QString::number(reply.outputRawCount));
}

bool ReplyDecoder::positionStep(const StatusReply &reply)
{
    // Calibration text that does not parse returns false, and through step the fallback counts are
    // written, so the next reply has a span to scale with.
    const auto low = parseNumber(m_maintenance.CalibratePosLowBox()->text());
    const auto high = parseNumber(m_maintenance.CalibratePosHighBox()->text());
    if (!low || !high)
        return false;
    std::optional<int> percent = spanPercent(reply.positionCount, *low, *high);
    if (!percent)
        return false;
    // Near the ends the limit switches, as the previous reply left them, are
    // the better witness than the potentiometer.
    if (*percent < 5 && showsOn(m_operation.CloseLimitSwBox))
        percent = 0;
    if (*percent > 95 && showsOn(m_operation.OpenLimitSwBox))
        percent = 100;
    Indicator::setText(m_operation.PositionBox, QString::number(*percent));
    m_operation.PositionBar->setValue(*percent);
    Indicator::setText(m_operation.PositionRawBox, QString::number(reply.positionCount));
    return true;
}

bool ReplyDecoder::commandStep(const StatusReply &reply)
{
    const auto low = parseNumber(m_maintenance.CalCMDSigLowBox()->text());
    const auto high = parseNumber(m_maintenance.CalCMDSigHighBox()->text());
    if (!low || !high)
        return false;
    const std::optional<int> percent = spanPercent(reply.commandCount, *low, *high);
    if (!percent)
        return false;
    Indicator::setText(m_operation.CommandSignalBox, QString::number(*percent));
    m_operation.CommandBar->setValue(*percent);
    Indicator::setText(m_operation.CommandSigRawBox, QString::number(reply.commandRawCount));
    return true;
}

void ReplyDecoder::switchSteps(const StatusReply &reply)
{
    // Bits used: 0 close torque, 1 open torque, 3 close limit, 4 open limit, 5 handwheel, 6
    // calibration button (inverted). For example, s = 0x18 turns both limit boxes ON and, with bit
    // 6 clear, shows the calibration button ON.
    const int s = reply.switchStatus;
    Indicator::setOnOff(m_operation.CloseLimitSwBox, bit(s, 3), Indicator::Red);
    Indicator::setOnOff(m_operation.OpenLimitSwBox, bit(s, 4), Indicator::Green);

    // With torque switches disabled, both torque boxes are shown disabled whatever bits 0 and 1
    // say.
    if (m_session.OptionFlags & OptionBits::TorqueSwitchesDisabled) {
        Indicator::setDisabled(m_operation.CloseTorqueLimitSwBox);
        Indicator::setDisabled(m_operation.OpenTorqueSwBox);
    } else {
        Indicator::setOnOff(m_operation.CloseTorqueLimitSwBox, bit(s, 0), Indicator::Red);
        Indicator::setOnOff(m_operation.OpenTorqueSwBox, bit(s, 1), Indicator::Green);
    }

    // The calibration button reads clear while it is pressed.
    const bool pressed = !bit(s, 6);
    Indicator::setText(m_operation.boxCalButton, pressed ? QStringLiteral("ON") : QStringLiteral("OFF"));
    Indicator::setBackground(m_operation.boxCalButton, pressed ? Indicator::Yellow : Indicator::menuBackground());

    const bool engaged = bit(s, 5);
    Indicator::setText(m_operation.HandwheelBox, engaged ? QStringLiteral("ENGAGED") : QStringLiteral("DISENGAGED"));
    Indicator::setBackground(m_operation.HandwheelBox, engaged ? Indicator::Yellow : Indicator::menuBackground());
}

void ReplyDecoder::normalDisplay(const StatusReply &reply)
{
    if (onNormalDisplay)
        step([&] { onNormalDisplay(); return true; });

    m_operation.OpenSwitchBox->show();
    m_operation.CloseSwitchBox->show();
    for (QRadioButton *input : {m_settings.rad4to20in(), m_settings.rad0to20in(), m_settings.rad0to5in(),
                                m_settings.rad0to10in()})
        input->setEnabled(true);
    // setChecked does not emit clicked, so this raises no switchClicked from SettingsView.
    m_settings.chkHVAC()->setChecked(false);
    m_operation.boxHVACMode->hide();
    m_operation.lblSwitchBox->setText(QStringLiteral("Switch Box"));
    m_operation.lblLocalRemote->show();
    m_operation.RemLocBox->show();
    m_operation.cmdHVACQuestion->hide();

    // Remote-only units show no switch-box state. The early return also skips the background
    // update, so RemLocBox keeps whatever colour it last had.
    if (m_session.OptionFlags & OptionBits::RemoteOnly) {
        Indicator::setText(m_operation.RemLocBox, QStringLiteral("REMOTE ONLY"));
        Indicator::setText(m_operation.CloseSwitchBox, QStringLiteral("---"));
        Indicator::setText(m_operation.OpenSwitchBox, QStringLiteral("---"));
        return;
    }
    const bool a = bit(reply.controlStatus, 0);
    const bool b = bit(reply.controlStatus, 1);
    // Both bits set means remote; one bit alone lights its switch box; neither bit gives LOCAL
    // with both switches off. For example, controlStatus 1 gives LOCAL with Close ON, and 3 gives
    // REMOTE with both off.
    const bool remote = a && b;
    Indicator::setText(m_operation.RemLocBox, remote ? QStringLiteral("REMOTE") : QStringLiteral("LOCAL"));
    Indicator::setBackground(m_operation.RemLocBox, remote ? Indicator::menuBackground() : Indicator::Yellow);
    Indicator::setOnOff(m_operation.CloseSwitchBox, a && !b, Indicator::Red);
    Indicator::setOnOff(m_operation.OpenSwitchBox, b && !a, Indicator::Green);
}

void ReplyDecoder::motorStep(const StatusReply &reply)
{
    // The motor outputs read clear while the motor is powered.
    Indicator::setOnOff(m_operation.OpenMotorBox, !bit(reply.controlStatus, 3), Indicator::Green);
    // Bit 3 drives the Open box and bit 2 the Close box. For example, controlStatus 0 shows both
    // motor boxes ON, and 0x0C shows both OFF.
    Indicator::setOnOff(m_operation.CloseMotorBox, !bit(reply.controlStatus, 2), Indicator::Red);
}
