/*
 * Converts between box texts, percents, seconds and register counts. Every rounding uses halves to
 * even, and the functions give no result rather than a non-finite or out-of-range number.
 */
#include "encodings.h"

#include "hexcodec.h"

#include <QLocale>

#include <climits>
#include <cmath>

namespace {

std::optional<int> toInt(double value)
{
    // Casting NaN, infinity or an out-of-range double to int is undefined, so those values are
    // refused first.
    if (!std::isfinite(value) || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString plainNumber(double v)
{
    if (v == 0.0)
        return QStringLiteral("0"); // also for -0
    return QLocale::c().toString(v, 'f', QLocale::FloatingPointShortest);
}

std::optional<int> CountToPercent(double count, double low, double high)
{
    if (high == low)
        return std::nullopt;
    // Count 150 between 100 and 300 gives 50 / 200 * 100 = 25.
    return toInt(Wire::roundHalfEven((count - low) / (high - low) * 100.0));
}

std::optional<double> PercentToCount(double percent, double low, double high)
{
    // Percent 25 with low 300 and high 100 gives 300 + 25 * -200 / 100 = 250.
    const double count = Wire::roundHalfEven(low + percent * (high - low) / 100.0);
    if (!std::isfinite(count))
        return std::nullopt;
    return count;
}

double secondsFromRegister(int v)
{
    // Register 6 gives 1.5 seconds.
    return v / 4.0;
}

double deadbandFromRegister(int v)
{
    // The arithmetic reduces to v / 4 rounded to two decimals: register 3 gives 25 * 3 = 75,
    // rounded, / 100 = 0.75.
    return Wire::roundHalfEven(v / 200.0 * 100.0 / 2.0 * 100.0) / 100.0;
}

std::optional<int> spanPercent(int count, double low, double high)
{
    if (high == low)
        return std::nullopt;
    // Rounding the fraction to two decimals and taking it times 100 is the
    // whole percent; working in percent avoids a second binary rounding.
    const double percent = Wire::roundHalfEven((count - low) / (high - low) * 100.0);
    if (!std::isfinite(percent))
        return std::nullopt;
    // A count outside the calibration span, such as 50 between 100 and 300, gives -25, which
    // clamps to 0.
    if (percent < 0.0)
        return 0;
    if (percent > 100.0)
        return 100;
    return static_cast<int>(percent);
}
