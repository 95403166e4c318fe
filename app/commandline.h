#pragma once

#include <QStringList>

/// Setup mode needs the single argument "setup", exactly as written: other
/// case, a leading blank or a further argument leave it off.
inline bool setupRequested(const QStringList &arguments)
{
    return arguments.mid(1).join(QLatin1Char(' ')) == QLatin1String("setup");
}
