// CDlgChatFace: the chat windows' face chooser, a borderless topmost grid of
// the faces of "Chat\Face.txt" (ten a row, 23 pixels apart, the first at
// 5, 5). The main hall window owns the one picker of the library and lends
// it to the game modules. A pick posts the owner's notify message with the
// face number (1-based) as wParam; a pick, a click beside the faces and the
// pointer leaving the grid all hide it.
//
// The pictures belong to the window's own drawing surface, so they are
// loaded each time the window is made and go with it.
#pragma once

#include "Ostrel/CZDialog.h"
#include "Ostrel/ZExcelTable.h"

class ZSprite;

class CDlgChatFace : public CZDialog {
    DECLARE_DYNAMIC(CDlgChatFace)

public:
    enum { IDD = 19026 };
    static constexpr int kMaxFaces = 120;
    static constexpr int kColumns = 10;
    static constexpr int kCell = 23;
    static constexpr int kMargin = 5;
    static constexpr int kWidth = 240;
    // Timer ticks with the pointer outside after which the picker hides.
    static constexpr int kOutsideTicks = 7;

    CDlgChatFace();
    ~CDlgChatFace() override;

    // Makes the window (hidden, the main window its parent) unless it exists.
    bool Create();
    // Makes the window anew and shows it above (x, y): its bottom-right
    // corner at (x, y - 12). Picks go to `owner` as `message`.
    void Show(HWND owner, UINT message, int x, int y);
    void Hide();
    // For the owner's release: the window goes and Enter or Escape may end it.
    void Exit();

    int GetSelectFace() const { return m_nSelectFace; }
    bool IsShown() const { return m_bVisible; }
    int GetFaceCount() const { return m_nFaceCount; }
    int GetRowCount() const { return m_nRowCount; }
    int GetHoverColumn() const { return m_nHoverX; }
    int GetHoverRow() const { return m_nHoverY; }

    BOOL OnInitDialog() override;
    void Draw(RECT *rect) override;

protected:
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR kTimer = 1;

    void SetHover(int x, int y);
    bool PointerInside() const;
    void ForgetSprites();

    bool m_bExiting = false;
    bool m_bVisible = false;
    int m_nSelectFace = 0;
    int m_nHoverX = -1;
    int m_nHoverY = -1;
    ZSprite *m_pSprFace[kMaxFaces] = {};
    ZSprite *m_pSprMask = nullptr;
    HWND m_hOwner = nullptr;
    UINT m_nMessage = 0;
    int m_nOutside = 0;
    int m_nFaceCount = 0;
    int m_nRowCount = 0;
    ZExcelTable m_table;
};
