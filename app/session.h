#pragma once

#include <QString>

/// The main window's shared session state: one plain struct, owned by the
/// main window and passed by reference to the parts that read or change it.
/// Names follow the amplifier's documentation of the tool.
struct Session
{
    /// Copies of register 0x04 (signal configuration) and 0x05 (option flags),
    /// replaced by every configuration reply and always written whole.
    int SignalConfig = 0;
    int OptionFlags = 0;

    /// False while a decoding pass or the default load sets controls: the
    /// switch handlers then ignore the changes they are notified of.
    bool ReplyProcessingDone = false;

    bool SetupMode = false;       ///< started with the argument "setup"
    bool CommSetupActive = false; ///< the amplifier communications setup runs

    int PotCount = 0;          ///< position count of the last status reply
    int SwitchStatusCopy = 0;  ///< switch byte of the last status reply
    bool PotProblem = false;   ///< count out of range or a failed calibration
    bool PotWizardDone = false;

    int FirmwareVersion = 0;   ///< 35 stands for firmware 3.5; 0 until a version reply
    bool UpdateNoticeShown = false;
    int CalibrationStep = 0;
    bool HvacNoticeShown = false;

    /// The last torque-limit-switch setting seen: "Start" until the first
    /// read-back, then "0" or "1".
    QString TorqueLimitTag = QStringLiteral("Start");
};
