#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>

#include "registermap.h"

/// A Motrivo II amplifier and the M45 actuator it drives, without any port:
/// command lines in, framed replies out, and simulated time advanced by tick().
/// Everything the tool can see on the line follows from the registers and the
/// physical inputs held here.
class Amplifier : public QObject
{
    Q_OBJECT
public:
    using Registers = std::array<quint8, Reg::Count>;

    enum class Drive { Stop, Open, Close };
    Q_ENUM(Drive)
    /// The two control-box terminals CB OPEN and CB CLOSE: the local switch box
    /// in normal operation, the input jumpers in HVAC mode.
    enum class Terminals { Remote, Open, Close, Stop };
    Q_ENUM(Terminals)
    enum class InputType { Current4to20, Current0to20, Voltage0to5, Voltage0to10, Voltage2to10 };
    Q_ENUM(InputType)
    enum class CalibrationPhase { Idle, SeekOpen, RecordOpen, SeekClose, RecordClose };
    Q_ENUM(CalibrationPhase)
    /// Motion asked for by the "+M" commands; None leaves the actuator to the
    /// command signal or the switch box.
    enum class Manual { None, Hold, Open, Close };
    Q_ENUM(Manual)

    enum ErrorCode : int {
        UnknownCommand = 0x01,
        BadField = 0x02,
        BadAddress = 0x03,
        LineTooLong = 0x04,
        StoreFailed = 0x05,
        BadSerialLine = 0x06,
    };

    static constexpr int DefaultFirmware = 35;
    static constexpr int DefaultStrokeMs = 20000;
    static constexpr int DefaultPotAtClose = 32;
    static constexpr int DefaultPotAtOpen = 232;
    static constexpr int BootMs = 2000;
    static constexpr int RecordMs = 1500;
    static constexpr int ButtonPressMs = 500;
    static constexpr int SerialLength = 8;
    /// Smallest stroke, in counts between the two limits, a calibration accepts.
    static constexpr int MinCalibrationSpan = 100;
    static inline const QByteArray DefaultSerial = QByteArrayLiteral("31234567");

    static Registers factoryRegisters();

    explicit Amplifier(QObject *parent = nullptr);

    /// Answers one command line (without its carriage return) with a complete
    /// reply frame, or with nothing when the amplifier stays quiet.
    QByteArray handleLine(const QByteArray &line);
    /// One setup attention character; it never gets an answer.
    void attention();
    /// Advances simulated time by ms milliseconds.
    void tick(int ms);

    /// Loads the stored state from path when the file exists and saves every
    /// store there. A file that cannot be read as a state file is refused, so
    /// that a later store never overwrites it.
    bool setStateFile(const QString &path, QString *error);

    QByteArray statusPayload() const;
    QByteArray configurationPayload() const;

    int registerValue(int address) const { return m_registers.at(address); }
    int storedRegister(int address) const { return m_stored.at(address); }
    void setRegister(int address, int value);

    int firmware() const { return m_firmware; }
    void setFirmware(int version) { m_firmware = version; }
    QByteArray serial() const { return m_serial; }
    /// What the amplifier keeps as a serial number: 8 printable characters.
    static bool isValidSerial(const QByteArray &line);
    /// False (and nothing changed) for a line that is not a valid serial number.
    bool setSerial(const QByteArray &line);

    int strokeMs() const { return m_strokeMs; }
    void setStrokeMs(int ms) { m_strokeMs = qMax(100, ms); }

    /// The command signal in percent of the input span; a live-zero input
    /// (4-20 mA, 2-10 V) reads below 0 % when the signal drops under its zero.
    double commandPercent() const { return m_commandPercent; }
    void setCommandPercent(double percent);
    bool commandLost() const { return m_commandLost; }
    void setCommandLost(bool lost) { m_commandLost = lost; }
    InputType inputType() const;

    bool handwheel() const { return m_handwheel; }
    void setHandwheel(bool engaged) { m_handwheel = engaged; }
    /// Turning the engaged handwheel moves the actuator by hand.
    bool turnHandwheel(double percentOfTravel);

    void pressCalibrationButton();
    void setCalibrationButton(bool down);
    bool calibrationButton() const { return m_buttonDown; }

    Terminals terminals() const { return m_terminals; }
    void setTerminals(Terminals terminals) { m_terminals = terminals; }

    void setTorqueSwitch(Drive side, bool on);
    bool torqueSwitch(Drive side) const;
    /// An obstruction at a position in percent of travel; a negative value removes it.
    void setJam(double percentOfTravel);
    double jam() const { return m_jam; }

    void setLimitsSwapped(bool swapped);
    bool limitsSwapped() const { return m_limitsSwapped; }

    void setPotRange(int atClose, int atOpen);
    int potAtClose() const { return m_potAtClose; }
    int potAtOpen() const { return m_potAtOpen; }
    void setPotDisconnected(bool disconnected) { m_potDisconnected = disconnected; }
    bool potDisconnected() const { return m_potDisconnected; }
    void setPotReversed(bool reversed) { m_potReversed = reversed; }
    bool potReversed() const { return m_potReversed; }

    void setCalibrationFails(bool fails) { m_calibrationFails = fails; }
    bool calibrationFails() const { return m_calibrationFails; }

    /// Fault and advisory bits forced on or off over what the state gives;
    /// they change only what is reported, never how the actuator behaves.
    void forceFaults(int on, int off);
    void forceAdvisories(int on, int off);
    void releaseFaults(int mask);
    void releaseAdvisories(int mask);

    bool powered() const { return m_powered; }
    /// Power off loses every register that was written but not stored.
    void setPower(bool on);
    bool booting() const { return m_powered && m_clock < m_bootEndsAt; }
    /// The amplifier's own default load (SETUP held at power-up): factory
    /// registers, stored, with both calibration-default advisories raised.
    bool loadDefaults(QString *error = nullptr);
    bool attentionSeenAtBoot() const { return m_attentionAtBoot; }

    int faultBits() const;
    int advisoryBits() const;
    int switchStatus() const;
    int controlStatus() const;
    int potCount() const;
    int commandRawCount() const;
    int commandCount() const;
    int outputCount() const;
    /// The position count the actuator is heading for; -1 while it holds.
    int targetCount() const;

    double travel() const { return m_travel; }
    Drive motor() const { return m_motor; }
    CalibrationPhase calibrationPhase() const { return m_phase; }
    Manual manual() const { return m_manual; }
    qint64 clock() const { return m_clock; }

    /// A readable one-line summary for the control channel.
    QString describe() const;

signals:
    /// Something a trainer watching the simulator wants to know about.
    void note(const QString &text);

private:
    QByteArray frame(const QByteArray &payload);
    QByteArray error(ErrorCode code);
    QByteArray handleWrite(const QByteArray &line);
    QByteArray handleMotion(const QByteArray &line);
    QByteArray handleSerialLine(const QByteArray &line);
    QByteArray store();
    bool save(QString *error) const;

    void step(int ms);
    Drive decide();
    Drive automaticDrive();
    Drive calibrationDrive();
    Drive interlock(Drive want, bool *blockedByFault) const;
    Drive speedControl(Drive want);
    void move(Drive drive, int ms);
    void startCalibration();
    void abortCalibration(const QString &why);
    void finishCalibration();

    bool torqueSwitchesIgnored() const { return m_torqueIgnored; }
    bool signalLost() const;
    bool feedbackUsable() const;
    bool localControl() const;
    int stateCode() const;
    double effectivePercent() const;
    int span() const;

    Registers m_registers = factoryRegisters();
    Registers m_stored = factoryRegisters();
    QString m_stateFile;
    QByteArray m_serial = DefaultSerial;
    int m_firmware = DefaultFirmware;
    quint8 m_sequence = 0;
    bool m_serialWritePending = false;

    qint64 m_clock = 0;
    int m_strokeMs = DefaultStrokeMs;
    double m_travel = 0.5;
    Drive m_motor = Drive::Stop;
    Drive m_automatic = Drive::Stop;
    Drive m_lastDirection = Drive::Stop;
    qint64 m_stoppedAt = -1000000;
    Drive m_pulseDirection = Drive::Stop;
    qint64 m_pulseStart = 0;

    double m_commandPercent = 50.0;
    bool m_commandLost = false;
    bool m_handwheel = false;
    bool m_buttonDown = false;
    qint64 m_buttonReleaseAt = -1;
    Terminals m_terminals = Terminals::Remote;
    bool m_openTorque = false;
    bool m_closeTorque = false;
    double m_jam = -1.0;
    bool m_limitsSwapped = false;
    bool m_limitFault = false;
    int m_potAtClose = DefaultPotAtClose;
    int m_potAtOpen = DefaultPotAtOpen;
    bool m_potDisconnected = false;
    bool m_potReversed = false;
    bool m_calibrationFails = false;

    int m_faultsOn = 0;
    int m_faultsOff = 0;
    int m_advisoriesOn = 0;
    int m_advisoriesOff = 0;
    bool m_commandCalDefaults = false;
    bool m_positionCalDefaults = false;

    CalibrationPhase m_phase = CalibrationPhase::Idle;
    qint64 m_phaseSince = 0;
    int m_recordedOpen = 0;
    int m_recordedClose = 0;
    Manual m_manual = Manual::None;

    bool m_powered = true;
    qint64 m_bootEndsAt = 0;
    bool m_attentionAtBoot = false;
    /// The torque-switch setting in force: read at power-up, and again on "+K"
    /// from firmware 34 on, so a written setting waits for one of them.
    bool m_torqueIgnored = false;
};
