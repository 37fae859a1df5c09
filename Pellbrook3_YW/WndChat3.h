// CWndChat3: the classic chat window, in the hall's right frame (hall chat)
// and in the game dialog's right frame (table chat). Lines show in a
// CWebChat view; the player types into a quick-phrase box and sends through
// the game-server client of the creator; five engine buttons (send, faces,
// settings menu, actions, screenshot) sit under the view.
//
// A player's text, sent or received, is escaped before it becomes markup
// unless its author holds the markup right; nicknames are always escaped.
#pragma once

#include "ChatRules.h"
#include "Ostrel/ZWndButton.h"
#include "WndChatBase.h"
#include "mfc/CString.h"
#include "mfc/GdiObject.h"

namespace Wirefold2 {
struct _GS_Hall_UserChat;
}

class CWndChat3 : public CWndChatBase {
    DECLARE_DYNAMIC(CWndChat3)
public:
    enum { BTN_ACTION = 14, BTN_SNAP = 15 };
    enum { ID_AUTOSCROLL = 32838, ID_COPY = 32840 };
    // Bytes read from the input, and the longest text sent.
    static constexpr int kInputBytes = 69;
    static constexpr int kMaxSend = 80;
    // 100 ms ticks between two sends.
    static constexpr int kFloodTicks = ChatRules::kFloodTicks;
    // Room of a received "说" line and of a coloured line.
    static constexpr int kSaidLine = ChatRules::kSaidLine;
    static constexpr int kColouredLine = 400;
    // The longest selection put on the clipboard.
    static constexpr int kMaxCopy = 1495;
    // Rights of the player's record: chat, and text kept as markup.
    static constexpr DWORD kRightChat = ChatRules::kRightChat;
    static constexpr DWORD kRightMarkup = ChatRules::kRightMarkup;
    // Screenshot numbers tried before giving up.
    static constexpr int kMaxSnaps = 10000;

    CWndChat3(GameCreator *creator, ZGraph *graph, bool tableMode);
    ~CWndChat3() override;

    // Sends the input's text (at most kInputBytes bytes).
    void Send();
    // The sending rules: flood guard, mute, escaping, chat right, font
    // wrapper, echo.
    void Send(const char *text);
    // Drains the client's hall or table chat queue into the view.
    void UpdateChatList();
    // A line in a colour, spoken by `speaker` (null: the player).
    void AddChatData(const char *text, BYTE r, BYTE g, BYTE b, const char *speaker = nullptr);
    void GetChatWndRect(RECT *rect);
    void GetChatEdtRect(RECT *rect);
    void Draw(RECT *rect) override;
    // Saves the screen under the first free "Snap\N.jpg"; shows the result.
    void PrintScreen();
    // A received record as the line the view shows; false when dropped (an
    // unknown sender, or me: my lines were shown when sent).
    bool FormatReceived(const Wirefold2::_GS_Hall_UserChat &chat, CString &line, CString &speaker);
    // The buttons follow the window's rectangle in its parent, whose graph
    // starts where the parent does. A window on a graph shared further up
    // (the right frames', the dialog's or main window's) has them follow its
    // engine rectangle instead. Before Create.
    void PlaceButtonsOnEngineRect() { m_bButtonsOnEngine = true; }

    CFont m_font;
    ZWndButton m_btn[5];

protected:
    bool m_bButtonsOnEngine = false;

    void LoadBtn();
    void Layout(int cx, int cy) override;
    int FontSize(int height) const override;
    void RunAction(bool send);
    void CopySelection();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnChatBtn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChatFace(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChatPhrase(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};
