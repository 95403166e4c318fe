/*
 * Converts between numbers and the hexadecimal text fields of the line protocol, cuts 1-based
 * fields out of payloads and rounds halves to the even neighbour.
 */
#include "hexcodec.h"

#include <cfenv>
#include <climits>
#include <cmath>

namespace Wire {

int HexToNumber(QStringView text, bool *ok)
{
    bool valid = true;
    int sum = 0;
    // Example: "1f" gives 1*16 + 15 = 31; "1G" gives 16 with *ok false, the bad digit counting as
    // 0.
    for (const QChar ch : text) {
        int digit = 0;
        const char16_t c = ch.unicode();
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            valid = false;
        // Fields are two digits; a long text must not overflow the sum.
        if (sum > (INT_MAX - digit) / 16) {
            valid = false;
            break;
        }
        sum = sum * 16 + digit;
    }
    if (ok)
        *ok = valid;
    return sum;
}

QString ZeroPad(const QString &text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char('0')) + text;
}

QString hexByte(int value)
{
    // Values above 255 keep all their digits, since ZeroPad never shortens: 256 gives "100".
    return ZeroPad(QString::number(value, 16).toUpper(), 2);
}

QStringView field(QStringView payload, int position, int length)
{
    if (position < 1 || length <= 0 || position > payload.size())
        return {};
    // Example: field("Q0A1B", 2, 2) is "0A".
    return payload.mid(position - 1, length);
}

double roundHalfEven(double value)
{
    const int previous = std::fegetround();
    // The caller's rounding mode is put back afterwards; under round-to-nearest, 2.5 gives 2 and
    // 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(previous);
    return rounded;
}

} // namespace Wire
