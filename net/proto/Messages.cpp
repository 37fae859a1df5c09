/*
 * Moves text between fixed-size character fields and frame payloads, and checks a payload by
 * decoding it as the message that its frame type maps to.
 */
#include "Linkhaven25/Messages.h"

#include "Linkhaven25/Frames.h"

#include "platform/Dbcs.h"

#include <cstring>

namespace Wirefold2::wire {

void CopyText(char *dst, std::size_t dstSize, std::string_view src)
{
    if (dstSize == 0)
        return;
    if (const auto z = src.find('\0'); z != std::string_view::npos)
        src = src.substr(0, z);
    const std::size_t n = platform::CutBytes(src, dstSize - 1);
    std::memcpy(dst, src.data(), n);
    // Clears the whole rest of the field, so it ends in a zero and no bytes of an earlier, longer
    // text remain.
    std::memset(dst + n, 0, dstSize - n);
}

void PutText(Writer &w, const char *field, std::size_t size)
{
    w.Str(std::string_view(field, strnlen(field, size)), size - 1);
}

void GetText(Reader &r, char *field, std::size_t size) { CopyText(field, size, r.Str(size - 1)); }

bool ValidatePayload(std::uint16_t type, const Payload &p, const char *&why)
{
    bool ok = false;
    if (!Frames::Visit(type, [&](auto route) { ok = typename decltype(route)::Message{}.Decode(p, why); })) {
        // Visit found no route for the type, so Decode never ran and the reason has to be set
        // here.
        why = "unknown frame type";
        return false;
    }
    return ok;
}

}  // namespace Wirefold2::wire
