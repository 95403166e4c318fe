/*
 * Holds up to Capacity replies in arrival order, dropping the oldest when full; takeAll hands them
 * over and empties the store.
 */
#include "replystore.h"

#include <utility>

void ReplyStore::append(const QString &payload)
{
    if (m_replies.size() >= Capacity)
        m_replies.removeFirst();
    m_replies.append(payload);
}

int ReplyStore::count() const
{
    return m_replies.size();
}

bool ReplyStore::isEmpty() const
{
    return m_replies.isEmpty();
}

QStringList ReplyStore::takeAll()
{
    return std::exchange(m_replies, {});
}
