/*
 * Fills the Settings and Maintenance views and the session's SignalConfig and OptionFlags copies
 * from a configuration reply. A ReadBack object lives for one applyConfigurationReply call and
 * runs fixed steps in order. Each step reads registers out of the payload through
 * Reg::fromConfigReply and writes a box, a switch or a session field. A register that does not
 * decode, or a value that cannot be converted, leaves its target as it was and calls stepFailed,
 * and the remaining steps still run. Later steps depend on earlier ones: percentages use the
 * calibration counts written first, and the switches read the register copies.
 */
#include "configreadback.h"

#include "encodings.h"
#include "maintenanceview.h"
#include "registermap.h"
#include "session.h"
#include "settingsview.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <optional>

namespace {

// Holds only references; it is created and run inside one call, so the payload and callback it
// refers to outlive it.
class ReadBack
{
public:
    ReadBack(QStringView payload, Session &session, SettingsView &settings, MaintenanceView &maintenance,
             const std::function<void()> &stepFailed)
        : m_payload(payload), m_session(session), m_settings(settings), m_maintenance(maintenance),
          m_stepFailed(stepFailed)
    {
    }

    void run()
    {
        // Order matters: the calibration counts go in before any percentage is computed from the
        // boxes, and registerCopies runs before the steps that read SignalConfig and OptionFlags.
        calibrationCounts();
        registerCopies();
        failPosition();
        commandInput();
        reverseActing();
        mode();
        retransmissionOutput();
        speedControl();
        speedPositions();
        speedTimes();
        deadband();
        instantReverseDelay();
    }

private:
    void failed()
    {
        // An empty callback is allowed; failures are then dropped silently.
        if (m_stepFailed)
            m_stepFailed();
    }

    std::optional<int> reg(int address) const
    {
        bool ok = true;
        const int value = Reg::fromConfigReply(m_payload, address, &ok);
        if (!ok)
            return std::nullopt;
        return value;
    }

    /// A register shown as it is or through a conversion; a garbled register
    /// or a conversion without result is a failed step.
    template <typename Convert>
    bool showRegister(QLineEdit *box, int address, Convert convert)
    {
        const std::optional<int> v = reg(address);
        // convert runs only for a register that decoded. A garbled register gives no value, so
        // text is empty, failed() is called and the box keeps its old text.
        const std::optional<QString> text = v ? convert(*v) : std::nullopt;
        if (!text) {
            failed();
            return false;
        }
        box->setText(*text);
        return true;
    }

    void showCount(QLineEdit *box, int address)
    {
        showRegister(box, address, [](int v) -> std::optional<QString> { return QString::number(v); });
    }

    /// Percent open of a position register, between the position calibration
    /// counts the window shows at this moment.
    bool showPercent(QLineEdit *box, int address)
    {
        return showRegister(box, address, [this](int v) -> std::optional<QString> {
            // These read the boxes' current text. A calibration count that just failed to decode
            // therefore leaves the previous count in use, and either box without a number, or
            // counts CountToPercent cannot use, fails the step.
            const std::optional<double> low = parseNumber(m_maintenance.CalibratePosLowBox()->text());
            const std::optional<double> high = parseNumber(m_maintenance.CalibratePosHighBox()->text());
            if (!low || !high)
                return std::nullopt;
            const std::optional<int> percent = CountToPercent(v, *low, *high);
            if (!percent)
                return std::nullopt;
            return QString::number(*percent);
        });
    }

    void showSeconds(QLineEdit *box, int address)
    {
        showRegister(box, address,
                     [](int v) -> std::optional<QString> { return plainNumber(secondsFromRegister(v)); });
    }

    void calibrationCounts()
    {
        showCount(m_maintenance.CalCMDSigLowBox(), Reg::CommandCalLow);
        showCount(m_maintenance.CalCMDSigHighBox(), Reg::CommandCalHigh);
        showCount(m_maintenance.CalibratePosLowBox(), Reg::PositionCalLow);
        showCount(m_maintenance.CalibratePosHighBox(), Reg::PositionCalHigh);
        showCount(m_maintenance.CalibrationOffset(), Reg::PositionCalOffset);
        showCount(m_maintenance.CalRetSigLow(), Reg::RetransmissionCalLow);
        showCount(m_maintenance.CalRetSigHigh(), Reg::RetransmissionCalHigh);
    }

    void registerCopies()
    {
        // Each copy is taken only when its register decodes; otherwise the session keeps its
        // earlier value, and the switch steps below use that value.
        if (const std::optional<int> v = reg(Reg::SignalConfig))
            m_session.SignalConfig = *v;
        else
            failed();
        if (const std::optional<int> v = reg(Reg::OptionFlags))
            m_session.OptionFlags = *v;
        else
            failed();
    }

    void failPosition()
    {
        // The value just read is the one to park or to bring back: an older
        // parked value must not replace what the amplifier holds now. The
        // switch follows the register copy even when the percentage cannot be
        // shown, so that it never contradicts the amplifier.
        if (showPercent(m_settings.FailPositionBox(), Reg::FailPosition))
            m_settings.setFailPositionTag(m_settings.FailPositionBox()->text());
        const bool failInLast = m_session.SignalConfig & SignalBits::FailInLastPosition;
        m_settings.FailInLastPosition()->setChecked(failInLast);
        m_settings.ShowFailInLastPosition(failInLast);
    }

    void commandInput()
    {
        QRadioButton *const inputs[] = {m_settings.rad4to20in(), m_settings.rad0to20in(),
                                        m_settings.rad0to5in(), m_settings.rad0to10in()};
        // The masked input field picks a radio button by position, so the order of inputs must
        // match the field's values.
        const int type = m_session.SignalConfig & SignalBits::InputMask;
        inputs[type]->setChecked(true);
        // A voltage input gives no detectable loss of signal: no fail position.
        const bool currentInput = type == SignalBits::Input4to20mA || type == SignalBits::Input0to20mA;
        // With a voltage input the fail position box is greyed and both fail controls are
        // disabled; a current input enables them again with the active colour.
        SettingsView::setBoxBackground(m_settings.FailPositionBox(), currentInput
                                                                         ? SettingsView::activeBoxColour()
                                                                         : SettingsView::inactiveBoxColour());
        m_settings.FailPositionBox()->setEnabled(currentInput);
        m_settings.FailInLastPosition()->setEnabled(currentInput);
    }

    void reverseActing()
    {
        m_settings.chkRevActing()->setChecked(m_session.SignalConfig & SignalBits::ReverseActing);
    }

    void mode()
    {
        // Any mode field other than SplitLow or SplitHigh selects full range.
        switch (m_session.SignalConfig & SignalBits::ModeMask) {
        case SignalBits::SplitLow:
            m_settings.rad4to12Mode()->setChecked(true);
            break;
        case SignalBits::SplitHigh:
            m_settings.rad12to20Mode()->setChecked(true);
            break;
        default:
            m_settings.radFullRange()->setChecked(true);
            break;
        }
    }

    void retransmissionOutput()
    {
        QRadioButton *const outputs[] = {m_settings.rad4to20out(), m_settings.rad0to20out(),
                                         m_settings.rad0to5out(), m_settings.rad0to10out()};
        // The output field is shifted down by two bits so its value indexes the four output
        // buttons.
        outputs[(m_session.SignalConfig & SignalBits::OutputMask) >> 2]->setChecked(true);
    }

    void speedControl()
    {
        const bool on = m_session.OptionFlags & OptionBits::SpeedControl;
        m_settings.SpeedControlEnable()->setChecked(on);
        // The switch and the shown speed controls follow the OptionFlags copy, which is the
        // earlier value if OptionFlags failed to decode this time.
        m_settings.ShowSpeedControl(on);
    }

    void speedPositions()
    {
        // Speed begin and end points are percentages of the position calibration, like the fail
        // position.
        showPercent(m_settings.OpeningSpeedBeginBox(), Reg::OpeningSpeedBegin);
        showPercent(m_settings.OpeningSpeedEndBox(), Reg::OpeningSpeedEnd);
        showPercent(m_settings.ClosingSpeedBeginBox(), Reg::ClosingSpeedBegin);
        showPercent(m_settings.ClosingSpeedEndBox(), Reg::ClosingSpeedEnd);
    }

    void speedTimes()
    {
        showSeconds(m_settings.OpenOnTimeBox(), Reg::OpenOnTime);
        showSeconds(m_settings.OpenOffTimeBox(), Reg::OpenOffTime);
        showSeconds(m_settings.CloseOnTimeBox(), Reg::CloseOnTime);
        showSeconds(m_settings.CloseOffTimeBox(), Reg::CloseOffTime);
    }

    void deadband()
    {
        showRegister(m_settings.DeadBandBox(), Reg::Deadband,
                     [](int v) -> std::optional<QString> { return plainNumber(deadbandFromRegister(v)); });
    }

    void instantReverseDelay()
    {
        showCount(m_settings.InstantReverseDelayBox(), Reg::InstantReverseDelay);
    }

    QStringView m_payload;
    Session &m_session;
    SettingsView &m_settings;
    MaintenanceView &m_maintenance;
    const std::function<void()> &m_stepFailed;
};

} // namespace

void applyConfigurationReply(QStringView payload, Session &session, SettingsView &settings,
                             MaintenanceView &maintenance, const std::function<void()> &stepFailed)
{
    // The temporary ReadBack is destroyed at the end of this statement, so the references it holds
    // are not used after the call returns.
    ReadBack(payload, session, settings, maintenance, stepFailed).run();
}
