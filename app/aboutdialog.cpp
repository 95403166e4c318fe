/*
 * Builds the fixed-size About window from absolute positions given through Twips. It shows the
 * application icon and name, the version passed in, a description, an etched divider and a safety
 * notice. OK accepts the dialog. System Info looks up a configured viewer in the settings and
 * starts it through SystemInfo, and reports through Prompts when that fails. The dialog keeps
 * references to the Prompts and QSettings it is given, so both must outlive it.
 */
#include "aboutdialog.h"

#include "appsettings.h"
#include "prompts.h"
#include "sysinfo.h"
#include "twips.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStyle>

AboutDialog::AboutDialog(const QString &version, Prompts &prompts, QSettings &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_prompts(prompts),
      m_settings(settings)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About TarvekServo"));
    setFixedSize(Twips::toPixels(5865), Twips::toPixels(3630));

    auto *picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setGeometry(Twips::rect(240, 240, 540, 540));
    // The geometry is set first so the icon is rendered at the label's final size.
    picIcon->setPixmap(QApplication::windowIcon().pixmap(picIcon->size()));

    lblTitle = new QLabel(QApplication::applicationName(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    // The title is 1.6 times the label's font; with the 8-point font of applyAppStyle that is 12.8
    // points.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setGeometry(Twips::rect(1050, 240, 4500, 480));

    auto *versionCaption = new QLabel(tr("Version"), this);
    versionCaption->setGeometry(Twips::rect(1050, 780, 800, 285));
    lblVersion = new QLabel(version, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(Twips::rect(1850, 780, 2000, 285));

    auto *lblDescription = new QLabel(tr("Configuration and Monitoring Application for the M45 Servo Amplifier"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setGeometry(Twips::rect(1050, 1125, 4500, 700));

    // The etched rule above the bottom area.
    auto *grey = new QFrame(this);
    grey->setGeometry(Twips::rect(90, 2430, 5685, 15));
    grey->setStyleSheet(QStringLiteral("background: #808080;"));
    // The white strip starts where the grey one ends, which gives a sunken line.
    auto *white = new QFrame(this);
    white->setGeometry(Twips::rect(90, 2445, 5685, 30));
    white->setStyleSheet(QStringLiteral("background: #ffffff;"));

    auto *lblDisclaimer = new QLabel(
        tr("Warning: changing the amplifier's configuration moves the actuator and the valve it drives. "
           "Make sure the process is safe before you change a setting."),
        this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    QFont small = lblDisclaimer->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblDisclaimer->setFont(small);
    lblDisclaimer->setGeometry(Twips::rect(240, 2580, 3840, 900));

    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Twips::rect(4245, 2625, 1467, 345));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    cmdSysInfo = new QPushButton(tr("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(Twips::rect(4260, 3075, 1452, 345));
    connect(cmdSysInfo, &QPushButton::clicked, this, &AboutDialog::startSystemInfo);
}

void AboutDialog::startSystemInfo()
{
    const QString configured = m_settings.value(QLatin1String(AppSettings::SystemInfoViewer)).toString();
    // start receives whatever findViewer returns for the configured value; a false result shows a
    // message with no title.
    if (!SystemInfo::start(SystemInfo::findViewer(configured)))
        m_prompts.message(QString(), tr("System Information Is Unavailable At This Time"));
}
