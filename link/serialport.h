#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

/// The one serial port to the amplifier: opened by device path at the
/// amplifier's line settings, it hands on every received byte and reports a
/// port that goes away (an unplugged USB adapter) once, closing it.
class SerialLink : public QObject
{
    Q_OBJECT
public:
    enum class OpenError { None, InUse, PermissionDenied, NotFound, Other };
    Q_ENUM(OpenError)

    static constexpr qint32 BaudRate = 2400;
    /// How long the characters of a burst are gathered before they are read.
    static constexpr int GatherMs = 40;

    explicit SerialLink(QObject *parent = nullptr);

    /// Opens the device at 2400 baud, 8 data bits, no parity, 2 stop bits, no
    /// flow control; a port already open is closed first. Symbolic links
    /// (/dev/serial/by-id/...) are resolved first, so every name of one device
    /// shares one lock and a second program cannot open it under another name.
    OpenError open(const QString &devicePath);

    /// The system's explanation of the last failure (open or loss).
    QString errorText() const { return m_errorText; }

    /// The path given to the last open().
    QString devicePath() const { return m_devicePath; }

    void close();
    bool isOpen() const;

    /// For the transmitter, which writes to it, and for the procedures that
    /// write attention characters straight to the port.
    QSerialPort *port() { return &m_port; }

signals:
    /// Everything that was waiting, in arrival order.
    void dataReceived(const QByteArray &bytes);
    /// The open port stopped working and has been closed; once per loss.
    void portLost(const QString &reason);

private:
    void onReadyRead();
    void drain();
    void onError(QSerialPort::SerialPortError error);
    void finishLoss(const QString &reason);
    OpenError classifyFailure(const QString &path);

    QSerialPort m_port{this};
    QString m_devicePath;
    QString m_errorText;
    QTimer m_gather;
    bool m_draining = false; ///< drain() reads synchronously; its own readyRead is not a new burst
    /// Set between noticing a lost port and closing it: the close waits for
    /// the event loop, because Qt reports the loss from inside its own
    /// notifier, and the repeated error reports meanwhile must not be counted
    /// as further losses.
    bool m_lossPending = false;
};
