/*
 * Reads control lines from a descriptor without ever blocking the event loop, either one handed
 * over by watch (standard input) or a named pipe that openFifo finds or creates and then owns.
 * Both set up a QSocketNotifier that calls onReadable, which splits the incoming bytes into lines,
 * drops carriage returns, blank lines and over-long lines, and emits lineRead for each remaining
 * line. A read that returns end of input or an error emits closed. release undoes any earlier
 * setup and runs first in each setup method, so a second call replaces the first source.
 */
#include "linereader.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LineReader::LineReader(QObject *parent)
    : QObject(parent)
{
}

LineReader::~LineReader()
{
    release();
}

void LineReader::release()
{
    // The notifier goes before the descriptor is closed, so it never watches a closed descriptor.
    delete m_notifier;
    m_notifier = nullptr;
    // Only openFifo sets m_ownsFd, so a descriptor given to watch stays open.
    if (m_ownsFd && m_fd >= 0)
        ::close(m_fd);
    if (m_keepAlive >= 0)
        ::close(m_keepAlive);
    m_fd = -1;
    m_keepAlive = -1;
    m_ownsFd = false;
    if (!m_createdFifo.isEmpty())
        QFile::remove(m_createdFifo);
    m_createdFifo.clear();
}

void LineReader::watch(int fd)
{
    release();
    m_fd = fd;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LineReader::onReadable);
}

bool LineReader::openFifo(const QString &path, QString *error)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // An existing path must already be a named pipe; anything else is refused rather than
    // replaced.
    if (::stat(name.constData(), &info) == 0) {
        if (!S_ISFIFO(info.st_mode)) {
            *error = QStringLiteral("%1 exists and is not a named pipe").arg(path);
            return false;
        }
    } else {
        if (::mkfifo(name.constData(), 0600) != 0) {
            *error = QStringLiteral("cannot create the named pipe %1: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        m_createdFifo = path;
    }
    // The read end is opened first and non-blocking, so it does not wait for a writer; after that,
    // the non-blocking write-only open finds a reader and can succeed.
    m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd >= 0)
        m_keepAlive = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0 || m_keepAlive < 0) {
        *error = QStringLiteral("cannot open the named pipe %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        m_ownsFd = true;
        release();
        return false;
    }
    m_ownsFd = true;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LineReader::onReadable);
    return true;
}

void LineReader::onReadable()
{
    // One read per notification: standard input stays in blocking mode (it is
    // shared with the shell), and the notifier says data is there.
    char buffer[1024];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        m_notifier->setEnabled(false);
        emit closed();
        return;
    }
    for (ssize_t i = 0; i < n; ++i) {
        const char c = buffer[i];
        if (c == '\r')
            continue;
        if (c != '\n') {
            if (!m_discarding)
                m_pending.append(c);
            // At 4097 pending bytes the line is cleared, and the rest of it up to the next newline
            // is skipped.
            if (m_pending.size() > MaxLineLength) {
                m_pending.clear();
                m_discarding = true;
            }
            continue;
        }
        if (!m_discarding && !m_pending.trimmed().isEmpty())
            emit lineRead(QString::fromUtf8(m_pending).trimmed());
        m_pending.clear();
        m_discarding = false;
    }
}
