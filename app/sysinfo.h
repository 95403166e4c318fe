#pragma once

#include <QString>
#include <QStringList>

/// Finds a system information viewer on this desktop: the program named in the
/// settings if it exists, otherwise the first of the well-known viewers found
/// on the PATH. Empty when there is none.
namespace SystemInfo {

QStringList knownViewers();
QString findViewer(const QString &configured);

/// Starts the viewer detached, without a shell; false when it cannot start.
bool start(const QString &program);

} // namespace SystemInfo
