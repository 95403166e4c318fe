#pragma once

#include <QString>

/// Builders for every command line the tool sends. The command queue adds the
/// carriage return when a line goes out.
namespace Command {

/// Written straight to the port, without a carriage return, to get the
/// amplifier's attention while it powers up.
inline constexpr char Attention = '~';

/// The longest line the transmitter accepts, without its carriage return.
inline constexpr int MaxLineLength = 254;

QString status();        ///< "+Q"
QString configuration(); ///< "+D"
QString version();       ///< "+V"
QString serialNumber();  ///< "+Z"
QString store();         ///< "+S"
QString torqueLimitAck();  ///< "+K", after a changed torque-limit-switch setting
QString serialWriteOpen(); ///< "+Y"; the next queued line is the serial number line

/// True when value, rounded half-to-even, fits the two-digit value field.
bool fitsRegister(double value);

/// "+W", the value, then the address, each as two upper-case hex digits.
/// The value is rounded half-to-even first; callers keep it within 0..255
/// (see fitsRegister) so that the line keeps its fixed layout.
QString write(double value, int address);

/// The serial number line: a prefix letter "G".."M" travels as the digit
/// "0".."6"; any other prefix text is sent as entered.
QString serialNumberLine(const QString &prefix, const QString &number);

/// The drive commands of the potentiometer adjustment.
enum class Motion { Release = 0, ToOpenLimit = 1, ToCloseLimit = 2, Calibrate = 3, EndManual = 4 };
QString motion(Motion motion);

} // namespace Command
