/*
 * Walks the stored line once from left to right and builds the result in a separate string. At
 * each position a table may replace a face code or a command; a lookup that returns 0 falls
 * through to the copying of one whole character, so an unmatched "{" or "//" stays in the text.
 * The constructor just stores its inputs, so an Expand call has to come before GetResult; a
 * further call starts over from the same inputs.
 */
#include "ChatLine.h"

#include <string>
#include <string_view>

#include "ChatAction.h"
#include "ChatFace.h"
#include "EscapeHtml.h"
#include "platform/Dbcs.h"

namespace {
bool IsFacePrefix(std::string_view text, std::size_t pos) { return text[pos] == '{'; }

bool IsActionPrefix(std::string_view text, std::size_t pos) { return text.substr(pos, 2) == "//"; }

// The last character boundary at or before `end`, scanning from `from` (a
// boundary).
std::size_t BoundaryAtOrBefore(std::string_view text, std::size_t from, std::size_t end)
{
    std::size_t p = from;
    while (p < end) {
        const std::size_t n = platform::CharLength(text, p);
        if (p + n > end)
            break;
        p += n;
    }
    return p;
}
}  // namespace

ChatLine::ChatLine(const char *speaker, const char *text) : m_strText(text), m_strSpeaker(speaker) {}

void ChatLine::Expand() { Expand(ChatFace::Process(), ChatAction::Process()); }

void ChatLine::Expand(const ChatFace &faces, const ChatAction &actions)
{
    const std::string_view text = m_strText.View();
    const std::string_view speaker = m_strSpeaker.View();
    const CString escapedSpeaker = EscapeHtml(m_strSpeaker);
    std::string result;
    result.reserve(text.size() + text.size() / 2);
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsFacePrefix(text, i)) {
            if (const std::size_t n = faces.Expand(result, text, i)) {
                i += n;
                continue;
            }
        } else if (IsActionPrefix(text, i)) {
            ChatAction::_Param param;
            param.pos = i;
            param.speaker = speaker;
            // A space or a "<" is never a trail byte: byte searches are safe.
            const std::size_t space = text.find(' ', i);
            // Without a space the kind stays 1. For "//hi Tom Lee</font>" the target is "Tom Lee",
            // and a row "//hi" takes 4 + 1 + 7 = 12 bytes, so the scan goes on at the "<".
            if (space != std::string_view::npos) {
                std::string_view target = text.substr(space + 1);
                target = target.substr(0, target.find('<'));
                target = target.substr(0, platform::CutBytes(target, kMaxTarget));
                param.target = target;
                param.m_type = target == speaker || target == escapedSpeaker.View() ? 2 : 3;
            }
            if (const std::size_t n = actions.Expand(result, text, param)) {
                // The byte count can end inside a two-byte character, so it is moved back to that
                // character's start. The scan still advances, because a matched command begins
                // with the one-byte "/".
                i = BoundaryAtOrBefore(text, i, i + n);
                continue;
            }
        }
        const std::size_t n = platform::CharLength(text, i);
        result.append(text.substr(i, n));
        i += n;
    }
    m_strResult = CString(std::move(result));
}
