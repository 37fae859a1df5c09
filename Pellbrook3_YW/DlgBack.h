// DlgBack: the skinned frame of a classic dialog, read from a small frame
// file (key in column 0, value in column 1) in the hall skin's folder, for
// example "Hall%d\close\close.txt":
//
//   back                  a picture, or (ending in ".txt") the description of
//                         a stretchable frame made at the dialog's size
//   icon, iconX, iconY    the icon and its place; the title sits beside it
//   showWText             non-zero: draw the window title; then textW and
//                         textR, textG, textB (the colour) are required
//   No_btnClose, btnClose, btnClose_Xoff, btnClose_Y   the close button
//   No_btnMin, btnMin, btnMin_Xoff, btnMin_Y           the minimise button
//   No_btnMax, btnMax, btnMax_Xoff, btnMax_Y           the maximise button
//
// A button's left edge is the dialog width less its X offset. Dialogs keep
// keys of their own in the same file (GetTable). The class is exported:
// game modules build their own skinned windows with it.
#pragma once

#include "Ostrel/OstrelWnd.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZWndBack.h"
#include "Ostrel/ZWndButton.h"
#include "win32/WinTypes.h"

class DlgBack {
public:
    // Ids of the title-bar buttons in the button message's wParam.
    enum { BTN_CLOSE = 1, BTN_MAX = 2, BTN_MIN = 3 };

    // Opens the frame file; `message` is what the title buttons post.
    DlgBack(const char *frameFile, unsigned long message);
    ~DlgBack();
    // The buttons are widgets of one window and the pictures belong to its
    // graph: a frame is not copied.
    DlgBack(const DlgBack &) = delete;
    DlgBack &operator=(const DlgBack &) = delete;

    // Loads the back, the title buttons, the icon and the title settings for
    // a dialog of width x height. 0, or E_FAIL when a title or icon number
    // does not parse. May run again: what is loaded is kept, a stretchable
    // frame is only resized.
    long Init(ZGraph *graph, VirtualOstrelWnd *parent, HWND hWnd, int width, int height);
    // Back, icon and title into the back screen (the caller renders).
    void Draw();
    // A stretchable frame follows the new size and the buttons stay at the
    // right edge; a single back picture changes nothing.
    void ChangeSize(int width, int height);
    // Gives every picture back to the graph and releases the buttons.
    void Release();
    // Releases the buttons (while the window is destroyed).
    void OnDestroy();

    void EnableCloseBtn(bool enable);
    void EnableMinBtn(bool enable);
    void EnableMaxBtn(bool enable);

    // The stretchable frame's composed picture, else the single back picture.
    ZSprite *GetData();
    ZWndBack *GetWndBack() const;

    // ---- for the dialogs built on it ------------------------------------------
    ZExcelTable &GetTable() { return m_table; }
    ZWndButton &GetCloseBtn() { return m_btnClose; }
    ZWndButton &GetMinBtn() { return m_btnMin; }
    ZWndButton &GetMaxBtn() { return m_btnMax; }
    ZSprite *GetIcon() const { return m_sprIcon; }
    ZSprite *GetBackPicture() const { return m_sprBack; }
    bool IsShowText() const { return m_bShowText; }
    int GetIconX() const { return m_nIconX; }
    int GetIconY() const { return m_nIconY; }
    int GetTextW() const { return m_nTextW; }
    // The title colour as the engine packs it (5-6-5).
    WORD GetTextColor() const;
    unsigned long GetMessage() const { return m_uMessage; }

private:
    // The cell of `key` in column 1, or null when the key has no row.
    const char *Value(const char *key) const;
    // Reads `key` as a number: 1 parsed, 0 no row, -1 not a number.
    int Number(const char *key, int &value) const;
    // Reads a required title number: E_FAIL (and for a missing row an
    // assertion) unless it parses.
    long RequiredNumber(const char *key, int &value) const;

    ZGraph *m_pGraph;
    VirtualOstrelWnd *m_pParent;
    HWND m_hWnd;
    unsigned long m_uMessage;
    ZExcelTable m_table;

    int m_nCloseXoff, m_nCloseY;
    int m_nMinXoff, m_nMinY;
    int m_nMaxXoff, m_nMaxY;

public:
    ZSprite *m_sprIcon;

private:
    bool m_bShowText;
    int m_nIconX, m_nIconY;
    int m_nTextW;
    BYTE m_byTextR, m_byTextG, m_byTextB;

public:
    ZSprite *m_sprBack;
    ZWndBack_Ex *m_backMain;

private:
    ZWndButton m_btnClose;
    ZWndButton m_btnMin;
    ZWndButton m_btnMax;
};
