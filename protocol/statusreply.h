#pragma once

#include <QStringView>

#include <optional>

/// The numeric fields of a status ("Q") reply, each 0 to 255.
struct StatusReply
{
    int calibrationStatus = 0;
    int faultBits = 0;
    int advisoryBits = 0;
    int positionCount = 0;
    int commandRawCount = 0;
    int commandCount = 0;
    int outputRawCount = 0;
    int switchStatus = 0;
    int controlStatus = 0;
};

/// Reads the fields of a status reply payload (kind letter at position 1; the
/// caller has dispatched on it). A short reply leaves the fields it does not
/// reach at 0 and characters after position 23 are ignored. A field holding a
/// character that is not a hex digit gives no result, so that a reply garbled
/// on the line is skipped instead of being shown as wrong numbers.
std::optional<StatusReply> parseStatusReply(QStringView payload);
