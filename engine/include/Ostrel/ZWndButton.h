// Picture buttons of the engine. A button's picture is a strip of 4 equal
// frames side by side: normal, mouse over, pressed, disabled. A click
// (press and release over an enabled button) posts the owner window's
// button message with the button id in wParam and ZBTN_CLICK in lParam.
// A button with a tool tip shows it below itself when the mouse rests on
// it for half a second; leaving or pressing hides it.
#pragma once

#include "Ostrel/OstrelWnd.h"
#include "win32/WinTypes.h"

#include <string>

class CWnd;
class ZGraph;
class ZSprite;

// lParam of a button message: a click; a tab button's close mark.
constexpr LPARAM ZBTN_CLICK = static_cast<LPARAM>(0x80000010u);
constexpr LPARAM ZBTN_CLOSEMARK = static_cast<LPARAM>(0x80000100u);

class ZWndButton : public OstrelWnd {
public:
    ZWndButton() = default;
    ~ZWndButton() override;

    // Loads the picture (flags 17) and places the button with its top-left
    // at (x, y), one frame in size, as a child of `parent`; clicks post
    // `message` to the parent's window. 0 on success; E_FAIL when the
    // picture does not load (the button stays unloaded and hidden).
    long LoadEx(ZGraph *graph, const char *picture, int x, int y, UINT id, OstrelWnd *parent, UINT message,
                DWORD loadFlags = 17);
    void Release();
    bool IsLoaded() const { return m_sprite != nullptr; }

    void SetText(const char *text) { m_text = text ? text : ""; }
    const char *GetText() const { return m_text.c_str(); }
    void SetToolTip(const char *tip) { m_tip = tip ? tip : ""; }
    const char *GetToolTip() const { return m_tip.c_str(); }
    void SetTextColor(DWORD color) { m_textColor = color; }
    // The window clicks are posted to (by default the root's window).
    void SetOwner(HWND owner) { m_owner = owner; }
    HWND GetOwner() const;
    UINT GetMessage() const { return m_message; }

    // The frame drawn for the current state: 0 normal, 1 over, 2 pressed,
    // 3 disabled.
    virtual int GetFrame() const;
    void DrawSelf(ZSprite *target, const RECT *clip) override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;
    bool OnLButtonDown(int x, int y) override;
    bool OnLButtonUp(int x, int y, bool inside) override;
    // Posts the click; toggles override it to flip first.
    virtual void Click();

protected:
    ZGraph *m_graph = nullptr;
    ZSprite *m_sprite = nullptr;
    UINT m_message = 0;
    HWND m_owner = nullptr;
    std::string m_text;
    std::string m_tip;
    DWORD m_textColor = 0;
};

// Loads `button` with its picture, text and place in one call: `autoSize`
// takes the size from the picture's frame (else from `rect`); `style` with
// WS_VISIBLE shows it; clicks go to `owner`'s window (null: the parent's).
bool LoadButton(ZWndButton *button, const char *picture, ZGraph *graph, DWORD loadFlags, bool autoSize, const char *tip,
                DWORD style, const RECT &rect, CWnd *owner, OstrelWnd *parent, UINT id, UINT message);

namespace Ostrel3 {

// A toggle button with a picture for each side; a click flips it first.
class ZWndBtnEx : public ZWndButton {
public:
    ~ZWndBtnEx() override;
    long LoadEx(ZGraph *graph, const char *normal, const char *checked, int x, int y, UINT id, OstrelWnd *parent,
                UINT message, DWORD loadFlags = 17);
    void SetCheck(bool checked);
    bool GetCheck() const { return HasState(OWS_CHECKED); }
    void DrawSelf(ZSprite *target, const RECT *clip) override;
    void Click() override;
    void ReleaseEx();

private:
    ZSprite *m_checked = nullptr;
};

bool LoadButtonEx(ZWndBtnEx *button, const char *normal, const char *checked, ZGraph *graph, DWORD loadFlags,
                  bool autoSize, const char *tip, DWORD style, const RECT &rect, CWnd *owner, OstrelWnd *parent,
                  UINT id, UINT message);

}  // namespace Ostrel3
