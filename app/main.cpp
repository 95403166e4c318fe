/*
 * Starts the application: style, settings file, and a splash shown while the main window loads. It
 * then enters the event loop, or exits with code 0 when load fails.
 */
#include "appsettings.h"
#include "appstyle.h"
#include "commandline.h"
#include "mainwindow.h"
#include "splashwindow.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvekServo"));
    QApplication::setApplicationVersion(MainWindow::AppVersion);
    applyAppStyle();
    QApplication::setQuitOnLastWindowClosed(false);

    QSettings settings(AppSettings::filePath(), QSettings::IniFormat);

    SplashWindow splash;
    splash.show();
    // The event loop is not running yet, so the splash is painted at once, before the blocking
    // load.
    splash.repaint();

    MainWindow window(settings);
    const bool loaded = window.load(setupRequested(QApplication::arguments()));
    splash.close();
    if (!loaded)
        return 0;
    window.show();
    return QApplication::exec();
}
