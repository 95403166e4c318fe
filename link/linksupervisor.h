#pragma once

#include <QObject>

/// Watches for a silent amplifier: counts the characters sent since the last
/// framed reply and raises the alarm when too many go unanswered.
class LinkSupervisor : public QObject
{
    Q_OBJECT
public:
    /// Above this many unanswered characters the link counts as stopped.
    static constexpr int StoppedThreshold = 10;
    /// Above this many the user is told how to check the connection.
    static constexpr int ErrorThreshold = 100;

    using QObject::QObject;

    /// While muted (setup mode, the communications setup procedure) nothing
    /// is counted, because silence is expected then.
    void setMuted(bool muted);
    bool isMuted() const { return m_muted; }

    int noReplyCount() const { return m_noReplyCount; }

    /// True from communicationErrorDue() until errorBoxClosed(): counting
    /// pauses so that one silence raises one box and the count stays bounded.
    bool isErrorPending() const { return m_errorPending; }

public slots:
    void characterSent();
    void replyFramed();
    void errorBoxClosed();

signals:
    void linkStopped();
    void communicationErrorDue();

private:
    int m_noReplyCount = 0;
    bool m_muted = false;
    bool m_errorPending = false;
};
