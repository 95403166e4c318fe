/*
 * Builds the command line texts: fixed two-character commands, a register write with value and
 * address as hex bytes, the serial number line and the motion commands.
 */
#include "commands.h"

#include "hexcodec.h"

namespace Command {

QString status() { return QStringLiteral("+Q"); }
QString configuration() { return QStringLiteral("+D"); }
QString version() { return QStringLiteral("+V"); }
QString serialNumber() { return QStringLiteral("+Z"); }
QString store() { return QStringLiteral("+S"); }
QString torqueLimitAck() { return QStringLiteral("+K"); }
QString serialWriteOpen() { return QStringLiteral("+Y"); }

bool fitsRegister(double value)
{
    // Example: 255.5 rounds to 256 and does not fit; -0.5 rounds to -0.0, which compares equal to
    // 0 and fits.
    const double rounded = Wire::roundHalfEven(value);
    return rounded >= 0.0 && rounded <= 255.0;
}

QString write(double value, int address)
{
    const int rounded = static_cast<int>(Wire::roundHalfEven(value));
    // Example: write(10.5, 3) rounds the value to 10 and gives "+W0A03".
    return QStringLiteral("+W") + Wire::hexByte(rounded) + Wire::hexByte(address);
}

QString serialNumberLine(const QString &prefix, const QString &number)
{
    static constexpr char16_t Letters[] = u"GHIJKLM";
    QString head = prefix;
    if (prefix.size() == 1) {
        // Example: prefix "H" matches at index 1 and becomes "1"; a two-letter prefix never enters
        // the loop.
        for (int i = 0; i < 7; ++i) {
            if (prefix.at(0) == QChar(Letters[i]))
                head = QString::number(i);
        }
    }
    return head + number;
}

QString motion(Motion motion)
{
    return QStringLiteral("+M") + Wire::ZeroPad(QString::number(static_cast<int>(motion)), 2);
}

} // namespace Command
