#include "transmitter.h"

#include "commandqueue.h"
#include "commands.h"

#include <QIODevice>
#include <QSerialPort>

#include <utility>

namespace {
constexpr char CarriageReturn = '\r';
}

Transmitter::Transmitter(CommandQueue &queue, QObject *parent)
    : QObject(parent)
    , m_queue(queue)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Transmitter::onTimeout);
}

void Transmitter::setDevice(QIODevice *device)
{
    if (device == m_device)
        return;
    abort();
    disconnect(m_closeConnection);
    disconnect(m_destroyedConnection);
    disconnect(m_errorConnection);
    m_device = device;
    if (!device)
        return;
    m_closeConnection = connect(device, &QIODevice::aboutToClose, this,
                                [this] { fail(tr("The port was closed.")); });
    m_destroyedConnection = connect(device, &QObject::destroyed, this,
                                    [this] { fail(tr("The port no longer exists.")); });
    if (auto *serial = qobject_cast<QSerialPort *>(device)) {
        m_errorConnection = connect(serial, &QSerialPort::errorOccurred, this,
                                    [this](QSerialPort::SerialPortError error) { onSerialError(error); });
    }
}

void Transmitter::setStartGate(std::function<bool()> canStart)
{
    m_canStart = std::move(canStart);
}

bool Transmitter::TransmitQueue()
{
    if (m_running)
        return true;
    if (m_queue.isEmpty() || !deviceReady())
        return false;
    if (m_canStart && !m_canStart())
        return false;
    m_running = true;
    if (const qint64 left = remainingPauseMs(); left > 0)
        m_timer.start(int(left));
    else
        step();
    return m_running;
}

void Transmitter::abort()
{
    if (m_running)
        stopRun();
}

QString Transmitter::refusalReason(const QString &line)
{
    if (line.size() > Command::MaxLineLength)
        return tr("The line is longer than %1 characters.").arg(Command::MaxLineLength);
    for (const QChar c : line) {
        if (c.unicode() > 0xFF)
            return tr("The line holds the character \"%1\", which cannot be sent.").arg(c);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return tr("The line holds a line end.");
    }
    return {};
}

// Starts the next line when the previous one is done, then writes one
// character; a handler of any signal emitted here may stop the run.
void Transmitter::step()
{
    while (m_running && !m_inLine) {
        if (m_queue.isEmpty()) {
            m_running = false;
            emit finished();
            return;
        }
        const QString line = m_queue.takeFirst();
        const QString reason = refusalReason(line);
        if (!reason.isEmpty()) {
            emit lineRefused(line, reason);
            continue;
        }
        m_line = line;
        m_bytes = line.toLatin1();
        m_bytes.append(CarriageReturn);
        m_next = 0;
        m_inLine = true;
        emit lineStarted(line);
    }
    if (m_running)
        writeNextCharacter();
}

void Transmitter::writeNextCharacter()
{
    if (!deviceReady()) {
        fail(tr("The port is not open."));
        return;
    }
    QString error;
    const bool written = writeByte(m_bytes.at(m_next), &error);
    if (!m_running)
        return;
    if (!written) {
        fail(error);
        return;
    }
    ++m_next;
    const bool lineDone = m_next == m_bytes.size();
    if (lineDone) {
        m_inLine = false;
        m_line.clear();
        m_bytes.clear();
    }
    m_pauseMs = lineDone ? CharacterPauseMs + LinePauseMs : CharacterPauseMs;
    m_clock.start();
    m_timer.start(m_pauseMs);
    emit characterWritten();
}

// A serial port buffers inside Qt until the event loop runs; flushing hands
// the character to the system at once, so the pause is measured from the
// moment it really leaves, and a dead port shows up now rather than later.
bool Transmitter::writeByte(char byte, QString *error)
{
    if (m_device->write(&byte, 1) != 1) {
        *error = m_device->errorString();
        return false;
    }
    auto *serial = qobject_cast<QSerialPort *>(m_device.data());
    if (serial && !serial->flush()) {
        *error = serial->errorString();
        return false;
    }
    return true;
}

// QElapsedTimer is monotonic, so a clock change cannot stretch or cut a
// pause; a timer that fires early is armed again for the rest.
void Transmitter::onTimeout()
{
    if (!m_running)
        return;
    const qint64 left = remainingPauseMs();
    if (left > 0) {
        m_timer.start(int(left));
        return;
    }
    step();
}

void Transmitter::onSerialError(int error)
{
    if (error == QSerialPort::WriteError || error == QSerialPort::ResourceError) {
        auto *serial = qobject_cast<QSerialPort *>(m_device.data());
        fail(serial ? serial->errorString() : tr("The port reported an error."));
    }
}

// The run stops at once; the report waits for the event loop, because the
// fault is noticed inside the port's own close or error notification, where
// a handler that closes or reopens the port must not run.
void Transmitter::fail(const QString &reason)
{
    if (!m_running)
        return;
    stopRun();
    QMetaObject::invokeMethod(this, [this, reason] { emit writeFailed(reason); }, Qt::QueuedConnection);
}

void Transmitter::stopRun()
{
    m_timer.stop();
    if (m_inLine)
        m_queue.putBack(m_line);
    m_inLine = false;
    m_line.clear();
    m_bytes.clear();
    m_next = 0;
    m_running = false;
}

// The pause after the last character written, even by a run that was
// stopped since, so that a new run cannot start too close behind it.
qint64 Transmitter::remainingPauseMs() const
{
    return m_clock.isValid() ? m_pauseMs - m_clock.elapsed() : 0;
}

bool Transmitter::deviceReady() const
{
    return m_device && m_device->isOpen() && m_device->isWritable();
}
