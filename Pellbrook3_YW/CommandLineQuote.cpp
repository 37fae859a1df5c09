/*
 * Copies the argument between quotes while counting the backslashes directly before the current
 * character.
 */
#include "CommandLineQuote.h"

#include "platform/Dbcs.h"

std::string QuoteArgument(const std::string &arg)
{
    std::string out = "\"";
    std::size_t slashes = 0;
    for (std::size_t i = 0; i < arg.size();) {
        const std::size_t n = platform::CharLength(arg, i);
        if (n == 1 && arg[i] == '\\') {
            ++slashes;
        } else if (n == 1 && arg[i] == '"') {
            // The run is already in `out`: one backslash before a quote gets 1 + 1 more, three in
            // all.
            out.append(slashes + 1, '\\');
            slashes = 0;
        } else {
            slashes = 0;
        }
        out.append(arg, i, n);
        i += n;
    }
    out.append(slashes, '\\');
    return out + "\"";
}
