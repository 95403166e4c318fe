/*
 * Reads a status payload through a table pairing each two-digit field position with the
 * StatusReply member it fills, giving up at the first field that holds a non-hex character.
 */
#include "statusreply.h"

#include "hexcodec.h"

namespace {

struct FieldSpec
{
    int position;
    int StatusReply::*member;
};

constexpr FieldSpec statusFields[] = {
    {4, &StatusReply::calibrationStatus},
    {6, &StatusReply::faultBits},
    {8, &StatusReply::advisoryBits},
    {10, &StatusReply::positionCount},
    {12, &StatusReply::commandRawCount},
    {16, &StatusReply::commandCount},
    {18, &StatusReply::outputRawCount},
    {20, &StatusReply::switchStatus},
    {22, &StatusReply::controlStatus},
};

} // namespace

std::optional<StatusReply> parseStatusReply(QStringView payload)
{
    StatusReply reply;
    for (const FieldSpec &spec : statusFields) {
        bool ok = true;
        // A field starting past the end of the payload is empty, which reads as 0 with ok still
        // true.
        reply.*spec.member = Wire::HexToNumber(Wire::field(payload, spec.position, 2), &ok);
        if (!ok)
            return std::nullopt;
    }
    return reply;
}
