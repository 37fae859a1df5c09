// CDlgPrivateChatEx: one private conversation of a game-server hall, a small
// skinned window with the history above, the input below and the two
// players' pictures on the right. PrivateChatMgr makes and reuses these
// windows: closing one only hides it and frees it for the next peer.
//
// The history is plain text: a peer's line is written as it came, never read
// as a format or as markup, and holds only its newest 64 KiB.
#pragma once

#include "Avatar/ZAvatarDownloader.h"
#include "DlgBase.h"
#include "SwappedFrameButton.h"
#include "mfc/CString.h"
#include "mfc/Edit.h"
#include "mfc/GdiObject.h"
#include "mfc/RichEditCtrl.h"

class GameCreator;
class ZSprite;
class ZWndBack_Ex;

class CDlgPrivateChatEx : public CDlgBase {
    DECLARE_DYNAMIC(CDlgPrivateChatEx)

public:
    enum { IDD = 19041, IDC_INPUT = 19061, IDI_PRIVATECHAT = 19042, IDC_HISTORY = 70 };
    enum { BTN_SEND = 71, BTN_EXIT = 72 };
    enum { WM_PRIVATECHAT_BTN = WM_USER + 3 };
    enum { WIDTH = 470, HEIGHT = 452 };
    // The longest line a player may send, in bytes.
    enum { MAX_SEND_BYTES = 256 };
    static constexpr unsigned MAX_HISTORY_BYTES = 64 * 1024;

    CDlgPrivateChatEx();
    ~CDlgPrivateChatEx() override;

    // Binds the window to `hall`, makes its window from the template (the
    // desktop its parent) when it has none and shows it for the peer. False
    // when the window cannot be made.
    bool Create(GameCreator *hall, DWORD userId, const char *name);
    // In use for the peer of `hall`: title, empty history and input, shown
    // (activated unless my table plays). A reused window takes the hall of
    // its new conversation here.
    void ShowFor(GameCreator *hall, DWORD userId, const char *name);
    // Free again: no peer, no hall, hidden.
    void Close();
    // The input to the peer, or a system line in the history when it is
    // empty or longer than MAX_SEND_BYTES.
    void Send();
    // One line at the end of the history (then scrolled, the input focused).
    void AddText(const char *line);

    bool IsInUse() const { return m_bInUse; }
    DWORD GetPeerId() const { return m_dwPeerId; }
    const CString &GetPeerName() const { return m_strPeerName; }
    GameCreator *GetHall() const { return m_pHall; }
    CRichEditCtrl &GetHistory() { return m_history; }
    // The skin's pictures, null when missing.
    ZWndBack_Ex *GetChatBack() const { return m_pChatBack; }
    ZWndBack_Ex *GetMidBack() const { return m_pMidBack; }
    ZSprite *GetUserPicture() const { return m_pSprUser; }

    BOOL OnInitDialog() override;
    void Draw(RECT *rect) override;

protected:
    void OnOK() override;

    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnBtnNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LoadBacks();
    void ReleaseBacks();
    // The peer's head picture (when the client knows him) and mine.
    void DrawAvatars();
    void ReleaseAvatars();
    void LoadButton(ZWndButton &button, const char *picture, int x, int y, UINT id);
    CWnd *Input() { return GetDlgItem(IDC_INPUT); }

    GameCreator *m_pHall;
    bool m_bInUse;
    DWORD m_dwPeerId;
    CString m_strPeerName;
    CRichEditCtrl m_history;
    CFont m_font;
    ZWndBack_Ex *m_pChatBack;
    ZWndBack_Ex *m_pMidBack;
    ZSprite *m_pSprUser;
    SwappedFrameButton m_btnSend;
    SwappedFrameButton m_btnExit;
    ZAvatarDownloader m_avatarPeer;
    ZAvatarDownloader m_avatarMe;
};
