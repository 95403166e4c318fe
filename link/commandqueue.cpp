/*
 * Keeps command lines first in, first out in a string list. putBack prepends a line, so the
 * interrupted line leaves before older waiting ones.
 */
#include "commandqueue.h"

void CommandQueue::enqueue(const QString &line)
{
    m_lines.append(line);
}

bool CommandQueue::isEmpty() const
{
    return m_lines.isEmpty();
}

int CommandQueue::size() const
{
    return m_lines.size();
}

QString CommandQueue::takeFirst()
{
    // Checked first because QStringList::takeFirst on an empty list is not allowed.
    if (m_lines.isEmpty())
        return {};
    return m_lines.takeFirst();
}

void CommandQueue::putBack(const QString &line)
{
    m_lines.prepend(line);
}

bool CommandQueue::contains(const QString &line) const
{
    return m_lines.contains(line);
}

QStringList CommandQueue::waiting() const
{
    return m_lines;
}
