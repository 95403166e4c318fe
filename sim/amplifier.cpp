/*
 * Simulates the amplifier at the far end of the line: handleLine takes one received command line
 * and returns the framed reply bytes, or nothing, while tick advances a simulated clock in steps,
 * each step choosing a drive, filtering it through interlocks and speed pulsing and moving the
 * travel fraction. Two register sets are kept: writes change m_registers, while m_stored is what
 * store, calibration and the state file keep, and power-on copies it back into the working set.
 * Status values are computed at each query from travel, the pot mapping, the command percent and
 * the registers. The note signal reports events for a log. With no state file set, save succeeds
 * without writing anything.
 */
#include "amplifier.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>

#include "commands.h"
#include "hexcodec.h"

namespace {

// tick splits elapsed time into steps of at most this many ms, so limits, jams and phase changes
// are seen at that granularity even for a long tick.
constexpr int StepMs = 10;
constexpr double Tiny = 1e-9;
// Keeps a move stopped by a jam strictly on the approach side, so the crossing test in move still
// holds on the next step in the same direction.
constexpr double JamClearance = 1e-6;
/// A live-zero input below this reads as a lost signal (3.5 mA of 4-20 mA).
constexpr double LossPercent = -3.125;
/// What an open live-zero input reads: 0 mA on 4-20 mA, 0 V on 2-10 V.
constexpr double OpenLiveZeroPercent = -25.0;
constexpr int SettingsVersion = 1;

// Masks to the low byte so the text is always two digits: the reply sequence 256 gives "00" and -1
// gives "FF".
QByteArray hex2(int value)
{
    return Wire::hexByte(value & 0xFF).toLatin1();
}

bool printable(const QByteArray &text)
{
    // Space, control characters and bytes from 0x7F up all fail, whether char is signed (high
    // bytes are negative) or unsigned.
    for (const char c : text) {
        if (c < 0x21 || c > 0x7E)
            return false;
    }
    return true;
}

const char *driveName(Amplifier::Drive drive)
{
    switch (drive) {
    case Amplifier::Drive::Open:
        return "opening";
    case Amplifier::Drive::Close:
        return "closing";
    case Amplifier::Drive::Stop:
        break;
    }
    return "stopped";
}

} // namespace

// The value-initialised array leaves every address not listed here at 0.
Amplifier::Registers Amplifier::factoryRegisters()
{
    Registers r{};
    r[Reg::CommandCalLow] = 41;
    r[Reg::CommandCalHigh] = 206;
    r[Reg::PositionCalLow] = 34;
    r[Reg::PositionCalHigh] = 230;
    r[Reg::SignalConfig] = 0x00;
    r[Reg::OptionFlags] = 0x00;
    r[Reg::OpeningSpeedBegin] = 34;
    r[Reg::OpeningSpeedEnd] = 230;
    r[Reg::ClosingSpeedBegin] = 230;
    r[Reg::ClosingSpeedEnd] = 34;
    r[Reg::OpenOnTime] = 16;
    r[Reg::OpenOffTime] = 0;
    r[Reg::CloseOnTime] = 16;
    r[Reg::CloseOffTime] = 0;
    r[Reg::FailPosition] = 34;
    r[Reg::Deadband] = 4;
    r[Reg::InstantReverseDelay] = 10;
    r[Reg::RetransmissionCalLow] = 40;
    r[Reg::RetransmissionCalHigh] = 240;
    r[Reg::PositionCalOffset] = 2;
    return r;
}

Amplifier::Amplifier(QObject *parent)
    : QObject(parent)
{
}

QByteArray Amplifier::frame(const QByteArray &payload)
{
    // The frame is ">", the sequence number as two hex digits, the payload and a carriage return;
    // the first reply to "+S" after construction is ">00S\r", the next reply uses "01".
    return '>' + hex2(m_sequence++) + payload + '\r';
}

QByteArray Amplifier::error(ErrorCode code)
{
    return frame('E' + hex2(code));
}

QByteArray Amplifier::handleLine(const QByteArray &line)
{
    // An empty result means no reply at all: nothing is sent while off or powering up, or for an
    // empty line.
    if (!m_powered || booting() || line.isEmpty())
        return {};
    // Checked before the pending serial write, so an overlong line also cancels a write opened by
    // "+Y".
    if (line.size() > Command::MaxLineLength) {
        m_serialWritePending = false;
        return error(LineTooLong);
    }
    // After "+Y" only the very next line counts: a line not starting with "+" is taken as the
    // serial number, while a "+" line cancels the write and is then handled as an ordinary
    // command.
    if (m_serialWritePending) {
        m_serialWritePending = false;
        if (!line.startsWith('+'))
            return handleSerialLine(line);
        emit note(QStringLiteral("serial number write abandoned: a command came instead of the number"));
    }
    if (line.size() < 2 || line.at(0) != '+')
        return error(UnknownCommand);

    // Every letter except W and M accepts only the two-character form; "+QX" falls through to
    // UnknownCommand.
    const bool bare = line.size() == 2;
    switch (line.at(1)) {
    case 'Q':
        if (bare)
            return frame(statusPayload());
        break;
    case 'D':
        if (bare)
            return frame(configurationPayload());
        break;
    case 'V':
        if (bare)
            return frame('V' + QByteArray::number(m_firmware % 100).rightJustified(2, '0'));
        break;
    case 'Z':
        if (bare)
            return frame('Z' + m_serial);
        break;
    case 'S':
        if (bare)
            return store();
        break;
    case 'K':
        // Below firmware 34 "+K" is an unknown command; the torque setting is taken from the
        // working registers, so an unstored write of the option flags already counts here.
        if (bare && m_firmware >= 34) {
            m_torqueIgnored = m_registers[Reg::OptionFlags] & OptionBits::TorqueSwitchesDisabled;
            emit note(m_torqueIgnored ? QStringLiteral("torque limit switches now ignored")
                                      : QStringLiteral("torque limit switches now active"));
            return frame("K");
        }
        break;
    case 'Y':
        if (bare) {
            m_serialWritePending = true;
            return frame("Y");
        }
        break;
    case 'W':
        return handleWrite(line);
    case 'M':
        return handleMotion(line);
    default:
        break;
    }
    return error(UnknownCommand);
}

QByteArray Amplifier::handleWrite(const QByteArray &line)
{
    // Exactly "+W", two value digits and two address digits; "+W0a03" is accepted, sets register 3
    // to 10 in the working set only and is echoed in upper case as "W0A03".
    if (line.size() != 6)
        return error(BadField);
    const QString text = QString::fromLatin1(line);
    bool valueOk = false;
    bool addressOk = false;
    const int value = Wire::HexToNumber(QStringView(text).mid(2, 2), &valueOk);
    const int address = Wire::HexToNumber(QStringView(text).mid(4, 2), &addressOk);
    if (!valueOk || !addressOk)
        return error(BadField);
    if (address >= Reg::Count)
        return error(BadAddress);
    setRegister(address, value);
    return frame('W' + hex2(value) + hex2(address));
}

QByteArray Amplifier::handleMotion(const QByteArray &line)
{
    // Only these exact lines are motion commands; anything else, "+M5" or "+M000" for example, is
    // a BadField error.
    static constexpr const char *Commands[] = {"+M00", "+M01", "+M02", "+M03", "+M04"};
    int which = -1;
    for (int i = 0; i < 5; ++i) {
        if (line == Commands[i])
            which = i;
    }
    switch (which) {
    case 0:
    case 1:
    case 2:
        if (m_phase != CalibrationPhase::Idle)
            abortCalibration(QStringLiteral("a motion command took over"));
        // Hold, Open and Close override the terminals in decide until "+M04" or calibration clears
        // them.
        m_manual = which == 0 ? Manual::Hold : which == 1 ? Manual::Open : Manual::Close;
        break;
    case 3:
        m_manual = Manual::None;
        // Replies even when the calibration cannot start, since startCalibration returns quietly
        // then.
        startCalibration();
        break;
    case 4:
        m_manual = Manual::None;
        break;
    default:
        return error(BadField);
    }
    // The echo is the command without its "+", for example "M02".
    return frame(line.mid(1));
}

QByteArray Amplifier::handleSerialLine(const QByteArray &line)
{
    // The number is taken into m_serial before saving, so a save failure still leaves it in memory
    // while the reply is a StoreFailed error.
    if (!setSerial(line)) {
        emit note(QStringLiteral("serial number line refused (not %1 printable characters): %2")
                      .arg(SerialLength)
                      .arg(QString::fromLatin1(line)));
        return error(BadSerialLine);
    }
    emit note(QStringLiteral("serial number stored: %1").arg(QString::fromLatin1(m_serial)));
    QString why;
    if (!save(&why)) {
        emit note(why);
        return error(StoreFailed);
    }
    return frame('Y' + m_serial);
}

QByteArray Amplifier::store()
{
    // Working registers become the stored set; only this, calibration and loadDefaults change what
    // power-on and the state file see.
    m_stored = m_registers;
    QString why;
    if (!save(&why)) {
        emit note(why);
        return error(StoreFailed);
    }
    return frame("S");
}

bool Amplifier::isValidSerial(const QByteArray &line)
{
    return line.size() == SerialLength && printable(line);
}

bool Amplifier::setSerial(const QByteArray &line)
{
    if (!isValidSerial(line))
        return false;
    m_serial = line;
    return true;
}

// Values are cut to their low byte; writing either command or position calibration register clears
// the matching defaults flag, which drops advisory bit 0x02 or 0x04.
void Amplifier::setRegister(int address, int value)
{
    if (address < 0 || address >= Reg::Count)
        return;
    m_registers[address] = quint8(value & 0xFF);
    if (address == Reg::CommandCalLow || address == Reg::CommandCalHigh)
        m_commandCalDefaults = false;
    if (address == Reg::PositionCalLow || address == Reg::PositionCalHigh)
        m_positionCalDefaults = false;
}

bool Amplifier::setStateFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // A missing or empty file leaves the current state untouched and only checks that it can be
    // created; a file with content must hold 2 * Reg::Count hex digits and a valid serial or
    // nothing is changed.
    if (info.exists() && info.size() > 0) {
        QSettings file(path, QSettings::IniFormat);
        const QString registers = file.value(QStringLiteral("Amplifier/Registers")).toString();
        const QByteArray serial = file.value(QStringLiteral("Amplifier/Serial")).toString().toLatin1();
        bool valid = file.status() == QSettings::NoError && registers.size() == 2 * Reg::Count
                     && isValidSerial(serial);
        Registers loaded{};
        for (int a = 0; valid && a < Reg::Count; ++a) {
            bool ok = false;
            // The loop stops at the first pair with a non-hex digit, which makes the whole file
            // refused.
            loaded[a] = quint8(Wire::HexToNumber(QStringView(registers).mid(2 * a, 2), &ok));
            valid = ok;
        }
        if (!valid) {
            if (error)
                *error = QStringLiteral("%1 is not a simulator state file; fix or remove it").arg(path);
            return false;
        }
        m_stored = loaded;
        m_registers = loaded;
        m_serial = serial;
        m_commandCalDefaults = file.value(QStringLiteral("Amplifier/CommandCalibrationDefaults")).toBool();
        m_positionCalDefaults = file.value(QStringLiteral("Amplifier/PositionCalibrationDefaults")).toBool();
        // The torque setting follows the loaded option flags here, as it does at power-on.
        m_torqueIgnored = m_registers[Reg::OptionFlags] & OptionBits::TorqueSwitchesDisabled;
    }
    // An existing file needs its own write permission; a new one needs a writable directory.
    const bool writable = info.exists() ? info.isWritable() : QFileInfo(info.absolutePath()).isWritable();
    if (!writable) {
        if (error)
            *error = QStringLiteral("cannot write the state file %1").arg(path);
        return false;
    }
    m_stateFile = path;
    return true;
}

bool Amplifier::save(QString *error) const
{
    if (m_stateFile.isEmpty())
        return true;
    QByteArray registers;
    // Only the stored set is written, one two-digit pair per address in address order, so
    // registers written but not stored do not reach the file.
    for (const quint8 value : m_stored)
        registers += hex2(value);
    QSettings file(m_stateFile, QSettings::IniFormat);
    file.setValue(QStringLiteral("Amplifier/Version"), SettingsVersion);
    file.setValue(QStringLiteral("Amplifier/Registers"), QString::fromLatin1(registers));
    file.setValue(QStringLiteral("Amplifier/Serial"), QString::fromLatin1(m_serial));
    file.setValue(QStringLiteral("Amplifier/CommandCalibrationDefaults"), m_commandCalDefaults);
    file.setValue(QStringLiteral("Amplifier/PositionCalibrationDefaults"), m_positionCalDefaults);
    file.sync();
    // sync writes the file at once, so a write failure shows in the status checked here.
    if (file.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("could not save the state file %1").arg(m_stateFile);
        return false;
    }
    return true;
}

QByteArray Amplifier::statusPayload() const
{
    int calibration = 0;
    // Bit 0 says calibration runs and the phase number sits above it; idle gives 0.
    if (m_phase != CalibrationPhase::Idle)
        calibration = 0x01 | (int(m_phase) << 1);
    const int target = targetCount();
    return 'Q' + hex2(stateCode()) + hex2(calibration) + hex2(faultBits()) + hex2(advisoryBits())
           + hex2(potCount()) + hex2(commandRawCount()) + hex2(target < 0 ? potCount() : target)
           + hex2(commandCount()) + hex2(outputCount()) + hex2(switchStatus()) + hex2(controlStatus());
}

QByteArray Amplifier::configurationPayload() const
{
    QByteArray payload("D");
    // The reply is "D" followed by two hex digits for every working register, in address order.
    for (const quint8 value : m_registers)
        payload += hex2(value);
    return payload;
}

void Amplifier::attention()
{
    // Counted only during the power-up window and only once; setPower clears the flag at each
    // power-on.
    if (!booting() || m_attentionAtBoot)
        return;
    m_attentionAtBoot = true;
    emit note(QStringLiteral("setup attention received during power-up: communications set up"));
}

void Amplifier::tick(int ms)
{
    while (ms > 0) {
        // Example: tick(25) runs steps of 10, 10 and 5 ms.
        const int dt = qMin(ms, StepMs);
        step(dt);
        ms -= dt;
    }
}

void Amplifier::step(int ms)
{
    m_clock += ms;
    // A press from pressCalibrationButton ends here once its release time has passed.
    if (m_buttonReleaseAt >= 0 && m_clock >= m_buttonReleaseAt) {
        m_buttonDown = false;
        m_buttonReleaseAt = -1;
    }

    // The drive wanted by the current mode is filtered in order: interlocks, a fault abort of
    // calibration, then speed pulsing.
    const Drive want = decide();
    bool blockedByFault = false;
    Drive drive = interlock(want, &blockedByFault);
    if (blockedByFault && m_phase != CalibrationPhase::Idle) {
        abortCalibration(QStringLiteral("the actuator was blocked"));
        drive = Drive::Stop;
    }
    drive = speedControl(drive);

    // The moment the motor stops is kept for the reversal delay in interlock.
    if (drive == Drive::Stop && m_motor != Drive::Stop)
        m_stoppedAt = m_clock;
    m_motor = drive;
    // Only real movement updates the direction, so a stop leaves the last direction in place for
    // the reversal check.
    if (drive != Drive::Stop)
        m_lastDirection = drive;
    move(drive, ms);
}

Amplifier::Drive Amplifier::decide()
{
    // Priority: power and boot, then calibration, then manual or local control, then automatic;
    // every non-automatic path resets m_automatic so automatic control restarts from rest and must
    // again pass the deadband.
    if (!m_powered || booting()) {
        m_automatic = Drive::Stop;
        return Drive::Stop;
    }
    if (m_phase != CalibrationPhase::Idle) {
        m_automatic = Drive::Stop;
        return calibrationDrive();
    }
    if (m_manual != Manual::None || localControl()) {
        m_automatic = Drive::Stop;
        Drive toward = Drive::Stop;
        // With Manual::Hold neither test matches and the drive stays stopped; with no manual mode
        // the local terminals decide.
        if (m_manual == Manual::Open || (m_manual == Manual::None && m_terminals == Terminals::Open))
            toward = Drive::Open;
        if (m_manual == Manual::Close || (m_manual == Manual::None && m_terminals == Terminals::Close))
            toward = Drive::Close;
        return toward;
    }
    return automaticDrive();
}

Amplifier::Drive Amplifier::automaticDrive()
{
    const int target = targetCount();
    // A hold target (-1) or a pot reading outside 6..249, disconnected or reversed stops automatic
    // control.
    if (target < 0 || !feedbackUsable()) {
        m_automatic = Drive::Stop;
        return Drive::Stop;
    }
    const int error = target - potCount();
    // Deadband is in quarter-percent of the calibrated span: 4 with counts 34..230 gives
    // 4/4/100*196 = 1.96 counts, so a run starts at an error of 2 counts.
    const double band = m_registers[Reg::Deadband] / 4.0 / 100.0 * span();
    if (m_automatic == Drive::Stop) {
        if (std::abs(error) > band && error != 0)
            m_automatic = error > 0 ? Drive::Open : Drive::Close;
    } else if ((m_automatic == Drive::Open && error <= 0) || (m_automatic == Drive::Close && error >= 0)) {
        m_automatic = Drive::Stop;
    }
    return m_automatic;
}

Amplifier::Drive Amplifier::calibrationDrive()
{
    const qint64 inPhase = m_clock - m_phaseSince;
    // Each seek phase may last twice the stroke time plus 5 s; a stroke of 20000 ms allows 45000
    // ms.
    const qint64 seekLimit = 2LL * m_strokeMs + 5000;
    switch (m_phase) {
    case CalibrationPhase::SeekOpen:
        // Phases run SeekOpen, RecordOpen, SeekClose, RecordClose; each record phase holds still
        // for RecordMs before reading the pot count.
        if (m_travel >= 1.0 - Tiny) {
            m_phase = CalibrationPhase::RecordOpen;
            m_phaseSince = m_clock;
            emit note(QStringLiteral("calibration: open limit reached, recording"));
            return Drive::Stop;
        }
        if (inPhase > seekLimit) {
            abortCalibration(QStringLiteral("the open limit was not reached"));
            return Drive::Stop;
        }
        return Drive::Open;
    case CalibrationPhase::RecordOpen:
        if (inPhase < RecordMs)
            return Drive::Stop;
        m_recordedOpen = potCount();
        m_phase = CalibrationPhase::SeekClose;
        m_phaseSince = m_clock;
        emit note(QStringLiteral("calibration: open limit count %1, seeking the close limit").arg(m_recordedOpen));
        // Starts closing in the same step the open count is taken.
        return Drive::Close;
    case CalibrationPhase::SeekClose:
        if (m_travel <= Tiny) {
            m_phase = CalibrationPhase::RecordClose;
            m_phaseSince = m_clock;
            emit note(QStringLiteral("calibration: close limit reached, recording"));
            return Drive::Stop;
        }
        if (inPhase > seekLimit) {
            abortCalibration(QStringLiteral("the close limit was not reached"));
            return Drive::Stop;
        }
        return Drive::Close;
    case CalibrationPhase::RecordClose:
        if (inPhase >= RecordMs) {
            m_recordedClose = potCount();
            // finishCalibration resets the phase to Idle, so the next step returns to normal
            // control.
            finishCalibration();
        }
        return Drive::Stop;
    case CalibrationPhase::Idle:
        break;
    }
    return Drive::Stop;
}

Amplifier::Drive Amplifier::interlock(Drive want, bool *blockedByFault) const
{
    // blockedByFault must not be null; it is set only for the faults that step treats as ending a
    // calibration, not for reaching a limit or waiting out a reversal.
    if (want == Drive::Stop)
        return want;
    // A torque switch blocks only the direction it belongs to, so the actuator can still back away
    // from an obstruction.
    const bool torque = !torqueSwitchesIgnored()
                        && ((want == Drive::Open && m_openTorque) || (want == Drive::Close && m_closeTorque));
    if (m_handwheel || m_limitFault || torque) {
        *blockedByFault = true;
        return Drive::Stop;
    }
    // A drive already at its own limit is stopped without counting as a fault.
    if ((want == Drive::Open && m_travel >= 1.0 - Tiny) || (want == Drive::Close && m_travel <= Tiny))
        return Drive::Stop;
    if (m_lastDirection != Drive::Stop && want != m_lastDirection) {
        // Reversing needs the motor stopped for InstantReverseDelay tenths of a second: a value of
        // 10 waits 1000 ms from the stop recorded in step.
        const qint64 delayMs = m_registers[Reg::InstantReverseDelay] * 100LL;
        if (m_motor != Drive::Stop || m_clock - m_stoppedAt < delayMs)
            return Drive::Stop;
    }
    return want;
}

Amplifier::Drive Amplifier::speedControl(Drive want)
{
    const bool enabled = m_registers[Reg::OptionFlags] & OptionBits::SpeedControl;
    // Pulsing applies only outside calibration, with the option bit set and the actuator driving.
    if (want == Drive::Stop || !enabled || m_phase != CalibrationPhase::Idle) {
        m_pulseDirection = Drive::Stop;
        return want;
    }
    const bool opening = want == Drive::Open;
    const int begin = m_registers[opening ? Reg::OpeningSpeedBegin : Reg::ClosingSpeedBegin];
    const int end = m_registers[opening ? Reg::OpeningSpeedEnd : Reg::ClosingSpeedEnd];
    // On and off times are in 250 ms units: 16 gives 4000 ms.
    const qint64 onMs = m_registers[opening ? Reg::OpenOnTime : Reg::CloseOnTime] * 250LL;
    const qint64 offMs = m_registers[opening ? Reg::OpenOffTime : Reg::CloseOffTime] * 250LL;
    const int count = potCount();
    // An on time of 0 would never move the actuator; it runs without pulsing.
    if (count < qMin(begin, end) || count > qMax(begin, end) || onMs == 0 || offMs == 0) {
        m_pulseDirection = Drive::Stop;
        return want;
    }
    if (m_pulseDirection != want) {
        m_pulseDirection = want;
        // The pulse period starts anew at each change of direction.
        m_pulseStart = m_clock;
    }
    // Example: on 2 and off 2 drive for the first 500 ms of every 1000 ms period.
    return (m_clock - m_pulseStart) % (onMs + offMs) < onMs ? want : Drive::Stop;
}

void Amplifier::move(Drive drive, int ms)
{
    if (drive == Drive::Stop)
        return;
    const double before = m_travel;
    // One step moves ms/stroke of full travel: 10 ms of a 20000 ms stroke is 0.0005.
    const double delta = double(ms) / m_strokeMs;
    double next = drive == Drive::Open ? before + delta : before - delta;
    if (m_jam >= 0.0) {
        // The jam is given in percent of travel; a move that would cross it stops short and
        // latches the torque switch of its direction.
        const double jam = m_jam / 100.0;
        if (drive == Drive::Open && before < jam && next >= jam) {
            next = jam - JamClearance;
            if (!m_openTorque)
                emit note(QStringLiteral("obstruction: open torque switch tripped"));
            m_openTorque = true;
        } else if (drive == Drive::Close && before > jam && next <= jam) {
            next = jam + JamClearance;
            if (!m_closeTorque)
                emit note(QStringLiteral("obstruction: close torque switch tripped"));
            m_closeTorque = true;
        }
    }
    // Backing away from an obstruction releases the torque switch of the other side.
    if (drive == Drive::Open && next > before)
        m_closeTorque = false;
    if (drive == Drive::Close && next < before)
        m_openTorque = false;
    m_travel = qBound(0.0, next, 1.0);
    const bool atLimit = m_travel >= 1.0 - Tiny || m_travel <= Tiny;
    // With the limit wires swapped, reaching either end latches a limit fault that lasts until
    // setLimitsSwapped(false).
    if (atLimit && m_limitsSwapped && !m_limitFault) {
        m_limitFault = true;
        emit note(QStringLiteral("limit switch wiring fault detected"));
    }
}

void Amplifier::startCalibration()
{
    // Ignored while off, powering up or already calibrating, so a second start request does not
    // restart the sequence.
    if (!m_powered || booting() || m_phase != CalibrationPhase::Idle)
        return;
    m_manual = Manual::None;
    m_phase = CalibrationPhase::SeekOpen;
    m_phaseSince = m_clock;
    emit note(QStringLiteral("calibration started: seeking the open limit"));
}

void Amplifier::abortCalibration(const QString &why)
{
    // Registers are left as they were; the actuator stops where it is on the next step unless
    // another mode drives it.
    m_phase = CalibrationPhase::Idle;
    emit note(QStringLiteral("calibration aborted: %1").arg(why));
}

void Amplifier::finishCalibration()
{
    m_phase = CalibrationPhase::Idle;
    const int offset = m_registers[Reg::PositionCalOffset];
    // Example: close count 34, open count 230 and offset 2 give low 36 and high 228, provided 230
    // - 34 reaches MinCalibrationSpan; a failed run loads the factory counts instead.
    const bool ok = !m_calibrationFails && !m_potDisconnected && m_recordedClose > 5 && m_recordedOpen < 250
                    && m_recordedOpen - m_recordedClose >= MinCalibrationSpan;
    const Registers factory = factoryRegisters();
    int low = factory[Reg::PositionCalLow];
    int high = factory[Reg::PositionCalHigh];
    if (ok) {
        low = m_recordedClose + offset;
        high = m_recordedOpen - offset;
    }
    m_positionCalDefaults = !ok;
    for (const int address : {int(Reg::PositionCalLow), int(Reg::PositionCalHigh)}) {
        m_registers[address] = quint8(address == Reg::PositionCalLow ? low : high);
        // Both sets are written and saved, so a calibration survives power-off without a "+S".
        m_stored[address] = m_registers[address];
    }
    emit note(ok ? QStringLiteral("calibration successful: low %1, high %2").arg(low).arg(high)
                 : QStringLiteral("calibration failed: default counts %1 and %2 loaded").arg(low).arg(high));
    QString why;
    if (!save(&why))
        emit note(why);
}

void Amplifier::setCommandPercent(double percent)
{
    // Limited to -25 % (an open live-zero input) up to 125 %, and a new value clears the lost
    // state.
    m_commandPercent = qBound(OpenLiveZeroPercent, percent, 125.0);
    m_commandLost = false;
}

Amplifier::InputType Amplifier::inputType() const
{
    // With the Hvac option the terminal state selects the input type instead of the signal
    // configuration.
    if (m_registers[Reg::OptionFlags] & OptionBits::Hvac) {
        switch (m_terminals) {
        case Terminals::Open:
            return InputType::Voltage0to10;
        case Terminals::Close:
            return InputType::Voltage2to10;
        case Terminals::Remote:
        case Terminals::Stop:
            break;
        }
        return InputType::Current4to20;
    }
    switch (m_registers[Reg::SignalConfig] & SignalBits::InputMask) {
    case SignalBits::Input0to20mA:
        return InputType::Current0to20;
    case SignalBits::Input0to5V:
        return InputType::Voltage0to5;
    case SignalBits::Input0to10V:
        return InputType::Voltage0to10;
    default:
        break;
    }
    return InputType::Current4to20;
}

bool Amplifier::turnHandwheel(double percentOfTravel)
{
    // Travel moves by hand only while the handwheel is engaged; the call reports whether it did.
    if (!m_handwheel)
        return false;
    m_travel = qBound(0.0, percentOfTravel / 100.0, 1.0);
    return true;
}

void Amplifier::pressCalibrationButton()
{
    if (!m_powered)
        return;
    m_buttonDown = true;
    // A momentary press: step releases it after ButtonPressMs.
    m_buttonReleaseAt = m_clock + ButtonPressMs;
    startCalibration();
}

void Amplifier::setCalibrationButton(bool down)
{
    if (!m_powered)
        return;
    // Only the press edge starts calibration; a held button is not released by step.
    if (down && !m_buttonDown)
        startCalibration();
    m_buttonDown = down;
    m_buttonReleaseAt = -1;
}

void Amplifier::setTorqueSwitch(Drive side, bool on)
{
    if (side == Drive::Open)
        m_openTorque = on;
    else if (side == Drive::Close)
        m_closeTorque = on;
}

bool Amplifier::torqueSwitch(Drive side) const
{
    return side == Drive::Open ? m_openTorque : side == Drive::Close ? m_closeTorque : false;
}

void Amplifier::setJam(double percentOfTravel)
{
    // Any negative value removes the jam.
    m_jam = percentOfTravel < 0.0 ? -1.0 : qBound(0.0, percentOfTravel, 100.0);
}

void Amplifier::setLimitsSwapped(bool swapped)
{
    m_limitsSwapped = swapped;
    // Setting the swap raises no fault yet; move does so when a limit is reached.
    if (!swapped)
        m_limitFault = false;
}

void Amplifier::setPotRange(int atClose, int atOpen)
{
    m_potAtClose = atClose;
    m_potAtOpen = atOpen;
}

void Amplifier::forceFaults(int on, int off)
{
    // A bit forced on leaves the off set and the other way round; forceFaults(0x10, 0) then
    // forceFaults(0, 0x10) leaves 0x10 forced clear.
    m_faultsOn = (m_faultsOn | on) & ~off & 0xFF;
    m_faultsOff = (m_faultsOff | off) & ~on & 0xFF;
}

void Amplifier::forceAdvisories(int on, int off)
{
    m_advisoriesOn = (m_advisoriesOn | on) & ~off & 0xFF;
    m_advisoriesOff = (m_advisoriesOff | off) & ~on & 0xFF;
}

void Amplifier::releaseFaults(int mask)
{
    m_faultsOn &= ~mask;
    m_faultsOff &= ~mask;
}

void Amplifier::releaseAdvisories(int mask)
{
    m_advisoriesOn &= ~mask;
    m_advisoriesOff &= ~mask;
}

void Amplifier::setPower(bool on)
{
    // Repeating the current state does nothing, so the boot window is not restarted.
    if (on == m_powered)
        return;
    m_powered = on;
    m_motor = Drive::Stop;
    m_automatic = Drive::Stop;
    m_manual = Manual::None;
    m_serialWritePending = false;
    if (m_phase != CalibrationPhase::Idle)
        abortCalibration(QStringLiteral("power lost"));
    if (!on) {
        emit note(QStringLiteral("power off"));
        return;
    }
    m_registers = m_stored;
    m_torqueIgnored = m_registers[Reg::OptionFlags] & OptionBits::TorqueSwitchesDisabled;
    // For BootMs after power-on handleLine sends nothing and decide keeps the motor stopped.
    m_bootEndsAt = m_clock + BootMs;
    m_attentionAtBoot = false;
    emit note(QStringLiteral("power on: stored registers loaded"));
}

bool Amplifier::loadDefaults(QString *error)
{
    // Working and stored sets and both defaults flags are reset before saving, so a save failure
    // still leaves the defaults in effect.
    m_registers = factoryRegisters();
    m_stored = m_registers;
    m_commandCalDefaults = true;
    m_positionCalDefaults = true;
    m_torqueIgnored = false;
    emit note(QStringLiteral("factory defaults loaded and stored"));
    return save(error);
}

bool Amplifier::signalLost() const
{
    const InputType type = inputType();
    // Only live-zero inputs (4-20 mA, 2-10 V) can detect a loss: 3 mA on 4-20 mA is (3 - 4)/16 =
    // -6.25 %, below the -3.125 % threshold.
    const bool liveZero = type == InputType::Current4to20 || type == InputType::Voltage2to10;
    if (!liveZero)
        return false;
    return m_commandLost || m_commandPercent < LossPercent;
}

bool Amplifier::feedbackUsable() const
{
    const int count = potCount();
    return !m_potDisconnected && !m_potReversed && count > 5 && count < 250;
}

bool Amplifier::localControl() const
{
    const int options = m_registers[Reg::OptionFlags];
    return m_terminals != Terminals::Remote && !(options & OptionBits::RemoteOnly) && !(options & OptionBits::Hvac);
}

int Amplifier::span() const
{
    // Never 0, even when both position calibration counts are equal.
    return qMax(1, std::abs(m_registers[Reg::PositionCalHigh] - m_registers[Reg::PositionCalLow]));
}

int Amplifier::stateCode() const
{
    // The first matching condition wins, so a calibration while powering up still reports 6.
    if (!m_powered || booting())
        return 6;
    if (m_handwheel || m_limitFault)
        return 5;
    if (m_phase != CalibrationPhase::Idle)
        return 3;
    if (m_manual != Manual::None)
        return 2;
    if (localControl())
        return 1;
    return signalLost() ? 4 : 0;
}

int Amplifier::faultBits() const
{
    int faults = 0;
    const int count = potCount();
    if (m_handwheel)
        faults |= 0x01;
    if (signalLost())
        faults |= 0x02;
    // Counts of 5 and below or 250 and above set this bit, the range feedbackUsable refuses.
    if (m_potDisconnected || count <= 5 || count >= 250)
        faults |= 0x04;
    if (m_limitFault)
        faults |= 0x08;
    // m_torqueIgnored changes only on "+K", power-on, state file load and loadDefaults; writing
    // the option flags alone does not change these bits.
    if (!m_torqueIgnored && m_openTorque)
        faults |= 0x10;
    if (!m_torqueIgnored && m_closeTorque)
        faults |= 0x20;
    if (m_potReversed)
        faults |= 0x40;
    return (faults | m_faultsOn) & ~m_faultsOff;
}

int Amplifier::advisoryBits() const
{
    int advisories = 0;
    const int config = m_registers[Reg::SignalConfig];
    if (m_commandCalDefaults)
        advisories |= 0x02;
    if (m_positionCalDefaults)
        advisories |= 0x04;
    if (config & SignalBits::ReverseActing)
        advisories |= 0x08;
    if ((config & SignalBits::ModeMask) == SignalBits::SplitLow)
        advisories |= 0x10;
    if ((config & SignalBits::ModeMask) == SignalBits::SplitHigh)
        advisories |= 0x20;
    if (m_registers[Reg::OptionFlags] & OptionBits::Hvac)
        advisories |= 0x40;
    return (advisories | m_advisoriesOn) & ~m_advisoriesOff;
}

int Amplifier::switchStatus() const
{
    bool closeLimit = m_travel <= Tiny;
    bool openLimit = m_travel >= 1.0 - Tiny;
    if (m_limitsSwapped)
        std::swap(closeLimit, openLimit);
    int bits = 0;
    if (m_closeTorque)
        bits |= 0x01;
    if (m_openTorque)
        bits |= 0x02;
    if (closeLimit)
        bits |= 0x08;
    if (openLimit)
        bits |= 0x10;
    if (m_handwheel)
        bits |= 0x20;
    // Bit 0x40 is set while the button is not pressed.
    if (!m_buttonDown)
        bits |= 0x40;
    return bits;
}

int Amplifier::controlStatus() const
{
    // An input reads 1 while its terminal is open (not joined to COMMON), and
    // a motor output reads 0 while the motor is powered.
    int bits = 0;
    if (m_terminals == Terminals::Remote || m_terminals == Terminals::Close)
        bits |= 0x01;
    if (m_terminals == Terminals::Remote || m_terminals == Terminals::Open)
        bits |= 0x02;
    if (m_motor != Drive::Close)
        bits |= 0x04;
    if (m_motor != Drive::Open)
        bits |= 0x08;
    // Example: terminals on Remote with the motor stopped give 0x01 | 0x02 | 0x04 | 0x08 = 0x0F.
    return bits;
}

int Amplifier::potCount() const
{
    if (m_potDisconnected)
        return 255;
    const double t = m_potReversed ? 1.0 - m_travel : m_travel;
    // Example: pot range 30..240 at half travel gives 30 + 0.5*210 = 135; a reversed pot mirrors
    // the travel first.
    return qBound(0, qRound(m_potAtClose + t * (m_potAtOpen - m_potAtClose)), 255);
}

int Amplifier::commandRawCount() const
{
    const InputType type = inputType();
    const bool liveZero = type == InputType::Current4to20 || type == InputType::Voltage2to10;
    // A lost command reads as an open input: -25 % for live-zero types, 0 % otherwise.
    const double percent = m_commandLost ? (liveZero ? OpenLiveZeroPercent : 0.0) : m_commandPercent;
    const int low = m_registers[Reg::CommandCalLow];
    const int high = m_registers[Reg::CommandCalHigh];
    // Example: factory counts 41..206 at 50 % give 41 + 82.5 = 123.5, rounded to 124; -25 % gives
    // -0.25, clamped to 0.
    return qBound(0, qRound(low + percent / 100.0 * (high - low)), 255);
}

int Amplifier::commandCount() const
{
    const int low = m_registers[Reg::CommandCalLow];
    const int high = m_registers[Reg::CommandCalHigh];
    // Clamped to the calibrated range whichever way round low and high are.
    return qBound(qMin(low, high), commandRawCount(), qMax(low, high));
}

double Amplifier::effectivePercent() const
{
    const int low = m_registers[Reg::CommandCalLow];
    const int high = m_registers[Reg::CommandCalHigh];
    double percent = high == low ? 0.0 : double(commandCount() - low) / (high - low) * 100.0;
    const int config = m_registers[Reg::SignalConfig];
    switch (config & SignalBits::ModeMask) {
    case SignalBits::SplitLow:
        // Split low uses the lower half of the signal: 30 % becomes 60 %.
        percent *= 2.0;
        break;
    case SignalBits::SplitHigh:
        // Split high uses the upper half: 70 % becomes 40 %, while 30 % becomes -40 % and is
        // clamped to 0 before reversal.
        percent = (percent - 50.0) * 2.0;
        break;
    default:
        break;
    }
    percent = qBound(0.0, percent, 100.0);
    if (config & SignalBits::ReverseActing)
        percent = 100.0 - percent;
    return percent;
}

int Amplifier::targetCount() const
{
    const int low = m_registers[Reg::PositionCalLow];
    const int high = m_registers[Reg::PositionCalHigh];
    // On a lost signal the target is -1 (hold in place) when FailInLastPosition is set, otherwise
    // the FailPosition count.
    if (signalLost()) {
        if (m_registers[Reg::SignalConfig] & SignalBits::FailInLastPosition)
            return -1;
        return m_registers[Reg::FailPosition];
    }
    // Example: 50 % with position counts 34..230 gives 34 + 0.5*196 = 132.
    return qBound(0, qRound(low + effectivePercent() / 100.0 * (high - low)), 255);
}

int Amplifier::outputCount() const
{
    const int low = m_registers[Reg::PositionCalLow];
    const int high = m_registers[Reg::PositionCalHigh];
    // The pot count as a fraction of the calibrated range, clamped to 0..1, is spread over the
    // retransmission counts: count 132 with 34..230 and 40..240 gives 40 + 0.5*200 = 140.
    const double fraction = high == low ? 0.0 : qBound(0.0, double(potCount() - low) / (high - low), 1.0);
    const int retLow = m_registers[Reg::RetransmissionCalLow];
    const int retHigh = m_registers[Reg::RetransmissionCalHigh];
    return qBound(0, qRound(retLow + fraction * (retHigh - retLow)), 255);
}

QString Amplifier::describe() const
{
    if (!m_powered)
        return QStringLiteral("power off");
    QString text = QStringLiteral("position %1 % of travel (count %2), motor %3, command %4 (raw count %5)")
                       .arg(m_travel * 100.0, 0, 'f', 1)
                       .arg(potCount())
                       .arg(QLatin1String(driveName(m_motor)))
                       .arg(m_commandLost ? QStringLiteral("lost") : QStringLiteral("%1 %").arg(m_commandPercent, 0, 'f', 1))
                       .arg(commandRawCount());
    const int target = targetCount();
    // A negative target means the actuator holds its position, so no count is shown.
    text += target < 0 ? QStringLiteral(", holding") : QStringLiteral(", target count %1").arg(target);
    text += QStringLiteral(", faults 0x%1, advisories 0x%2, switches 0x%3, control 0x%4")
                .arg(QString::fromLatin1(hex2(faultBits())), QString::fromLatin1(hex2(advisoryBits())),
                     QString::fromLatin1(hex2(switchStatus())), QString::fromLatin1(hex2(controlStatus())));
    if (m_phase != CalibrationPhase::Idle)
        text += QStringLiteral(", calibrating");
    if (booting())
        text += QStringLiteral(", powering up");
    return text;
}
