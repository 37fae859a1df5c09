// ChatRules: what the classic chat windows (CWndChat3 and the modules'
// CWndChat2) share about their texts: the rights that decide them, the cut
// that fits a line into its room without splitting a character, the steps a
// sent text goes through and the line a received record becomes.
//
// A player's text, sent or received, is escaped before it becomes markup
// unless its author holds the markup right; nicknames are always escaped.
#pragma once

#include <cstddef>
#include <functional>

#include "mfc/CString.h"
#include "win32/WinTypes.h"

class CWnd;
class GameCreator;
namespace Wirefold2 {
struct _GS_Hall_UserChat;
}

namespace ChatRules {

// Rights of the player's game-server record: chat, and text kept as markup.
constexpr DWORD kRightChat = 0x2;
constexpr DWORD kRightMarkup = 0x100000;
// 100 ms ticks between two sends.
constexpr int kFloodTicks = 10;
// Room of a "说" line, sent or received, its terminating zero included.
constexpr int kSaidLine = 312;

// `text` cut on a character so that it keeps at most `bytes` bytes.
CString Cut(const char *text, int bytes);
// Fills `format`'s two "%s" with `prefix` and `text`, the text cut first on
// a character so that the whole line keeps below `room` bytes.
CString FitLine(const char *format, const char *prefix, const char *text, int room);

// The input's text once it addresses `name` ("name，").
CString Addressed(const char *name);
// The input's text into `buffer` (`size` bytes with its zero), cut on a
// character; empty when the input has no window.
void CopyInput(CWnd &input, char *buffer, int size);

// How a window's send went, for what it does with its input and its flood
// counter afterwards.
enum class SendResult {
    Ignored,  // no client, an empty or overlong text: nothing shown
    Flooded,  // too soon after the last: told, the input keeps its text
    Muted,    // told; the input is cleared, no flood pause
    TooLong,  // grown past the wire's limit: told, the input keeps its text
    Done,     // sent and echoed, or refused for the chat right: the input is
              // cleared and the flood pause starts
};

struct SendStyle {
    const char *fontFace;  // empty: no font wrapper
    int fontSize;
    COLORREF colour;
    bool tableMode;  // the table's channel, else the hall's
};

struct SendLimits {
    std::size_t text;  // longer texts are ignored
    std::size_t wire;  // longest text put on the wire; 0: not checked
};

// A line the window shows in a colour (the refusals in red, the echo in the
// player's colour).
using ShowLine = std::function<void(const char *line, BYTE r, BYTE g, BYTE b)>;

// The sending steps: client, length, flood guard (`flood` ticks left), mute,
// escaping unless the markup right, the chat right's two refusals, the font
// wrapper, the wire's limit, the hall or table channel, the echo.
SendResult Send(GameCreator *creator, const char *text, const SendLimits &limits, int flood, const SendStyle &style,
                const ShowLine &show);

// A received record as the line a chat window shows and its speaker; false
// when the record is dropped (no client, a sender the client does not know, or
// me: my lines were shown when sent).
// The system's records (sender 0) are shown as they came.
bool FormatReceived(GameCreator *creator, const Wirefold2::_GS_Hall_UserChat &chat, CString &line, CString &speaker);

}  // namespace ChatRules
