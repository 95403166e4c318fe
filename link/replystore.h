#pragma once

#include <QString>
#include <QStringList>

/// The framed replies waiting for the next decoding pass, in arrival order.
class ReplyStore
{
public:
    /// Replies kept at most between two passes; beyond it the oldest go, so a
    /// pass always sees the newest ones in order.
    static constexpr int Capacity = 63;

    void append(const QString &payload);
    int count() const;
    bool isEmpty() const;

    /// Hands every stored reply to a decoding pass and empties the store; a
    /// reply that arrives during the pass is kept for the next one.
    QStringList takeAll();

private:
    QStringList m_replies;
};
