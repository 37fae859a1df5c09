// CUserTips: the small floating tip the table grid shows next to a seat under
// the pointer: the seated player's table, id, nickname, score, silver,
// results, network speed, rates and how he stands to me.
//
// The grid makes it once (it is a hidden pop-up "UserTips" from then on),
// fills it from the seat's record with SetUser and shows it with ShowAt, and
// hides it with Hide. Moving the pointer over the visible tip hides it too.
// Deleting the object destroys the window.
//
// Where the system exports SetLayeredWindowAttributes ("User32.DLL"), the tip
// is drawn at 180 of 255 opacity; elsewhere it stays opaque.
#pragma once

#include "Linkhaven25/GameServerData.h"
#include "mfc/DC.h"
#include "mfc/GdiObject.h"
#include "mfc/Wnd.h"

class CUserTips : public CWnd {
    DECLARE_DYNAMIC(CUserTips)
public:
    static constexpr int kWidth = 130;
    static constexpr int kHeight = 180;
    static constexpr BYTE kOpacity = 180;

    // Makes the hidden pop-up, owned by the grid `pParent`.
    explicit CUserTips(CWnd *pParent);
    ~CUserTips() override;

    // Fills the fields from the record of the player at table `wTable`: draws
    // and win rate as the user list computes them, the relation from the
    // lists of my own record `me`. The caller holds the client's lock over
    // both records; the tip keeps copies.
    void SetUser(WORD wTable, const Wirefold2::GS_UserData &user, const Wirefold2::BaseUserData &me);
    // Shows the tip, without activating it, for the pointer at `ptMouse` in
    // the client area of `pGrid`: 30 pixels right of and below the pointer,
    // 180 pixels further left when it would cross the grid's right edge and
    // 240 pixels further up when it would cross its bottom edge. The tip is a
    // pop-up: it is placed at the screen point of that corner.
    void ShowAt(CWnd *pGrid, CPoint ptMouse);
    void Hide();
    // The corner ShowAt picks, in the grid's client coordinates.
    static CPoint Placement(CPoint ptMouse, const CRect &rcGrid);
    // The painting of the client area, on any device context.
    void Draw(CDC *pDC);

    // The fields, as drawn.
    WORD m_wTable = 0;
    DWORD m_dwUserID = 0;
    CString m_strNickName;
    long m_lScore = 0;
    long m_lSilver = 0;
    DWORD m_dwWin = 0;
    DWORD m_dwLoss = 0;
    DWORD m_dwDraw = 0;
    WORD m_wNetSpeed = 0;
    BYTE m_bEscapeRate = 0;
    BYTE m_bWinRate = 0;
    BYTE m_bDropRate = 0;
    // USER_RELATION_NONE, _FRIEND, or any other value: in my blacklist.
    int m_nRelation = 0;

protected:
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
};
