#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

/// Cuts reply frames out of the received byte stream: ">", two characters the
/// tool ignores, the payload, a carriage return. Bytes in, payloads out; it
/// never sees the port.
class ReplyFramer : public QObject
{
    Q_OBJECT
public:
    /// Unterminated text kept at most, so a device that never ends a frame
    /// cannot grow the buffer without bound.
    static constexpr int MaxPending = 1024;

    using QObject::QObject;

    int pendingSize() const { return m_buffer.size(); }
    void clear() { m_buffer.clear(); }

public slots:
    /// Appends received bytes and emits every frame they complete, in order.
    void feed(const QByteArray &bytes);

signals:
    void frameReceived(const QString &payload);

private:
    QByteArray m_buffer;
};
