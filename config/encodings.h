#pragma once

#include <QString>

#include <optional>

// Conversions between what the window shows and the amplifier's register
// values: percent open against position counts, quarter seconds, quarter
// percent of deadband.

/// A box text read as a plain decimal number (C locale, surrounding blanks
/// allowed). Placeholders such as "<>" and "---", the empty text and anything
/// not finite give no number.
std::optional<double> parseNumber(const QString &text);

/// The shortest plain decimal form of v, never with an exponent: 34, 1.5, 0.25, -3.
QString plainNumber(double v);

/// Percent open of a position count between the calibration counts, rounded to
/// a whole number with halves to even; not clamped. No result when the counts
/// are equal (or the result is not a finite whole number).
std::optional<int> CountToPercent(double count, double low, double high);

/// The position count for a percent open, rounded with halves to even; high
/// may be below low. No result when it is not finite.
std::optional<double> PercentToCount(double percent, double low, double high);

/// An on or off time register (quarter seconds) in seconds.
double secondsFromRegister(int v);

/// The deadband register (quarter percent) in percent, rounded to 2 decimals.
double deadbandFromRegister(int v);

/// The live position or command percentage of the Operation view: the fraction
/// of the span rounded to two decimals, clamped to 0..100 percent. No result
/// when the counts are equal.
std::optional<int> spanPercent(int count, double low, double high);
