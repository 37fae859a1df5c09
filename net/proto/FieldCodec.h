// Field helpers shared by the message encoders and decoders of this folder.
#pragma once

#include "Linkhaven25/Messages.h"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace Wirefold2::wire::fields {

// Ends a decode: reports why it failed, if it did, and whether the payload
// was read completely.
inline bool Finish(Reader &r, const char *&why)
{
    why = r.Fail();
    return r.Done();
}

// A fixed zero-terminated text field of a record: written up to its first
// zero byte, read back cut to fit (never in the middle of a character).
template <std::size_t N>
void PutText(Writer &w, const char (&field)[N])
{
    w.Str(std::string_view(field, strnlen(field, N)), N - 1);
}
template <std::size_t N>
void GetText(Reader &r, char (&field)[N])
{
    CopyText(field, N, r.Str(N - 1));
}

}  // namespace Wirefold2::wire::fields
