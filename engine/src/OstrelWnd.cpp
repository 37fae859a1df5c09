/*
 * Keeps a tree of widgets and turns a window's mouse input into hover, press and redraw. The root
 * finds the widget under the mouse with HitTest, remembers it as hovered or pressed, calls its
 * handlers and returns the rectangle to draw again. Parents and children hold plain pointers to
 * each other, so destructors and RemoveChild must undo both directions and make the root forget
 * the widget.
 */
#include "Ostrel/OstrelWnd.h"

#include <algorithm>

namespace {

// An empty rectangle adds nothing; without these tests the {0, 0, 0, 0} used for "nothing changed"
// would stretch the result to the origin.
RECT Union(const RECT &a, const RECT &b)
{
    if (a.left >= a.right || a.top >= a.bottom)
        return b;
    if (b.left >= b.right || b.top >= b.bottom)
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

OstrelWnd::~OstrelWnd()
{
    if (VirtualOstrelWnd *root = GetRoot(); root && root != this)
        root->Forget(this);
    if (m_parent)
        m_parent->RemoveChild(this);
    // Children are not deleted here, only cut loose, so that they keep no pointer to a dead
    // parent.
    for (OstrelWnd *child : m_children)
        child->m_parent = nullptr;
}

void OstrelWnd::Move(int x, int y)
{
    // The size is kept: {10, 10, 50, 30} moved to 100, 0 becomes {100, 0, 140, 20}. Children stay
    // where they are, as their rectangles are not relative to the parent.
    const LONG w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    m_rect = RECT{x, y, x + w, y + h};
}

void OstrelWnd::MoveWindow(int x, int y, int width, int height) { m_rect = RECT{x, y, x + width, y + height}; }

void OstrelWnd::Show(bool show)
{
    if (show)
        AddState(OWS_VISIBLE);
    else
        RemoveState(OWS_VISIBLE | OWS_HOVER | OWS_PRESSED);
}

void OstrelWnd::Enable(bool enable)
{
    if (enable)
        RemoveState(OWS_DISABLED);
    else
        AddState(OWS_DISABLED);
}

void OstrelWnd::AddChild(OstrelWnd *child)
{
    if (!child || child == this)
        return;
    // A widget has one parent at a time, so it leaves the old one first; adding it again to the
    // same parent puts it last, which is on top.
    if (child->m_parent)
        child->m_parent->RemoveChild(child);
    child->m_parent = this;
    m_children.push_back(child);
}

void OstrelWnd::RemoveChild(OstrelWnd *child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return;
    m_children.erase(it);
    // Must run before m_parent is cleared in the child, while the root may still point at it.
    if (VirtualOstrelWnd *root = GetRoot())
        root->Forget(child);
    child->m_parent = nullptr;
}

VirtualOstrelWnd *OstrelWnd::GetRoot() { return m_parent ? m_parent->GetRoot() : nullptr; }

bool OstrelWnd::PtInRect(int x, int y) const
{
    return x >= m_rect.left && x < m_rect.right && y >= m_rect.top && y < m_rect.bottom;
}

OstrelWnd *OstrelWnd::HitTest(int x, int y)
{
    if (!IsShow())
        return nullptr;
    // Goes backwards because Draw paints children in order, so the last one is on top. A child can
    // be hit outside its parent's rectangle.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (OstrelWnd *hit = (*it)->HitTest(x, y))
            return hit;
    return PtInRect(x, y) ? this : nullptr;
}

void OstrelWnd::Draw(ZSprite *target, const RECT *clip)
{
    if (!IsShow())
        return;
    const bool meets = !clip || (m_rect.left < clip->right && clip->left < m_rect.right && m_rect.top < clip->bottom &&
                                 clip->top < m_rect.bottom);
    if (meets)
        DrawSelf(target, clip);
    // Children are drawn even when this widget lies outside the clip, since they may reach beyond
    // it.
    for (OstrelWnd *child : m_children)
        child->Draw(target, clip);
}

void OstrelWnd::DrawSelf(ZSprite *, const RECT *) {}

VirtualOstrelWnd::~VirtualOstrelWnd()
{
    m_hover = m_pressed = nullptr;
    // Walks a copy, because RemoveChild erases from m_children.
    for (OstrelWnd *child : std::vector<OstrelWnd *>(m_children))
        RemoveChild(child);
}

// The sides lie at half the LONG range, so the width, 0x7FFFFFFE, still fits.
void VirtualOstrelWnd::Init(HWND hWnd, ZGraph *graph)
{
    m_hWnd = hWnd;
    m_graph = graph;
    // The root covers the whole window.
    m_rect = RECT{-0x3FFFFFFF, -0x3FFFFFFF, 0x3FFFFFFF, 0x3FFFFFFF};
}

void VirtualOstrelWnd::Forget(OstrelWnd *widget)
{
    if (m_hover == widget)
        m_hover = nullptr;
    if (m_pressed == widget)
        m_pressed = nullptr;
}

RECT VirtualOstrelWnd::MouseMove(int x, int y)
{
    OstrelWnd *hit = HitTest(x, y);
    // The root itself counts as no widget, so it is never hovered or pressed.
    if (hit == this)
        hit = nullptr;
    if (hit == m_hover)
        return RECT{0, 0, 0, 0};
    RECT dirty{0, 0, 0, 0};
    if (m_hover) {
        m_hover->RemoveState(OWS_HOVER);
        if (m_hover->OnMouseLeave())
            dirty = Union(dirty, m_hover->GetRect());
    }
    m_hover = hit;
    if (m_hover) {
        m_hover->AddState(OWS_HOVER);
        if (m_hover->OnMouseEnter())
            dirty = Union(dirty, m_hover->GetRect());
    }
    return dirty;
}

RECT VirtualOstrelWnd::LButtonDown(int x, int y)
{
    // Brings the hover up to date first, so m_hover is the widget under the click. A disabled one
    // can be hovered but not pressed.
    RECT dirty = MouseMove(x, y);
    OstrelWnd *hit = m_hover;
    if (!hit || !hit->IsEnable())
        return dirty;
    m_pressed = hit;
    hit->AddState(OWS_PRESSED);
    if (hit->OnLButtonDown(x, y))
        dirty = Union(dirty, hit->GetRect());
    return dirty;
}

RECT VirtualOstrelWnd::LButtonUp(int x, int y)
{
    OstrelWnd *pressed = m_pressed;
    // Cleared before the handler runs, so a nested call finds no press pending.
    m_pressed = nullptr;
    RECT dirty{0, 0, 0, 0};
    if (pressed) {
        pressed->RemoveState(OWS_PRESSED);
        // A release outside, or on a widget hidden meanwhile, still reaches the handler, with
        // inside false.
        const bool inside = pressed->IsShow() && pressed->PtInRect(x, y);
        const RECT before = pressed->GetRect();
        // The handler may post, hide or move the widget.
        if (pressed->OnLButtonUp(x, y, inside))
            dirty = Union(before, pressed->GetRect());
    }
    return Union(dirty, MouseMove(x, y));
}

RECT VirtualOstrelWnd::MouseLeave()
{
    RECT dirty{0, 0, 0, 0};
    if (m_hover) {
        m_hover->RemoveState(OWS_HOVER);
        if (m_hover->OnMouseLeave())
            dirty = m_hover->GetRect();
    }
    // m_pressed stays, so a later button release still reaches the pressed widget.
    m_hover = nullptr;
    return dirty;
}
