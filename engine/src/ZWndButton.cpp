/*
 * Implements picture buttons whose look follows their state flags, and a variant with a second
 * picture for the checked state. Loading takes the sprites from a ZGraph, attaches the button to
 * its parent and sizes it to one frame. Mouse handlers manage the tool tip and turn a release
 * inside the button into Click, which posts a message with the button's id to the owner window.
 * LoadButton and LoadButtonEx combine loading with size, tip, owner and visibility.
 */
#include "Ostrel/ZWndButton.h"

#include "Ostrel/Debug.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZGraph.h"
#include "mfc/Wnd.h"
#include "platform/ToolTip.h"
#include "win32/WinUser.h"

#include <algorithm>

namespace {

// Frames in a button picture.
constexpr int kFrames = 4;
// How long the mouse rests on a button before its tool tip shows.
constexpr int kToolTipDelayMs = 500;

void DrawFrame(ZSprite *picture, int frame, ZSprite *target, const RECT &rect, const RECT *clip)
{
    if (!picture || !target)
        return;
    picture->SetFrame(frame, kFrames);
    RECT cut;
    // The target's present cut rectangle is remembered, narrowed by the clip for this draw and put
    // back afterwards, so an outer limit is not widened.
    const bool hadCut = target->GetCutRect(cut);
    if (clip) {
        RECT c = *clip;
        if (hadCut)
            c = RECT{std::max(c.left, cut.left), std::max(c.top, cut.top), std::min(c.right, cut.right),
                     std::min(c.bottom, cut.bottom)};
        target->SetCutRect(&c);
    }
    picture->Draw_ck(target, rect.left, rect.top);
    if (clip)
        target->SetCutRect(hadCut ? &cut : nullptr);
    picture->SetSrcRect(nullptr);
}

// What LoadButton and LoadButtonEx do once the pictures are in: the size
// (unless the picture gives it), the tip, the owner and the visibility.
void PlaceLoadedButton(ZWndButton *button, bool autoSize, const char *tip, DWORD style, const RECT &rect, CWnd *owner)
{
    // An empty rectangle keeps the frame size that loading gave, even without autoSize.
    if (!autoSize && rect.right > rect.left && rect.bottom > rect.top)
        button->SetRect(rect);
    if (tip && *tip) {
        // The tip also becomes the button's text, which DrawSelf prints when OWS_CAPTION is set.
        button->SetText(tip);
        button->SetToolTip(tip);
        button->AddState(OWS_TOOLTIP);
    }
    if (owner)
        button->SetOwner(owner->GetSafeHwnd());
    // Loading made the button visible, so the style has the last word here.
    button->Show((style & WS_VISIBLE) != 0);
}

}  // namespace

ZWndButton::~ZWndButton() { Release(); }

long ZWndButton::LoadEx(ZGraph *graph, const char *picture, int x, int y, UINT id, OstrelWnd *parent, UINT message,
                        DWORD loadFlags)
{
    Release();
    m_graph = graph;
    m_id = id;
    m_message = message;
    // Done before the picture loads: a button whose picture fails is still a child of its parent,
    // but hidden.
    if (parent)
        parent->AddChild(this);
    if (graph)
        m_sprite = graph->Load(picture, loadFlags);
    if (!m_sprite) {
        Show(false);
        return ZRet(E_FAIL, "ZWndButton::LoadEx() load %s fail!", picture ? picture : "(null)");
    }
    // The frames lie side by side, so a picture 200 wide makes a button 50 wide.
    const int w = m_sprite->GetWidth() / kFrames;
    MoveWindow(x, y, w, m_sprite->GetHeight());
    AddState(OWS_VISIBLE);
    return S_OK;
}

void ZWndButton::Release()
{
    // The tip is registered under this object's address, so it has to go before the button does.
    platform::HideToolTip(this);
    if (m_graph && m_sprite)
        m_graph->ReleaseZSprite(m_sprite);
    m_sprite = nullptr;
}

HWND ZWndButton::GetOwner() const
{
    // An explicitly set owner wins; otherwise the window of the root takes the messages.
    if (m_owner)
        return m_owner;
    VirtualOstrelWnd *root = const_cast<ZWndButton *>(this)->GetRoot();
    return root ? root->GetHWnd() : nullptr;
}

int ZWndButton::GetFrame() const
{
    // The order decides: disabled beats everything. Pressed with the mouse moved off shows the
    // hover frame 1, matching OnLButtonUp, where a release outside is no click.
    if (HasState(OWS_DISABLED))
        return 3;
    if (HasState(OWS_PRESSED) && HasState(OWS_HOVER))
        return 2;
    if (HasState(OWS_HOVER) || HasState(OWS_PRESSED))
        return 1;
    return 0;
}

void ZWndButton::DrawSelf(ZSprite *target, const RECT *clip)
{
    DrawFrame(m_sprite, GetFrame(), target, m_rect, clip);
    if (HasState(OWS_CAPTION) && !m_text.empty() && target) {
        ZFont *font = ZFont::GetStock(12);
        const int w = font->GetStringWidth(m_text.c_str());
        const int h = font->GetHeight();
        // Centres the caption: a text 40 wide in a button 100 wide starts 30 from the left. In the
        // pressed frame it moves down one pixel with the picture.
        const int x = m_rect.left + (m_rect.right - m_rect.left - w) / 2;
        const int y = m_rect.top + (m_rect.bottom - m_rect.top - h) / 2 + (GetFrame() == 2 ? 1 : 0);
        target->Print(font, x, y, HasState(OWS_DISABLED) ? rgb(128, 128, 128) : m_textColor, m_text.c_str());
    }
}

bool ZWndButton::OnMouseEnter()
{
    if (IsEnable() && IsShow() && !m_tip.empty())
        if (VirtualOstrelWnd *root = GetRoot())
            platform::ShowToolTip(root->GetHWnd(), this, m_tip.c_str(), m_rect.left, m_rect.bottom + 2,
                                  kToolTipDelayMs);
    return IsEnable();
}

bool ZWndButton::OnMouseLeave()
{
    platform::HideToolTip(this);
    return IsEnable();
}

bool ZWndButton::OnLButtonDown(int, int)
{
    platform::HideToolTip(this);
    return IsEnable();
}

bool ZWndButton::OnLButtonUp(int, int, bool inside)
{
    if (!IsEnable())
        return false;
    // A release outside cancels the click but still counts as handled.
    if (inside)
        Click();
    return true;
}

void ZWndButton::Click()
{
    const HWND owner = GetOwner();
    // Posted, not sent: the owner handles the click later from its queue, after this call has
    // returned. A message number of 0 turns notification off.
    if (owner && m_message)
        ::PostMessage(owner, m_message, static_cast<WPARAM>(m_id), ZBTN_CLICK);
}

bool LoadButton(ZWndButton *button, const char *picture, ZGraph *graph, DWORD loadFlags, bool autoSize, const char *tip,
                DWORD style, const RECT &rect, CWnd *owner, OstrelWnd *parent, UINT id, UINT message)
{
    if (!button)
        return false;
    // The corner of rect places the button in any case; its size is applied later, unless autoSize
    // is set.
    if (button->LoadEx(graph, picture, rect.left, rect.top, id, parent, message, loadFlags) != S_OK)
        return false;
    PlaceLoadedButton(button, autoSize, tip, style, rect, owner);
    return true;
}

namespace Ostrel3 {

ZWndBtnEx::~ZWndBtnEx() { ReleaseEx(); }

long ZWndBtnEx::LoadEx(ZGraph *graph, const char *normal, const char *checked, int x, int y, UINT id, OstrelWnd *parent,
                       UINT message, DWORD loadFlags)
{
    // Has to come first: the base LoadEx replaces m_graph, and the checked sprite must go back to
    // the graph it came from.
    ReleaseEx();
    const long rc = ZWndButton::LoadEx(graph, normal, x, y, id, parent, message, loadFlags);
    if (rc != S_OK)
        return rc;
    // The graph is not null here, since the base load succeeds only with a sprite from it.
    m_checked = graph->Load(checked, loadFlags);
    if (!m_checked)
        return ZRet(E_FAIL, "ZWndBtnEx::LoadEx() load %s fail!", checked ? checked : "(null)");
    return S_OK;
}

void ZWndBtnEx::ReleaseEx()
{
    if (m_graph && m_checked)
        m_graph->ReleaseZSprite(m_checked);
    m_checked = nullptr;
}

void ZWndBtnEx::SetCheck(bool checked)
{
    if (checked)
        AddState(OWS_CHECKED);
    else
        RemoveState(OWS_CHECKED);
}

void ZWndBtnEx::DrawSelf(ZSprite *target, const RECT *clip)
{
    // Without a checked picture, the normal one serves for both states.
    if (GetCheck() && m_checked) {
        DrawFrame(m_checked, GetFrame(), target, m_rect, clip);
        return;
    }
    ZWndButton::DrawSelf(target, clip);
}

void ZWndBtnEx::Click()
{
    // Flipped before the message is posted, so the owner reads the new state when it handles the
    // click.
    SetCheck(!GetCheck());
    ZWndButton::Click();
}

bool LoadButtonEx(ZWndBtnEx *button, const char *normal, const char *checked, ZGraph *graph, DWORD loadFlags,
                  bool autoSize, const char *tip, DWORD style, const RECT &rect, CWnd *owner, OstrelWnd *parent,
                  UINT id, UINT message)
{
    if (!button || button->LoadEx(graph, normal, checked, rect.left, rect.top, id, parent, message, loadFlags) != S_OK)
        return false;
    PlaceLoadedButton(button, autoSize, tip, style, rect, owner);
    return true;
}

}  // namespace Ostrel3
