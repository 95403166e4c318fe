/*
 * Serves an Amplifier on a pseudo-terminal. open creates the master and slave pair, sets the slave
 * to raw 2400 baud 8N2 and watches the master. onReadable and receive collect
 * carriage-return-ended lines for the amplifier and queue its replies, possibly corrupted, in
 * m_output. flush drains m_output either at once or one character time per character, rearming
 * m_paceTimer for paced output or the write notifier when an unpaced write is cut short. dropLine
 * closes everything and removes the link, and m_restore later calls open again, which points the
 * link at the new device.
 */
#include "ptyserver.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "amplifier.h"
#include "commands.h"

namespace {

/// How long a paced line waits for a client that has let the buffer fill.
constexpr qint64 RetryNs = 10 * 1000000LL;

// Reads errno, so it must be called right after the failing system call.
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyServer::PtyServer(Amplifier *amplifier, QObject *parent)
    : QObject(parent)
    , m_amplifier(amplifier)
{
    m_paceTimer.setSingleShot(true);
    m_paceTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_paceTimer, &QTimer::timeout, this, &PtyServer::flush);
    m_paceClock.start();
    m_restore.setSingleShot(true);
    connect(&m_restore, &QTimer::timeout, this, [this] {
        QString why;
        if (!open(&why))
            emit problem(QStringLiteral("could not restore the line: %1").arg(why));
    });
}

PtyServer::~PtyServer()
{
    closeLine();
    removeLink();
}

bool PtyServer::open(QString *error)
{
    // Opening twice is a no-op, so the restore timer and main can both call open.
    if (isOpen())
        return true;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        *error = systemError("posix_openpt");
        return false;
    }
    char name[128] = {};
    // The slave cannot be opened until grantpt and unlockpt succeed; ptsname_r gives its path.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        *error = systemError("pseudo-terminal setup");
        ::close(master);
        return false;
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        *error = systemError("opening the slave device");
        ::close(master);
        return false;
    }
    // Raw 2400 8N2 from the start, so a client that changes nothing (a plain
    // "cat") already sees the line as the amplifier's port would be.
    termios settings{};
    if (::tcgetattr(slave, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::cfsetispeed(&settings, B2400);
        ::cfsetospeed(&settings, B2400);
        // cfmakeraw gives 8 data bits without parity; CSTOPB adds the second stop bit, CLOCAL
        // ignores modem lines and CREAD enables receiving. A failing tcgetattr leaves the settings
        // untouched and unreported.
        settings.c_cflag |= CSTOPB | CLOCAL | CREAD;
        ::tcsetattr(slave, TCSANOW, &settings);
    }

    m_master = master;
    m_slave = slave;
    m_device = QString::fromLocal8Bit(name);
    m_line.clear();
    m_output.clear();
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyServer::onReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // A writable master would fire this notifier constantly, so it is enabled only when an unpaced
    // write is cut short.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyServer::flush);

    QString why;
    // A link that cannot be made is reported, but the line stays open.
    if (!m_link.isEmpty() && !updateLink(&why))
        emit problem(why);
    emit deviceChanged(m_device);
    return true;
}

void PtyServer::closeLine()
{
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = -1;
    m_slave = -1;
    // A pending pace timeout would only find nothing to send, because flush checks m_master and
    // the output is cleared.
    m_paceTimer.stop();
    m_output.clear();
    m_line.clear();
}

bool PtyServer::setLinkPath(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // exists() is false for a dangling link, so isSymLink is also checked; a dangling link is
    // accepted and will be replaced.
    if (info.exists() || info.isSymLink()) {
        if (!info.isSymLink()) {
            *error = QStringLiteral("%1 exists and is not a symbolic link; it is left alone").arg(path);
            return false;
        }
    }
    m_link = path;
    if (isOpen())
        return updateLink(error);
    return true;
}

bool PtyServer::updateLink(QString *error)
{
    // A new link beside the old one, renamed over it: the name never dangles.
    const QString temporary = m_link + QStringLiteral(".new");
    // symlink fails if its name exists, so a leftover link with the .new suffix is removed first;
    // rename then replaces m_link in one step.
    QFile::remove(temporary);
    if (::symlink(QFile::encodeName(m_device).constData(), QFile::encodeName(temporary).constData()) != 0
        || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_link).constData()) != 0) {
        *error = systemError(qPrintable(QStringLiteral("linking %1").arg(m_link)));
        QFile::remove(temporary);
        return false;
    }
    return true;
}

void PtyServer::removeLink()
{
    if (m_link.isEmpty())
        return;
    const QFileInfo info(m_link);
    // The path is removed only while it is still a symbolic link.
    if (info.isSymLink())
        QFile::remove(m_link);
}

void PtyServer::setPacing(bool on)
{
    m_pacing = on;
    // Switching pacing applies to the queued output at once.
    flush();
}

void PtyServer::dropLine(int ms)
{
    closeLine();
    removeLink();
    emit lineDropped();
    // A negative delay counts as 0; the reopen still waits for the event loop.
    m_restore.start(qMax(0, ms));
}

void PtyServer::onReadable()
{
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            receive(QByteArray(buffer, int(n)));
            // Handling a line can close the line (m_master becomes -1); reading stops, since the
            // descriptor is gone.
            if (m_master < 0)
                return;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return;
        // With the slave held open this should not happen; stop listening
        // rather than spin on a notifier that keeps firing.
        if (m_readNotifier)
            m_readNotifier->setEnabled(false);
        emit problem(n < 0 ? systemError("reading the line") : QStringLiteral("the line was closed"));
        return;
    }
}

void PtyServer::receive(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c == Command::Attention) {
            m_amplifier->attention();
        } else if (c == '\n') {
            continue;
        } else if (c == '\r') {
            const QByteArray line = m_line;
            m_line.clear();
            const QByteArray reply = m_amplifier->handleLine(line);
            emit exchanged(line, reply);
            if (!reply.isEmpty() && !m_silent)
                queueReply(reply);
        } else if (m_line.size() <= Command::MaxLineLength) {
            // One character past the limit is kept so the amplifier can tell
            // an over-long line from one that just fits.
            m_line.append(c);
        }
    }
}

void PtyServer::queueReply(QByteArray reply)
{
    if (m_master < 0)
        return;
    // Each character is replaced with probability m_corruption by a different printable ASCII
    // character: bounded(0x5F) gives 0 to 0x5E, so the result is 0x20 to 0x7E, drawn again until
    // it differs.
    if (m_corruption > 0.0) {
        for (char &c : reply) {
            if (m_random.generateDouble() >= m_corruption)
                continue;
            char other = c;
            while (other == c)
                other = char(0x20 + m_random.bounded(0x5F));
            c = other;
        }
    }
    // A reply that would push the queue past MaxPendingOutput is dropped whole. The problem is
    // reported once, and reported again only after a reply has fit once more.
    if (m_output.size() + reply.size() > MaxPendingOutput) {
        if (!m_overflowReported)
            emit problem(QStringLiteral("nobody reads the line; replies are dropped"));
        m_overflowReported = true;
        return;
    }
    m_overflowReported = false;
    m_output += reply;
    flush();
}

void PtyServer::flush()
{
    if (m_master < 0 || m_output.isEmpty()) {
        if (m_writeNotifier)
            m_writeNotifier->setEnabled(false);
        return;
    }
    if (!m_pacing) {
        writeOut(m_output.size());
        return;
    }
    const qint64 now = m_paceClock.nsecsElapsed();
    // After a quiet spell the next character may go at once, but no earlier.
    if (m_nextCharacterAt < now - CharacterNs)
        m_nextCharacterAt = now;
    int due = 0;
    while (m_nextCharacterAt <= now && due < m_output.size()) {
        ++due;
        m_nextCharacterAt += CharacterNs;
    }
    if (due > 0)
        writeOut(due);
    if (!m_output.isEmpty() && m_master >= 0) {
        const qint64 waitNs = qMax<qint64>(0, m_nextCharacterAt - m_paceClock.nsecsElapsed());
        // The wait is rounded up to whole milliseconds so the timer never fires early: 4583333 ns
        // becomes 5 ms.
        m_paceTimer.start(int((waitNs + 999999) / 1000000));
    }
}

void PtyServer::writeOut(int count)
{
    const ssize_t written = ::write(m_master, m_output.constData(), size_t(count));
    if (written > 0)
        m_output.remove(0, int(written));
    // A hard write error throws away all queued output.
    if (written < 0 && errno != EAGAIN && errno != EINTR) {
        emit problem(systemError("writing the line"));
        m_output.clear();
        return;
    }
    // When paced, the next character is put off by RetryNs, and flush then arms the pace timer for
    // that time. When unpaced, the write notifier calls flush once the client reads.
    if (written < count) {
        // The device's buffer is full: wait until the client reads.
        if (m_pacing)
            m_nextCharacterAt = m_paceClock.nsecsElapsed() + RetryNs;
        else if (m_writeNotifier)
            m_writeNotifier->setEnabled(true);
    } else if (m_writeNotifier) {
        m_writeNotifier->setEnabled(false);
    }
}
