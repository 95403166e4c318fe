#include "serialport.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
}

SerialLink::SerialLink(QObject *parent)
    : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
    m_gather.setSingleShot(true);
    m_gather.setInterval(GatherMs);
    connect(&m_gather, &QTimer::timeout, this, &SerialLink::drain);
}

SerialLink::OpenError SerialLink::open(const QString &devicePath)
{
    close();
    m_devicePath = devicePath;
    m_errorText.clear();

    const QFileInfo info(devicePath);
    if (devicePath.isEmpty() || !info.exists()) {
        m_errorText = systemText(ENOENT);
        return OpenError::NotFound;
    }
    const QString path = info.canonicalFilePath();

    m_port.setPortName(path);
    m_port.setBaudRate(BaudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::TwoStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_port.setReadBufferSize(1);
    if (m_port.open(QIODevice::ReadWrite))
        return OpenError::None;
    return classifyFailure(path);
}

// QSerialPort reports a device held by another program (its lock file, or
// EBUSY from the holder's exclusive mode) and a device we may not open alike,
// as PermissionError. access(2) tells them apart: if our own permissions
// allow reading and writing, the refusal came from the other holder. For root
// access(2) always succeeds, and root is refused only by a holder anyway.
SerialLink::OpenError SerialLink::classifyFailure(const QString &path)
{
    const QSerialPort::SerialPortError error = m_port.error();
    m_errorText = m_port.errorString();
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return OpenError::NotFound;
    case QSerialPort::PermissionError: {
        if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0) {
            const int why = errno;
            m_errorText = systemText(why);
            return why == ENOENT || why == ENOTDIR ? OpenError::NotFound : OpenError::PermissionDenied;
        }
        m_errorText = systemText(EBUSY);
        return OpenError::InUse;
    }
    default:
        return OpenError::Other;
    }
}

void SerialLink::close()
{
    m_lossPending = false;
    m_gather.stop();
    if (m_port.isOpen())
        m_port.close();
}

bool SerialLink::isOpen() const
{
    return m_port.isOpen();
}

// At 2400 baud characters arrive one by one, a few milliseconds apart. The
// one-byte read buffer makes the port stop watching the line after the first
// character of a burst; the rest is gathered a moment later in one read, so a
// reply costs a few wake-ups instead of one per character.
void SerialLink::onReadyRead()
{
    if (!m_draining && !m_gather.isActive())
        m_gather.start();
}

void SerialLink::drain()
{
    if (!m_port.isOpen())
        return;
    m_draining = true;
    m_port.setReadBufferSize(0);
    m_port.waitForReadyRead(0); // takes everything the system holds now
    if (m_port.error() == QSerialPort::TimeoutError)
        m_port.clearError(); // nothing more was waiting
    const QByteArray bytes = m_port.readAll();
    if (m_port.isOpen())
        m_port.setReadBufferSize(1);
    m_draining = false;
    if (!bytes.isEmpty())
        emit dataReceived(bytes);
}

// A vanished device shows as ResourceError, or (a hung-up terminal whose
// reads return nothing) as ReadError that repeats on every notification.
void SerialLink::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!m_port.isOpen() || m_lossPending)
        return;
    m_lossPending = true;
    // A failed read leaves no error number of its own: the text Qt shows
    // for it would describe some earlier call.
    const QString cause = error == QSerialPort::ReadError ? tr("the device hung up")
                                                          : m_port.errorString();
    const QString reason = tr("The connection through %1 was lost: %2").arg(m_devicePath, cause);
    QMetaObject::invokeMethod(this, [this, reason] { finishLoss(reason); }, Qt::QueuedConnection);
}

void SerialLink::finishLoss(const QString &reason)
{
    if (!m_lossPending)
        return;
    m_lossPending = false;
    m_errorText = reason;
    m_port.close();
    emit portLost(reason);
}
