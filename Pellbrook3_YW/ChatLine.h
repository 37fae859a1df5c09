// ChatLine: one received chat line (an HTML fragment) turned into the HTML
// the chat view shows: face codes become their HTML (ChatFace) and "//"
// commands the sentences of their templates (ChatAction).
//
// The line is scanned character by character, so neither a face code nor a
// command ever starts at the trail byte of a two-byte character. At a "{" the
// faces are tried; at a "//" the actions, the target being the text after
// the first space that follows, up to the first "<" (the start of the
// wrapper's closing tag) or the end, at most kMaxTarget bytes cut on a
// character. The target is the speaker himself (kind 2) when it equals his
// name as given or escaped. Everything else is copied. A command whose first
// space comes later (other words in between) takes only as many bytes as its
// own length, the space and the target; the rest of the target stays in the
// line, from the character that count ends in.
#pragma once

#include <cstddef>

#include "mfc/CString.h"

class ChatAction;
class ChatFace;

class ChatLine {
public:
    static constexpr std::size_t kMaxTarget = 256;

    ChatLine(const char *speaker, const char *text);

    // Fills the result with the process's tables.
    void Expand();
    // Fills the result with the given tables.
    void Expand(const ChatFace &faces, const ChatAction &actions);

    const CString &GetResult() const { return m_strResult; }

private:
    CString m_strResult;
    CString m_strText;
    CString m_strSpeaker;
};
