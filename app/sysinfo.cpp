/*
 * Finds an executable for a system information viewer, either the configured program or the first
 * well-known viewer on the PATH, and starts it detached.
 */
#include "sysinfo.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace SystemInfo {

QStringList knownViewers()
{
    return {QStringLiteral("hardinfo2"), QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"),
            QStringLiteral("gnome-system-monitor"), QStringLiteral("lshw-gtk")};
}

QString findViewer(const QString &configured)
{
    const QString wanted = configured.trimmed();
    if (!wanted.isEmpty()) {
        const QFileInfo info(wanted);
        // An absolute path is only checked, never searched; a missing or non-executable file gives
        // an empty string.
        if (info.isAbsolute())
            return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
        return QStandardPaths::findExecutable(wanted);
    }
    // List order sets the preference: hardinfo2 wins over hardinfo when both exist.
    for (const QString &name : knownViewers()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool start(const QString &program)
{
    // An empty path is refused before any start is attempted.
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

} // namespace SystemInfo
