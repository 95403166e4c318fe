#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class CommandQueue;
class QIODevice;

/// Sends the queued command lines to the amplifier, whose receiver is slow:
/// one character per write, a pause after each character and a longer one
/// after each line. The pauses run on a timer, so the event loop (replies,
/// clicks, poll ticks) keeps going while a run is under way.
class Transmitter : public QObject
{
    Q_OBJECT
public:
    /// Least time between two characters, the carriage return included.
    static constexpr int CharacterPauseMs = 10;
    /// Further least time after a line's carriage return (after its own
    /// character pause) before the next line starts.
    static constexpr int LinePauseMs = 300;

    explicit Transmitter(CommandQueue &queue, QObject *parent = nullptr);

    /// The device written to; nullptr for none. Changing it stops a running
    /// run as abort() does.
    void setDevice(QIODevice *device);
    QIODevice *device() const { return m_device; }

    /// A run starts only when this returns true (the program: no framed
    /// replies wait to be decoded). Lines queued during a run still go out.
    void setStartGate(std::function<bool()> canStart);

    /// Starts a run when none is running, lines wait, the device is open and
    /// the gate allows. Returns true while a run is active. A call during a
    /// run returns at once: the running run sends whatever is queued meanwhile.
    /// The first character waits for what is left of the previous run's pause.
    bool TransmitQueue();

    bool isRunning() const { return m_running; }

    /// Stops the run; a line cut off in the middle goes back to the head of
    /// the queue, to be sent whole by the next run.
    void abort();

    /// Why a line cannot be sent, or an empty string when it can: longer than
    /// Command::MaxLineLength, a character that is not one byte, or a line end
    /// inside the line (which would reach the amplifier as two lines without
    /// the pause between them).
    static QString refusalReason(const QString &line);

signals:
    void lineStarted(const QString &line);
    /// Once for every character handed to the device, carriage return included.
    void characterWritten();
    /// The run has ended with the queue empty.
    void finished();
    /// The run stopped on a write error or a closed or vanished device; the
    /// interrupted line is back at the head of the queue. Delivered from the
    /// event loop, after the run has already stopped.
    void writeFailed(const QString &reason);
    /// A line that cannot be sent was taken from the queue and dropped; the
    /// run goes on with the next line.
    void lineRefused(const QString &line, const QString &reason);

private:
    void step();
    void writeNextCharacter();
    bool writeByte(char byte, QString *error);
    void onTimeout();
    void onSerialError(int error);
    void fail(const QString &reason);
    void stopRun();
    bool deviceReady() const;
    qint64 remainingPauseMs() const;

    CommandQueue &m_queue;
    QPointer<QIODevice> m_device;
    QMetaObject::Connection m_closeConnection;
    QMetaObject::Connection m_destroyedConnection;
    QMetaObject::Connection m_errorConnection;
    std::function<bool()> m_canStart;

    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_pauseMs = 0;

    /// The line going out and its bytes with the carriage return; m_inLine
    /// says a line is partly sent and must be put back if the run stops.
    QString m_line;
    QByteArray m_bytes;
    int m_next = 0;
    bool m_inLine = false;
    /// Guards against nested runs and tells a write that reported an error
    /// through a signal that the run has already been stopped.
    bool m_running = false;
};
