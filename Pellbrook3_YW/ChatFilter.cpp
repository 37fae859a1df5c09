/*
 * Runs a line through the word filter into a stack buffer; on a negative return the buffer is
 * dropped and Cut works on the original text, null counting as empty.
 */
#include "ChatFilter.h"

#include <string_view>

#include "Lexguard/Lexguard.h"
#include "platform/Dbcs.h"

namespace ChatFilter {

CString Cut(const char *text)
{
    const std::string_view view(text ? text : "");
    return CString(std::string(view.substr(0, platform::CutBytes(view, kLineBytes - 1))));
}

CString Filtered(const char *text)
{
    char buffer[kLineBytes] = {};
    if (Lexguard::Filtrate(buffer, kLineBytes, text ? text : "") < 0)
        return Cut(text);
    return CString(buffer);
}

}  // namespace ChatFilter
