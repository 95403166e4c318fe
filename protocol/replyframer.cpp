#include "replyframer.h"

namespace {
constexpr char FrameStart = '>';
constexpr char FrameEnd = '\r';
constexpr int HeaderLength = 3; // ">" and the two characters the tool ignores
}

void ReplyFramer::feed(const QByteArray &bytes)
{
    m_buffer.append(bytes);
    for (;;) {
        const int start = m_buffer.indexOf(FrameStart);
        if (start < 0) {
            // Nothing here can become part of a frame.
            m_buffer.clear();
            return;
        }
        if (start > 0)
            m_buffer.remove(0, start);

        const int end = m_buffer.indexOf(FrameEnd, HeaderLength);
        if (end < 0) {
            if (m_buffer.size() <= MaxPending)
                return;
            // A start that never found its end: give up on it and look for
            // the next one, so that a later frame is still recognised.
            const int next = m_buffer.indexOf(FrameStart, 1);
            if (next < 0) {
                m_buffer.clear();
                return;
            }
            m_buffer.remove(0, next);
            continue;
        }
        const QString payload = QString::fromLatin1(m_buffer.constData() + HeaderLength, end - HeaderLength);
        m_buffer.remove(0, end + 1);
        emit frameReceived(payload);
    }
}
