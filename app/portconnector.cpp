/*
 * Opens the amplifier's serial link on the port number stored under the CommPort setting and,
 * while that fails, asks the user for port 1 or 2 until a port opens or the prompt is cancelled.
 * OpenCommPort reads the setting, opens the device path derived from it and reports any failure
 * through Prompts. ConnectPort loops over it and writes each accepted answer back to the settings,
 * so the next OpenCommPort picks that answer up.
 */
#include "portconnector.h"

#include "appsettings.h"
#include "portmap.h"
#include "prompts.h"
#include "serialport.h"

#include <QCoreApplication>
#include <QSettings>

namespace {
// Gives every string in this file the one translation context "PortConnector".
QString tr(const char *text)
{
    return QCoreApplication::translate("PortConnector", text);
}
}

PortConnector::PortConnector(SerialLink &link, QSettings &settings, Prompts &prompts)
    : m_link(link), m_settings(settings), m_prompts(prompts)
{
}

bool PortConnector::OpenCommPort()
{
    const QVariant stored = m_settings.value(QLatin1String(AppSettings::CommPort), QStringLiteral("1"));
    bool isNumber = false;
    // A stored value that is not a positive whole number skips the open and leaves the error at
    // Other, so the box calls m_port "not supported"; m_port is then still the last port applied,
    // or 1 before any.
    const int port = stored.toString().trimmed().toInt(&isNumber);

    SerialLink::OpenError error = SerialLink::OpenError::Other;
    if (isNumber && port > 0) {
        m_port = port;
        if (onPortChosen)
            onPortChosen(m_port);
        // The link is closed before each attempt, so a retry always starts from a closed link.
        m_link.close();
        error = m_link.open(devicePathFor(m_settings, m_port));
        if (error == SerialLink::OpenError::None)
            return true;
    }

    QString text = tr("The communication port, COM ") + QString::number(m_port);
    if (error == SerialLink::OpenError::InUse) {
        text += tr(" is already in use.");
    } else {
        text += tr(" is not supported.");
        if (error == SerialLink::OpenError::PermissionDenied)
            text += QLatin1Char('\n')
                + tr("You have no permission to use %1. Ask your administrator to add your user "
                     "to the \"dialout\" group, then log in again.")
                      .arg(devicePathFor(m_settings, m_port));
    }
    m_prompts.message(QString(), text);
    return false;
}

bool PortConnector::ConnectPort(const std::function<void()> &beforePrompt)
{
    while (!OpenCommPort()) {
        if (beforePrompt)
            beforePrompt();
        for (;;) {
            QString answer;
            // The default answer is the other of the two accepted ports: 2 after a failure on 1,
            // otherwise 1.
            const QString offer = m_port == 1 ? QStringLiteral("2") : QStringLiteral("1");
            if (!m_prompts.askText(tr("Comm Port Entry"), tr("Enter an alternative Communication Port Number"),
                                   offer, &answer)
                || answer.isEmpty())
                return false;
            // Any answer other than "1" or "2" shows the prompt again. The accepted answer is
            // synced to storage before the outer loop retries the open.
            if (answer == QLatin1String("1") || answer == QLatin1String("2")) {
                m_settings.setValue(QLatin1String(AppSettings::CommPort), answer);
                m_settings.sync();
                break;
            }
        }
    }
    return true;
}
