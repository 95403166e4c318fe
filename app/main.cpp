#include "appsettings.h"
#include "artwork.h"
#include "commandline.h"
#include "mainwindow.h"
#include "splashwindow.h"

#include <QApplication>
#include <QSettings>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarvekServo"));
    QApplication::setApplicationVersion(MainWindow::AppVersion);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(Artwork::applicationIcon());
    QApplication::setQuitOnLastWindowClosed(false);
    // The window's fixed layout is drawn for a small dialog font.
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);

    QSettings settings(AppSettings::filePath(), QSettings::IniFormat);

    SplashWindow splash;
    splash.show();
    splash.repaint();

    MainWindow window(settings);
    const bool loaded = window.load(setupRequested(QApplication::arguments()));
    splash.close();
    if (!loaded)
        return 0;
    window.show();
    return QApplication::exec();
}
