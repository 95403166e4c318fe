/*
 * Counts characters sent without a framed reply, escalating from stopped to error. While muted or
 * after an error the count does not change, until a reply or errorBoxClosed resets it.
 */
#include "linksupervisor.h"

void LinkSupervisor::setMuted(bool muted)
{
    m_muted = muted;
}

void LinkSupervisor::characterSent()
{
    if (m_muted || m_errorPending)
        return;
    ++m_noReplyCount;
    if (m_noReplyCount <= StoppedThreshold)
        return;
    // This fires on every character from the 11th unanswered one on, not only once.
    emit linkStopped();
    // The 101st unanswered character raises the error once; m_errorPending then blocks all further
    // counting.
    if (m_noReplyCount > ErrorThreshold) {
        m_errorPending = true;
        emit communicationErrorDue();
    }
}

void LinkSupervisor::replyFramed()
{
    m_noReplyCount = 0;
}

void LinkSupervisor::errorBoxClosed()
{
    m_errorPending = false;
    m_noReplyCount = 0;
}
