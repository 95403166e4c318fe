/*
 * Locates the settings file under the user's generic config directory and reads numbers stored as
 * text, e.g. " 2.5 " gives 2.5 and "x" gives the fallback.
 */
#include "appsettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace AppSettings {

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/TarvekServo/TarvekServo.conf");
}

double number(const QSettings &settings, const char *key, double fallback)
{
    bool ok = false;
    const double value = settings.value(QLatin1String(key)).toString().trimmed().toDouble(&ok);
    return ok ? value : fallback;
}

} // namespace AppSettings
