#pragma once

#include <QString>

#include <functional>

class Prompts;
class QSettings;
class SerialLink;

/// Opens the stored port and, while it will not open, asks the user for
/// another one: the only recovery from a port that cannot be used.
class PortConnector
{
public:
    PortConnector(SerialLink &link, QSettings &settings, Prompts &prompts);

    /// Opens the port named by the stored "CommPort"; reports a failure in a
    /// box and returns false.
    bool OpenCommPort();

    /// Opens the stored port, asking for another until one opens. Returns
    /// false when the user cancelled the prompt. beforePrompt runs each time
    /// before the prompt is shown (the caller stops polling there).
    bool ConnectPort(const std::function<void()> &beforePrompt);

    /// The port number last applied to the port, 1 before any.
    int currentPort() const { return m_port; }

    /// Called with the port number before each open attempt.
    std::function<void(int port)> onPortChosen;

private:
    SerialLink &m_link;
    QSettings &m_settings;
    Prompts &m_prompts;
    int m_port = 1;
};
