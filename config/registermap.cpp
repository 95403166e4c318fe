/*
 * Reads one register as two hex digits; address 0x04 starts at position 10.
 */
#include "registermap.h"

#include "hexcodec.h"

namespace Reg {

int fromConfigReply(QStringView payload, int address, bool *ok)
{
    return Wire::HexToNumber(Wire::field(payload, replyPosition(address), 2), ok);
}

} // namespace Reg
