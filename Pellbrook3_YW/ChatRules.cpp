/*
 * Carries chat texts both ways. Send takes a typed text through its refusals, escapes and wraps
 * it, hands it to the client and echoes it through `show`; FormatReceived looks up the sender and
 * builds the same kind of line. Both end in FitLine with kSaidLine, so an echo and a received line
 * share one limit. User records are read under the list's lock, and what is needed later is copied
 * out before the unlock. The flood counter belongs to the caller: Send reads it and reports a
 * result.
 */
#include "ChatRules.h"

#include <cstring>
#include <string>
#include <string_view>

#include "EscapeHtml.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "mfc/Wnd.h"
#include "platform/Dbcs.h"
#include "win32/Gdi.h"

using Wirefold2::_GS_Hall_UserChat;
using Wirefold2::GameServerClient;
using Wirefold2::GS_UserData;

namespace ChatRules {

namespace {

constexpr BYTE kRed[3] = {255, 0, 0};

// The font wrapper a sender may put around his text: size a decimal number,
// the face without quotes or angle brackets. On a match `inner` is the text
// inside.
bool SplitFontWrapper(const std::string &text, std::string &head, std::string &inner)
{
    static const std::string kOpen = "<font size = \"";
    static const std::string kFace = "\" face = \"";
    static const std::string kClose = "</font>";
    // The size test keeps the opening and the closing tag from sharing bytes.
    if (text.compare(0, kOpen.size(), kOpen) != 0 || text.size() < kOpen.size() + kClose.size() ||
        text.compare(text.size() - kClose.size(), kClose.size(), kClose) != 0)
        return false;
    std::size_t pos = kOpen.size();
    const std::size_t digits = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    if (pos == digits || text.compare(pos, kFace.size(), kFace) != 0)
        return false;
    pos += kFace.size();
    const std::size_t faceEnd = platform::FindByteOutsideTrail(text, '"', pos);
    if (faceEnd == std::string::npos || text.compare(faceEnd, 2, "\">") != 0)
        return false;
    const std::string face = text.substr(pos, faceEnd - pos);
    if (face.find_first_of("<>'") != std::string::npos)
        return false;
    head = text.substr(0, faceEnd + 2);
    // For <font size = "12" face = "Arial">hi</font> the digits start at 14, the face at 26 and
    // its closing quote is at 31, so `head` has 33 bytes and `inner` has 42 - 7 - 31 - 2 = 2.
    inner = text.substr(faceEnd + 2, text.size() - kClose.size() - faceEnd - 2);
    return true;
}

void ShowRed(const ShowLine &show, const char *line) { show(line, kRed[0], kRed[1], kRed[2]); }

}  // namespace

CString Cut(const char *text, int bytes)
{
    const std::string_view view(text ? text : "");
    // A negative count becomes 0 first; cast directly, it would turn into a huge size and nothing
    // would be cut.
    const std::size_t n = platform::CutBytes(view, bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
    return CString(std::string(view.substr(0, n)).c_str());
}

CString FitLine(const char *format, const char *prefix, const char *text, int room)
{
    CString probe;
    probe.Format(format, prefix, "");
    CString line;
    // The probe measures everything but the text. With a room of 312 and a probe of 40 bytes the
    // text gets 312 - 1 - 40 = 271, and the line has at most 311 bytes plus its zero. When the
    // prefix fills the room, Cut gets zero or less and returns no text.
    line.Format(format, prefix, Cut(text, room - 1 - probe.GetLength()).GetString());
    return line;
}

SendResult Send(GameCreator *creator, const char *text, const SendLimits &limits, int flood, const SendStyle &style,
                const ShowLine &show)
{
    GameServerClient *client = creator ? creator->m_pClient : nullptr;
    // This limit is for the text as typed; the wire's limit is tested further down, after escaping
    // and the wrapper have made it longer.
    if (!client || !text || !*text || std::strlen(text) > limits.text)
        return SendResult::Ignored;
    if (flood > 0) {
        ShowRed(show, "【系统】 您发言过快，请稍后再发！");
        return SendResult::Flooded;
    }
    // The mute flag alone: the client's CanChat also asks for the chat
    // right, whose refusal has texts of its own below.
    client->LockUserList();
    const bool muted = client->GetMyUserData()->bMuted != 0;
    const DWORD rights = client->GetMyUserData()->dwRights;
    client->UnlockUserList();
    if (muted) {
        ShowRed(show, "【系统】 您已经被管理员禁言！");
        return SendResult::Muted;
    }
    const bool hasFont = style.fontFace && *style.fontFace;
    // Escaped before the wrapper is added; the other way round the wrapper's own tags would be
    // escaped too.
    CString sent = (rights & kRightMarkup) ? CString(text) : EscapeHtml(CString(text));
    if (!(rights & kRightChat)) {
        if (hasFont) {
            ShowRed(show, "【系统】 对不起,您暂时无法在本服务器聊天");
        } else {
            CString line;
            line.Format("【系统】 %s", "对不起,在本游戏服务器中您被限制了聊天的权限");
            ShowRed(show, line);
        }
        return SendResult::Done;
    }
    if (hasFont) {
        CString wrapped;
        // Must stay byte for byte what SplitFontWrapper compares with, or the receiving side
        // escapes the wrapper along with the text.
        wrapped.Format("<font size = \"%d\" face = \"%s\">%s</font>", style.fontSize, style.fontFace, sent.GetString());
        sent = wrapped;
    }
    // The wire would cut a longer text, and with it the escaping or the
    // wrapper's closing tag.
    if (limits.wire && static_cast<std::size_t>(sent.GetLength()) > limits.wire) {
        ShowRed(show, "【系统】 您的发言太长，请删减后再发！");
        return SendResult::TooLong;
    }
    const BYTE r = GetRValue(style.colour), g = GetGValue(style.colour), b = GetBValue(style.colour);
    if (style.tableMode)
        client->SendRoomChatData(sent, r, g, b);
    else
        client->SendChatData(sent, r, g, b);
    const CString nick = EscapeHtml(CString(creator->m_param.baseData.szNickName));
    CString prefix;
    prefix.Format("%s 说：<br>&nbsp;&nbsp;", nick.GetString());
    show(FitLine("%s%s", prefix, sent, kSaidLine), r, g, b);
    return SendResult::Done;
}

CString Addressed(const char *name)
{
    CString text;
    text.Format("%s，", name ? name : "");
    return text;
}

void CopyInput(CWnd &input, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    // Set first, so the return below leaves an empty text in the buffer.
    buffer[0] = 0;
    if (!input.m_hWnd)
        return;
    CString text;
    input.GetWindowText(text);
    const CString cut = Cut(text, size - 1);
    // Cut kept at most size - 1 bytes, so the copy with its zero fits.
    std::memcpy(buffer, cut.GetString(), static_cast<std::size_t>(cut.GetLength()) + 1);
}

bool FormatReceived(GameCreator *creator, const _GS_Hall_UserChat &chat, CString &line, CString &speaker)
{
    GameServerClient *client = creator ? creator->m_pClient : nullptr;
    // The length is bounded by the field, as the record's text may fill it without a zero.
    const std::string text(chat.szText, ::strnlen(chat.szText, sizeof chat.szText));
    // Handled before the client is asked for, so system records come through even without one.
    if (chat.dwUserID == 0) {
        line = text.c_str();
        speaker = creator ? creator->m_param.baseData.szNickName : "";
        return true;
    }
    if (!client)
        return false;
    client->LockUserList();
    // My own lines were shown when I sent them; the server's copy of them
    // is not shown a second time.
    const bool mine = chat.dwUserID == client->GetMyUserData()->dwUserID;
    // My own record is left null on purpose: it then takes the same way out as an unknown sender.
    const GS_UserData *user = mine ? nullptr : client->FindUser(chat.dwUserID);
    const bool known = user != nullptr;
    const DWORD rights = known ? user->dwRights : 0;
    const std::string nick = known ? std::string(user->szNickName, ::strnlen(user->szNickName, sizeof user->szNickName))
                                   : std::string();
    client->UnlockUserList();
    if (!known)
        return false;
    CString body;
    std::string head, inner;
    // The sender's right decides, not mine. Without it a well-formed font wrapper is kept and just
    // its inside escaped; any other text is escaped whole.
    if (rights & kRightMarkup)
        body = text.c_str();
    else if (SplitFontWrapper(text, head, inner))
        body = (head + EscapeHtml(CString(inner.c_str())).GetString() + "</font>").c_str();
    else
        body = EscapeHtml(CString(text.c_str()));
    // Handed out unescaped, while the line gets the escaped form.
    speaker = nick.c_str();
    CString prefix;
    prefix.Format("%s 说：<br>&nbsp;&nbsp;", EscapeHtml(speaker).GetString());
    line = FitLine("%s%s", prefix, body, kSaidLine);
    return true;
}

}  // namespace ChatRules
