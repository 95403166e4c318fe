#pragma once

#include <QStringView>

/// The amplifier's one-byte configuration registers and their bit fields.
namespace Reg {

inline constexpr int Count = 26; ///< registers 0x00..0x19 in a configuration reply

enum Address : int {
    CommandCalLow = 0x00,
    CommandCalHigh = 0x01,
    PositionCalLow = 0x02,
    PositionCalHigh = 0x03,
    SignalConfig = 0x04,
    OptionFlags = 0x05,
    OpeningSpeedBegin = 0x06,
    OpeningSpeedEnd = 0x07,
    ClosingSpeedBegin = 0x08,
    ClosingSpeedEnd = 0x09,
    OpenOnTime = 0x0A,
    OpenOffTime = 0x0B,
    CloseOnTime = 0x0C,
    CloseOffTime = 0x0D,
    FailPosition = 0x0E,
    Deadband = 0x0F,
    InstantReverseDelay = 0x10,
    RetransmissionCalLow = 0x11,
    RetransmissionCalHigh = 0x12,
    PositionCalOffset = 0x19,
};

/// 1-based position of a register's first digit in a configuration reply.
constexpr int replyPosition(int address) { return 2 * address + 2; }

/// Register `address` read from a configuration reply; a register the reply
/// is too short to hold reads as 0. *ok is cleared by a non-hex digit.
int fromConfigReply(QStringView payload, int address, bool *ok = nullptr);

} // namespace Reg

/// Bit fields of register 0x04, the signal configuration.
namespace SignalBits {
inline constexpr int InputMask = 0x03;
inline constexpr int Input4to20mA = 0x00;
inline constexpr int Input0to20mA = 0x01;
inline constexpr int Input0to5V = 0x02;
inline constexpr int Input0to10V = 0x03;
inline constexpr int OutputMask = 0x0C;
inline constexpr int Output4to20mA = 0x00;
inline constexpr int Output0to20mA = 0x04;
inline constexpr int Output0to5V = 0x08;
inline constexpr int Output0to10V = 0x0C;
inline constexpr int ReverseActing = 0x10;
inline constexpr int ModeMask = 0x60;
inline constexpr int FullRange = 0x00;
inline constexpr int SplitLow = 0x20;   ///< split range 0-50 %
inline constexpr int ModeUnused = 0x40; ///< never written; shown as full range
inline constexpr int SplitHigh = 0x60;  ///< split range 50-100 %
inline constexpr int FailInLastPosition = 0x80;
} // namespace SignalBits

/// Bit fields of register 0x05, the option flags.
namespace OptionBits {
inline constexpr int SpeedControl = 0x01;
inline constexpr int Unshown = 0x02; ///< cleared together with HVAC mode
inline constexpr int TorqueSwitchesDisabled = 0x20;
inline constexpr int Hvac = 0x40;
inline constexpr int RemoteOnly = 0x80;
} // namespace OptionBits
