// CWndChat2: the older room chat pane the library exports for game modules
// (the library's own windows use CWndChat3). Its lines go into a chat log
// file of its own (ZChatCore_Web) that the CWebChat view shows; the module
// calls Refresh after adding lines, and the view reloads the file and
// scrolls to its end two timer ticks later. The player types into a
// quick-phrase box and sends through the creator's game-server client; four
// engine buttons (send, faces, settings menu, and one without an action)
// sit above the input.
//
// Sending and receiving follow CWndChat3's rules (ChatRules), with longer
// texts: up to 256 bytes are sent, and a text that escaping or the font
// wrapper grows past what the wire carries is refused with a red line.
#pragma once

#include "SwappedFrameButton.h"
#include "WndChatBase.h"
#include "ZChatCore_Web.h"

class CWndChat2 : public CWndChatBase {
    DECLARE_DYNAMIC(CWndChat2)
public:
    enum { BTN_GM = 14 };
    // Bytes read from the input, and the longest text sent.
    static constexpr int kInputBytes = 255;
    static constexpr int kMaxSend = 256;
    // Longest coloured line, its wrapper included.
    static constexpr int kColouredLine = 403;
    // Largest font size the font dialog gives.
    static constexpr int kMaxFontSize = 18;
    // Pixels under the view (buttons and input), the input's height and the
    // width kept right of the input.
    static constexpr int kBelowView = 83;
    static constexpr int kInputHeight = 28;
    static constexpr int kRightOfInput = 63;
    // 100 ms ticks from a reload to the scroll to the page's end.
    static constexpr int kScrollTicks = 2;

    CWndChat2(GameCreator *creator, ZGraph *graph, bool tableMode);
    ~CWndChat2() override;

    // Sends the input's text (at most kInputBytes bytes).
    void Send();
    // The sending rules: flood guard, mute, escaping, chat right, font
    // wrapper, the wire's limit, echo.
    void Send(const char *text);
    // Drains the client's hall or table chat queue into the log.
    void UpdateChatList();
    // Appends a line in a colour to the log; the view shows it at the next
    // Refresh.
    void AddChatData(const char *text, BYTE r, BYTE g, BYTE b);
    // Reloads the view when lines came since the last call.
    void Refresh();
    void GetChatWndRect(RECT *rect);
    void GetChatEdtRect(RECT *rect);
    using CWndChatBase::GetClient;
    void Draw(RECT *rect) override;

    ZChatCore_Web m_chatLog;
    SwappedFrameButton m_btn[4];
    // Ticks until the view scrolls to its end; -1 (or 0) when none is due.
    int m_nScroll = -1;
    // Lines were added since the last Refresh.
    bool m_bNewLines = false;

protected:
    // `clearInput`: a send of the input's text clears it; a picked face
    // leaves what the player is typing.
    void SendText(const char *text, bool clearInput);
    void LoadBtn();
    void Layout(int cx, int cy) override;
    int FontSize(int height) const override;
    void PutAction();
    void ClearLog();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnChatBtn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChatFace(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};
