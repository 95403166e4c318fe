#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

/// Control lines from standard input or from a named pipe, read as they come
/// without ever blocking the event loop.
class LineReader : public QObject
{
    Q_OBJECT
public:
    /// Longer lines are dropped whole, so a stray binary stream cannot grow
    /// the buffer without bound.
    static constexpr int MaxLineLength = 4096;

    explicit LineReader(QObject *parent = nullptr);
    ~LineReader() override;

    /// Reads from an open descriptor the reader does not own (standard input).
    void watch(int fd);

    /// Creates the named pipe at path (or uses the one there) and reads every
    /// line any writer puts into it; the pipe is removed again when the reader
    /// goes, if the reader made it.
    bool openFifo(const QString &path, QString *error);

signals:
    void lineRead(const QString &line);
    /// Standard input reached its end; a pipe never does.
    void closed();

private:
    void onReadable();
    void release();

    int m_fd = -1;
    bool m_ownsFd = false;
    /// A writer of our own on the pipe, so it never reports an end when the
    /// last outside writer closes it (which would wake the loop endlessly).
    int m_keepAlive = -1;
    QString m_createdFifo;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
    bool m_discarding = false;
};
