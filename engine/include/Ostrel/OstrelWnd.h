// The engine's light widgets: rectangles inside one window's back screen
// with state bits and children, drawn by the engine and hit-tested by it.
// A window's root is a VirtualOstrelWnd; buttons are its children.
#pragma once

#include "win32/WinTypes.h"

#include <vector>

class ZGraph;
class ZSprite;

// State bits of a light widget.
enum {
    OWS_VISIBLE = 0x0001,   // drawn and hit-tested
    OWS_CAPTION = 0x0002,   // a button prints its text on its face
    OWS_DISABLED = 0x0004,  // drawn greyed, not clicked
    OWS_TOOLTIP = 0x0008,   // a button shows its text as a tool tip
    OWS_CHECKED = 0x0010,   // a toggle button is checked
    OWS_HOVER = 0x0100,     // the mouse is over it (set by the engine)
    OWS_PRESSED = 0x0200,   // the left button went down on it (set by the engine)
};

class OstrelWnd {
public:
    OstrelWnd() = default;
    virtual ~OstrelWnd();
    OstrelWnd(const OstrelWnd &) = delete;
    OstrelWnd &operator=(const OstrelWnd &) = delete;

    // Rectangle in the back screen's coordinates.
    void SetRect(const RECT &rect) { m_rect = rect; }
    const RECT &GetRect() const { return m_rect; }
    void Move(int x, int y);
    void MoveWindow(int x, int y, int width, int height);

    DWORD GetState() const { return m_state; }
    void SetState(DWORD state) { m_state = state; }
    void AddState(DWORD bits) { m_state |= bits; }
    void RemoveState(DWORD bits) { m_state &= ~bits; }
    bool HasState(DWORD bits) const { return (m_state & bits) == bits; }
    void Show(bool show);
    bool IsShow() const { return HasState(OWS_VISIBLE); }
    void Enable(bool enable);
    bool IsEnable() const { return !HasState(OWS_DISABLED); }

    UINT GetID() const { return m_id; }
    void SetID(UINT id) { m_id = id; }

    // Children are not owned; a child leaves its parent when destroyed.
    void AddChild(OstrelWnd *child);
    void RemoveChild(OstrelWnd *child);
    OstrelWnd *GetParent() const { return m_parent; }
    const std::vector<OstrelWnd *> &GetChildren() const { return m_children; }
    // The root of the tree (the window's VirtualOstrelWnd), or null.
    virtual class VirtualOstrelWnd *GetRoot();

    bool PtInRect(int x, int y) const;
    // The topmost visible widget at (x, y) (children before their parent,
    // later children above earlier ones), or null.
    OstrelWnd *HitTest(int x, int y);

    // Draws this widget and its visible children where they meet `clip`
    // (null: everywhere) onto `target`.
    virtual void Draw(ZSprite *target, const RECT *clip);
    // What the widget itself paints; the default paints nothing.
    virtual void DrawSelf(ZSprite *target, const RECT *clip);

    // Mouse input in back-screen coordinates; true when it changed how the
    // widget looks.
    virtual bool OnMouseEnter() { return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual bool OnLButtonDown(int, int) { return false; }
    virtual bool OnLButtonUp(int, int, bool /*inside*/) { return false; }

protected:
    RECT m_rect{0, 0, 0, 0};
    DWORD m_state = OWS_VISIBLE;
    UINT m_id = 0;
    OstrelWnd *m_parent = nullptr;
    std::vector<OstrelWnd *> m_children;
};

// The root widget of one engine window: knows the window and its graph and
// turns the window's mouse messages into widget input.
class VirtualOstrelWnd : public OstrelWnd {
public:
    ~VirtualOstrelWnd() override;

    void Init(HWND hWnd, ZGraph *graph);
    HWND GetHWnd() const { return m_hWnd; }
    ZGraph *GetGraph() const { return m_graph; }
    VirtualOstrelWnd *GetRoot() override { return this; }

    // Back-screen coordinates. Each answers the rectangle that needs drawing
    // again (empty when nothing changed).
    RECT MouseMove(int x, int y);
    RECT LButtonDown(int x, int y);
    RECT LButtonUp(int x, int y);
    RECT MouseLeave();

    OstrelWnd *GetHover() const { return m_hover; }
    // Called by a widget that leaves the tree.
    void Forget(OstrelWnd *widget);

private:
    HWND m_hWnd = nullptr;
    ZGraph *m_graph = nullptr;
    OstrelWnd *m_hover = nullptr;
    OstrelWnd *m_pressed = nullptr;
};
