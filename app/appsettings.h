#pragma once

#include <QString>

class QSettings;

/// The per-user settings file: $XDG_CONFIG_HOME/TarvekServo/TarvekServo.conf,
/// INI format, every value stored as text.
namespace AppSettings {

QString filePath();

/// Window placement and the port number, group [Settings].
inline constexpr char Group[] = "Settings";
inline constexpr char MainLeft[] = "Settings/MainLeft";
inline constexpr char MainTop[] = "Settings/MainTop";
inline constexpr char MainWidth[] = "Settings/MainWidth";
inline constexpr char MainHeight[] = "Settings/MainHeight";
inline constexpr char CommPort[] = "Settings/CommPort";
/// A system information viewer to start from the About window.
inline constexpr char SystemInfoViewer[] = "Settings/SystemInfoViewer";
/// The maker's web site, named in the troubleshooting texts.
inline constexpr char WebSite[] = "Settings/WebSite";
inline constexpr char DefaultWebSite[] = "www.tarvek.com";

/// A stored number, or fallback when the key is missing or not a number.
double number(const QSettings &settings, const char *key, double fallback);

} // namespace AppSettings
