#pragma once

#include <QByteArray>
#include <QString>

#include "hexcodec.h"

// Small helpers shared by the simulator tests: they read replies the way the
// tool does, by position, so a test fails when a field moves.
namespace ReplyCheck {

/// The payload of one complete reply frame (">", two characters, payload,
/// carriage return), or a null string when the bytes are not exactly one frame.
inline QString payloadOf(const QByteArray &frame)
{
    if (frame.size() < 4 || frame.at(0) != '>' || !frame.endsWith('\r') || frame.count('\r') != 1
        || frame.count('>') != 1)
        return QString();
    return QString::fromLatin1(frame.mid(3, frame.size() - 4));
}

/// The two-digit hex field at a 1-based payload position.
inline int hexAt(const QString &payload, int position)
{
    return Wire::HexToNumber(Wire::field(payload, position, 2));
}

/// The fields of a status reply.
struct Status
{
    int calibration = 0;
    int faults = 0;
    int advisories = 0;
    int position = 0;
    int commandRaw = 0;
    int command = 0;
    int output = 0;
    int switches = 0;
    int control = 0;

    static Status from(const QString &payload)
    {
        Status s;
        s.calibration = hexAt(payload, 4);
        s.faults = hexAt(payload, 6);
        s.advisories = hexAt(payload, 8);
        s.position = hexAt(payload, 10);
        s.commandRaw = hexAt(payload, 12);
        s.command = hexAt(payload, 16);
        s.output = hexAt(payload, 18);
        s.switches = hexAt(payload, 20);
        s.control = hexAt(payload, 22);
        return s;
    }

    bool calibrating() const { return calibration & 0x01; }
    bool closeLimit() const { return switches & 0x08; }
    bool openLimit() const { return switches & 0x10; }
    bool closeMotor() const { return !(control & 0x04); }
    bool openMotor() const { return !(control & 0x08); }
};

} // namespace ReplyCheck
