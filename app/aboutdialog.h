/*
 * Declares the About dialog. Its labels and buttons are public so callers can reach them, while
 * the System Info handler and the borrowed Prompts and QSettings stay private.
 */
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class Prompts;
class QSettings;

/// "About TarvekServo": title, version, description and the system
/// information viewer.
class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    AboutDialog(const QString &version, Prompts &prompts, QSettings &settings, QWidget *parent = nullptr);

    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;

private:
    void startSystemInfo();

    Prompts &m_prompts;
    QSettings &m_settings;
};
