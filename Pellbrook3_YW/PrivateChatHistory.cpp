#include "PrivateChatHistory.h"

#include "platform/Dbcs.h"

void BoundPrivateChatHistory(std::string &text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return;
    const std::size_t from = text.size() - maxBytes;
    // A line feed is never the trail byte of a character: the first line
    // start at or after `from` is found by the byte.
    const std::size_t feed = text.find('\n', from == 0 ? 0 : from - 1);
    if (feed != std::string::npos && feed + 1 < text.size()) {
        text.erase(0, feed + 1);
        return;
    }
    // The last line alone is too long: walk its characters from its start
    // to the first one that begins at or after `from`.
    const std::size_t lastFeed = text.rfind('\n', from);
    std::size_t pos = lastFeed == std::string::npos ? 0 : lastFeed + 1;
    while (pos < from)
        pos += platform::CharLength(text, pos);
    text.erase(0, pos);
}
