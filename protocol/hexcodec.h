#pragma once

#include <QString>
#include <QStringView>

/// Text helpers for the two-digit hexadecimal fields of the amplifier's lines.
namespace Wire {

/// Reads a hexadecimal field, most significant digit first; lower case is
/// accepted and the empty text gives 0. A character that is not a hex digit
/// counts as 0 and clears *ok, so callers can refuse a corrupted field.
int HexToNumber(QStringView text, bool *ok = nullptr);

/// Puts "0" in front of text until it is at least width long; never shortens.
QString ZeroPad(const QString &text, int width);

/// The upper-case hex form of value, zero-padded to two digits.
QString hexByte(int value);

/// The substring of a reply payload at a 1-based position. A field that starts
/// past the end is empty; one that runs past the end is cut short.
QStringView field(QStringView payload, int position, int length);

/// Halves go to the even neighbour, as every number-to-register conversion does.
double roundHalfEven(double value);

} // namespace Wire
