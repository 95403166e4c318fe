#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QTimer>

class Amplifier;
class QSocketNotifier;

/// Puts an Amplifier on a pseudo-terminal: the tool (or a terminal program)
/// opens the slave device like a serial port, and every line it sends is
/// answered from the master side. It also carries the line faults a trainer
/// can switch on: silence, corrupted characters, 2400-baud pacing, a dropped
/// line.
class PtyServer : public QObject
{
    Q_OBJECT
public:
    /// One character of 2400 baud 8N2: a start bit, 8 data bits, 2 stop bits.
    static constexpr qint64 CharacterNs = 11LL * 1000000000LL / 2400;
    /// Replies waiting to go out at most; a client that never reads cannot
    /// make the simulator grow without bound.
    static constexpr int MaxPendingOutput = 16384;

    explicit PtyServer(Amplifier *amplifier, QObject *parent = nullptr);
    ~PtyServer() override;

    bool open(QString *error);
    bool isOpen() const { return m_master >= 0; }
    QString devicePath() const { return m_device; }

    /// Keeps a symbolic link at path that points at the current device, also
    /// across a dropped line. An existing file that is not a symbolic link is
    /// never replaced.
    bool setLinkPath(const QString &path, QString *error);
    QString linkPath() const { return m_link; }

    void setSilent(bool silent) { m_silent = silent; }
    bool silent() const { return m_silent; }
    /// The share (0 to 1) of reply characters replaced by another character.
    void setCorruption(double fraction) { m_corruption = qBound(0.0, fraction, 1.0); }
    double corruption() const { return m_corruption; }
    void setSeed(quint32 seed) { m_random.seed(seed); }
    /// Sends replies no faster than a 2400 baud 8N2 line would.
    void setPacing(bool on);
    bool pacing() const { return m_pacing; }

    /// Closes the pseudo-terminal, as if the cable had been pulled, and opens a
    /// new one after ms milliseconds (the device name may change; the link
    /// follows it).
    void dropLine(int ms);
    bool dropped() const { return m_restore.isActive(); }

    /// Feeds received characters as if they had come from the line: the
    /// carriage return ends a line, a line feed is ignored, "~" is the setup
    /// attention character and never part of a line.
    void receive(const QByteArray &bytes);

signals:
    void exchanged(const QByteArray &line, const QByteArray &reply);
    void deviceChanged(const QString &path);
    void lineDropped();
    void problem(const QString &text);

private:
    void closeLine();
    void onReadable();
    void queueReply(QByteArray reply);
    void flush();
    void writeOut(int count);
    bool updateLink(QString *error);
    void removeLink();

    Amplifier *m_amplifier = nullptr;
    int m_master = -1;
    /// Held open so that the master never sees a hang-up while no client has
    /// the device open, and a client can close and reopen it at will.
    int m_slave = -1;
    QString m_device;
    QString m_link;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_line;
    QByteArray m_output;
    bool m_silent = false;
    double m_corruption = 0.0;
    bool m_pacing = false;
    bool m_overflowReported = false;
    QRandomGenerator m_random{1};
    QTimer m_paceTimer;
    QElapsedTimer m_paceClock;
    qint64 m_nextCharacterAt = 0;
    QTimer m_restore;
};
