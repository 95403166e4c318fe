#pragma once

#include <QString>
#include <QStringList>

/// The outgoing command lines, oldest first, each without its line end. It
/// grows as needed, so no number of waiting lines can make it look empty or
/// lose one.
class CommandQueue
{
public:
    void enqueue(const QString &line);
    bool isEmpty() const;
    int size() const;

    /// Removes and returns the oldest line; an empty queue gives a null string.
    QString takeFirst();

    /// Returns a line whose transmission was interrupted to the head of the
    /// queue, so it goes out next and nothing is lost.
    void putBack(const QString &line);

    /// True when an identical line waits unsent, so that a periodic request
    /// need not be queued twice.
    bool contains(const QString &line) const;

    QStringList waiting() const;

private:
    QStringList m_lines;
};
