// CWebChat: the chat windows' view, an HTML page in the browser control.
// It keeps no lines of its own: each line is expanded (ChatLine) and handed
// to the page's script, which appends it and scrolls.
//
// The page (Chat\tmp\chat.htm) provides addChat(line, "true" | "false"),
// clear() and GetSelectedText(). Calls that only change the page are queued
// by the control in order and run once the page the owner navigated to has
// loaded, so lines added while it loads are shown, in order, when it has.
//
// Every line goes through the word filter except the hall's own lines
// (AddSystemChat): no speaker's name, "系统" included, lets a player's text
// past the filter.
//
// A right press or double click shows sub-menu 4 of menu 19007 (owned by
// the parent window, which handles the commands); the browser's own menu
// never shows.
#pragma once

#include "com/ComPtr.h"
#include "com/WebBrowser2.h"
#include "mfc/CString.h"
#include "mfc/Menu.h"

class CStringArray;

class CWebChat : public CWebBrowser2 {
    DECLARE_DYNCREATE(CWebChat)
public:
    CWebChat();
    ~CWebChat() override;

    // A player's line: filtered, expanded with the speaker, appended.
    void AddChat(const char *text, const char *speaker);
    // One of the hall's own lines: expanded and appended unfiltered (cut to
    // the filter's buffer on a character).
    void AddSystemChat(const char *text, const char *speaker);
    void ClearChatList();
    // The page's selection; "NULL" when the page could not be asked.
    CString GetSelectData();
    // Scrolls the page to its end.
    void PageEnd();
    // Replaces the page's content with a file's, without a navigation; a file
    // that cannot be opened leaves the page as it is.
    void Reload(const char *file);

    bool GetJScript(CComPtr<IDispatch> &spDisp);
    bool CallJScript(const CString &strFunc, const CStringArray &paramArray, CComVariant *pVarResult = nullptr);
    bool CallJScript(const CString &strFunc, CComVariant *pVarResult = nullptr);
    bool CallJScript(const CString &strFunc, const CString &strArg1, const CString &strArg2,
                     CComVariant *pVarResult = nullptr);

    // The context menu (19007); loaded on creation or at the first right press.
    CMenu m_menu;
    // 1: each line scrolls the page to its end. The owner toggles it.
    BYTE m_bAutoScroll = 1;

protected:
    void ShowLine(const char *text, const char *speaker);
    bool CallJScript(const CString &strFunc, const CString *args, int count, CComVariant *pVarResult);
    void ShowMenu();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
