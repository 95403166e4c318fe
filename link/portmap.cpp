#include "portmap.h"

#include <QSettings>

QString devicePathFor(QSettings &settings, int portNumber)
{
    if (portNumber < 1)
        return {};
    // Port 3 falls back to /dev/ttyS2, because ports count from 1 and device numbers from 0.
    const QString fallback = QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
    const QString stored =
        settings.value(QStringLiteral("Ports/COM%1").arg(portNumber)).toString().trimmed();
    return stored.isEmpty() ? fallback : stored;
}
