// The button control: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons in one widget, since BM_SETSTYLE may turn one kind
// into another. The control handles the mouse and the space key itself
// (press, capture-like tracking, click on release inside), so a click made
// through messages behaves exactly like one made with the mouse.
#include "mfc/Button.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QWidget>

#include <vector>

#include "gdi/GdiObjects.h"
#include "gdi/IconBridge.h"
#include "platform/WindowClasses.h"
#include "controls/widgets/CtlCommon.h"
#include "qt/QtText.h"
#include "window/WindowCore.h"
#include "window/WindowSurface.h"
#include "win32/Gdi.h"

using namespace platform;
using namespace platform::ctl;

namespace {

// The widget behind a CButton: it holds the check, press and picture state and paints it, while
// CButton::DefWindowProc feeds it the messages. The kind isn't stored here but read from the
// window style at each use, so a changed style counts from the next message or paint on.
class CtlButton : public QWidget {
public:
    explicit CtlButton(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

    UINT Type() const { return StyleOf(HandleOf(this)) & BS_TYPEMASK; }
    bool IsCheckKind() const
    {
        const UINT t = Type();
        return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
    }
    bool IsRadioKind() const
    {
        const UINT t = Type();
        return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
    }
    bool IsThreeState() const
    {
        const UINT t = Type();
        return t == BS_3STATE || t == BS_AUTO3STATE;
    }

    // Repaints only on a real change, because mouse moves and key repeats call this over and over
    // with the same value.
    void SetPushed(bool on)
    {
        if (m_pushed != on) {
            m_pushed = on;
            update();
        }
    }

    // Only the auto kinds change their own check state; for the plain ones the parent has to send
    // BM_SETCHECK. The new state is set before BN_CLICKED goes out, so a handler that asks for it
    // gets the new value. Notify stays last because the handler may destroy the button.
    void Click()
    {
        HWND hwnd = HandleOf(this);
        if (!hwnd || !isEnabled())
            return;
        switch (Type()) {
        case BS_AUTOCHECKBOX: m_check = m_check ? 0 : 1; break;
        // Runs 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        case BS_AUTO3STATE: m_check = (m_check + 1) % 3; break;
        case BS_AUTORADIOBUTTON: CheckInGroup(hwnd); break;
        default: break;
        }
        update();
        Notify(hwnd, BN_CLICKED);
    }

    // Checks this auto radio button and clears the other auto radio buttons
    // of its group: the siblings from the last WS_GROUP at or before it up to
    // the next WS_GROUP.
    void CheckInGroup(HWND self)
    {
        // Set before the parent is looked up, so a button without one is still checked.
        m_check = 1;
        HWND parent = ::GetParent(self);
        if (!parent)
            return;
        std::vector<HWND> siblings;
        // The callback is a plain function pointer and can't capture, so parent and list travel
        // through its LPARAM.
        struct Ctx {
            HWND parent;
            std::vector<HWND> *out;
        } ctx{parent, &siblings};
        ::EnumChildWindows(
            parent,
            [](HWND h, LPARAM lp) -> BOOL {
                auto *c = reinterpret_cast<Ctx *>(lp);
                // The enumeration also reports children of children; only direct siblings belong
                // to the group.
                if (::GetParent(h) == c->parent)
                    c->out->push_back(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&ctx));
        // The list's size stands for "not found" until the button meets itself.
        size_t me = siblings.size();
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] == self)
                me = i;
        }
        if (me == siblings.size())
            return;
        // Walks back to the sibling that opens the group, or to the first one if none has
        // WS_GROUP. With A (WS_GROUP), B, C, D (WS_GROUP) and C clicked, it goes from 2 to 0; the
        // loop below then clears A and B and stops at D.
        size_t first = me;
        while (first > 0 && !(StyleOf(siblings[first]) & WS_GROUP))
            --first;
        for (size_t i = first; i < siblings.size(); ++i) {
            // The opening sibling has WS_GROUP itself, so it must not end the loop.
            if (i > first && (StyleOf(siblings[i]) & WS_GROUP))
                break;
            if (siblings[i] == self)
                continue;
            // The low style bits mean something else in other window classes, so the widget type
            // is checked too. Going through BM_SETCHECK also adjusts the sibling's focus policy,
            // and it sends the parent no BN_CLICKED.
            if ((StyleOf(siblings[i]) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                dynamic_cast<CtlButton *>(WidgetOf(siblings[i])))
                ::SendMessage(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }

    // 0 unchecked, 1 checked, 2 indeterminate: the BST_ values, so BM_GETSTATE can use it as it
    // is.
    int m_check = 0;
    bool m_pushed = false;
    // Set from a mouse press until its release, also while the pointer is outside; m_pushed
    // follows the pointer meanwhile.
    bool m_tracking = false;
    bool m_spaceDown = false;
    // The control only keeps these handles and never deletes them. Both may be set at once;
    // BS_BITMAP or BS_ICON in the style picks the one drawn.
    HBITMAP m_bitmap = nullptr;
    HICON m_icon = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        HWND hwnd = HandleOf(this);
        if (!hwnd)
            return;
        const DWORD wstyle = StyleOf(hwnd);
        const UINT type = wstyle & BS_TYPEMASK;
        QPainter p(this);
        if (type == BS_OWNERDRAW) {
            // The item state is rebuilt from press, focus and enabled state at each paint.
            const UINT state = (m_pushed ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) |
                               (isEnabled() ? 0 : ODS_DISABLED);
            p.drawImage(0, 0, DrawWholeItem(hwnd, size(), ODT_BUTTON, state));
            return;
        }
        const QString text = FromGbk(RecordText(hwnd));
        if (type == BS_GROUPBOX) {
            const CtlColors colors = QueryCtlColors(hwnd, WM_CTLCOLORSTATIC, ::GetSysColor(COLOR_WINDOWTEXT));
            if (colors.fill)
                p.fillRect(rect(), colors.fillColor);
            const QFontMetrics fm(font());
            // The frame starts at half the text height, so its top line runs through the middle of
            // the caption. With a font height of 16 and a control 100 high, it goes from y 8 to y
            // 99.
            const int top = fm.height() / 2;
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(QRect(0, top, width() - 1, height() - top - 1));
            if (!text.isEmpty()) {
                QString shown = text;
                // The text is drawn without mnemonic handling, which would leave the marker
                // visible.
                shown.remove(QLatin1Char('&'));
                const QRect tr(8, 0, fm.horizontalAdvance(shown) + 4, fm.height());
                // Covers the piece of frame line behind the caption.
                p.fillRect(tr, colors.fill ? colors.fillColor : palette().color(QPalette::Window));
                p.setPen(ColorOf(colors.text));
                p.drawText(tr, Qt::AlignCenter, shown);
            }
            return;
        }
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.text = text;
        if (m_bitmap && (wstyle & BS_BITMAP)) {
            // If the handle yields no image, the caption stays as the label.
            if (QImage *img = ImageOf(m_bitmap)) {
                opt.icon = QIcon(QPixmap::fromImage(*img));
                opt.iconSize = img->size();
                opt.text.clear();
            }
        } else if (m_icon && (wstyle & BS_ICON)) {
            const QPixmap pm = PixmapOfIcon(m_icon);
            opt.icon = QIcon(pm);
            opt.iconSize = pm.size();
            opt.text.clear();
        }
        if (hasFocus())
            opt.state |= QStyle::State_HasFocus;
        if (IsCheckKind() || IsRadioKind()) {
            // Check boxes and radio buttons ask for their colours with the static control's
            // message, as on Windows.
            const CtlColors colors = QueryCtlColors(hwnd, WM_CTLCOLORSTATIC, ::GetSysColor(COLOR_WINDOWTEXT));
            if (colors.fill)
                p.fillRect(rect(), colors.fillColor);
            // Both roles are set, so the label gets the parent's colour whichever of them the
            // style reads.
            opt.palette.setColor(QPalette::WindowText, ColorOf(colors.text));
            opt.palette.setColor(QPalette::ButtonText, ColorOf(colors.text));
            if (m_pushed)
                opt.state |= QStyle::State_Sunken;
            opt.state |= m_check == 1 ? QStyle::State_On : (m_check == 2 ? QStyle::State_NoChange : QStyle::State_Off);
            style()->drawControl(IsRadioKind() ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &opt, &p, this);
            return;
        }
        opt.state |= m_pushed ? QStyle::State_Sunken : QStyle::State_Raised;
        if (type == BS_DEFPUSHBUTTON)
            opt.features |= QStyleOptionButton::DefaultButton;
        if (wstyle & BS_FLAT)
            opt.features |= QStyleOptionButton::Flat;
        style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
    }
};

// Null when the window has no widget or one of another class.
CtlButton *ButtonOf(HWND hwnd) { return dynamic_cast<CtlButton *>(WidgetOf(hwnd)); }

// Takes client coordinates, which are signed: left of or above the control they are negative. The
// far edges are outside, so a width of 80 accepts x from 0 to 79.
bool Inside(const QWidget *w, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    return x >= 0 && y >= 0 && x < w->width() && y < w->height();
}

platform::ControlClassRegistrar s_button("Button", []() -> CWnd * { return new CButton; });

}  // namespace

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() = default;
CButton::~CButton() = default;

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// A group box takes neither focus nor mouse, so clicks reach what lies under it. BM_SETSTYLE sets
// the same two properties when the kind changes later; keep both places in step.
QWidget *CButton::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    auto *w = new CtlButton(parentWidget);
    if ((static_cast<DWORD>(cs.style) & BS_TYPEMASK) == BS_GROUPBOX) {
        w->setFocusPolicy(Qt::NoFocus);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return w;
}

// Draws nothing by itself; a derived class overrides it to paint an owner-drawn button.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    CtlButton *b = ButtonOf(m_hWnd);
    if (!b)
        return CWnd::DefWindowProc(message, wParam, lParam);
    const UINT type = GetStyle() & BS_TYPEMASK;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
            return 0;
        // These kinds report the second press as a double click and start no tracking, so the
        // release after it clicks nothing. For the others it counts as a normal press: two quick
        // clicks on a check box toggle it twice.
        if (message == WM_LBUTTONDBLCLK && ((GetStyle() & BS_NOTIFY) || type == BS_OWNERDRAW || b->IsRadioKind())) {
            Notify(m_hWnd, BN_DOUBLECLICKED);
            return 0;
        }
        if (b->focusPolicy() != Qt::NoFocus && b->isVisible())
            b->setFocus(Qt::MouseFocusReason);
        b->m_tracking = true;
        b->SetPushed(true);
        return 0;
    case WM_MOUSEMOVE:
        // Sliding out raises the button but keeps tracking, so sliding back in presses it again.
        if (b->m_tracking)
            b->SetPushed(Inside(b, lParam));
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        if (b->m_tracking) {
            // Tracking and press are cleared before Click, because the parent's handler may run
            // for long or destroy the button.
            b->m_tracking = false;
            const bool inside = Inside(b, lParam);
            b->SetPushed(false);
            if (inside)
                b->Click();
        }
        return 0;
    case WM_KEYDOWN:
        // Only presses; the click waits for the key's release. Key repeat comes through here again
        // without effect.
        if (wParam == VK_SPACE && type != BS_GROUPBOX) {
            b->m_spaceDown = true;
            b->SetPushed(true);
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_KEYUP:
        // A space pressed while another control had the focus and released here must not click.
        if (wParam == VK_SPACE && b->m_spaceDown) {
            b->m_spaceDown = false;
            b->SetPushed(false);
            b->Click();
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_CHAR:
        if (wParam == ' ')
            return 0;
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_KILLFOCUS: {
        // Losing the focus cancels a press under way: the later release finds both flags clear and
        // doesn't click.
        b->m_tracking = false;
        b->m_spaceDown = false;
        b->SetPushed(false);
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        b->update();
        if (GetStyle() & BS_NOTIFY)
            Notify(m_hWnd, BN_KILLFOCUS);
        return r;
    }
    case WM_SETFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        b->update();
        if (GetStyle() & BS_NOTIFY)
            Notify(m_hWnd, BN_SETFOCUS);
        return r;
    }
    case WM_SETFONT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        // With a null font the widget keeps the one it has.
        if (wParam)
            b->setFont(platform::FontOf(reinterpret_cast<HFONT>(wParam)));
        b->update();
        return r;
    }
    case WM_SETTEXT:
    case WM_ENABLE: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        b->update();
        return r;
    }
    case WM_GETDLGCODE:
        // Tells the dialog code how to treat the button, for instance whether it can become the
        // default one. Check boxes match none of the tests and answer plain DLGC_BUTTON.
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        if (b->IsRadioKind())
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case BM_CLICK: b->Click(); return 0;
    case BM_GETCHECK: return (b->IsCheckKind() || b->IsRadioKind()) ? b->m_check : 0;
    case BM_SETCHECK: {
        if (!b->IsCheckKind() && !b->IsRadioKind())
            return 0;
        int v = static_cast<int>(wParam);
        // Only three-state boxes can be indeterminate: 2 sent to a plain check box is stored as 1,
        // and so is any other nonzero value.
        if (v == BST_INDETERMINATE && !b->IsThreeState())
            v = BST_CHECKED;
        b->m_check = v == BST_INDETERMINATE ? 2 : (v ? 1 : 0);
        // Windows takes a checked radio button into the tab order of its group.
        if (b->IsRadioKind())
            b->setFocusPolicy(b->m_check ? Qt::StrongFocus : Qt::ClickFocus);
        b->update();
        return 0;
    }
    // The check state fills the low two bits and the flags lie above it: checked, pushed and
    // focused gives 1 | 4 | 8 = 13.
    case BM_GETSTATE: return b->m_check | (b->m_pushed ? BST_PUSHED : 0) | (b->hasFocus() ? BST_FOCUS : 0);
    case BM_SETSTATE: b->SetPushed(wParam != 0); return 0;
    case BM_SETSTYLE: {
        const DWORD newType = static_cast<DWORD>(wParam) & BS_TYPEMASK;
        // Only the kind bits are replaced; the check state and pictures stay as they were.
        SetStyleBits(m_hWnd, BS_TYPEMASK, newType);
        const bool group = newType == BS_GROUPBOX;
        b->setAttribute(Qt::WA_TransparentForMouseEvents, group);
        b->setFocusPolicy(group ? Qt::NoFocus : Qt::StrongFocus);
        if (lParam)
            b->update();
        return 0;
    }
    case BM_SETIMAGE: {
        // The previous handle goes back to the caller. Another image type stores nothing and
        // answers 0.
        LRESULT old = 0;
        if (wParam == IMAGE_BITMAP) {
            old = reinterpret_cast<LRESULT>(b->m_bitmap);
            b->m_bitmap = reinterpret_cast<HBITMAP>(lParam);
        } else if (wParam == IMAGE_ICON) {
            old = reinterpret_cast<LRESULT>(b->m_icon);
            b->m_icon = reinterpret_cast<HICON>(lParam);
        }
        b->update();
        return old;
    }
    case BM_GETIMAGE: return PictureOfType(wParam, b->m_bitmap, b->m_icon);
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

// These methods keep no state of their own: each sends the matching message, so a direct call and
// a message from elsewhere end in the same code.
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
// The low 16 bits belong to the window class, so this includes flags such as BS_NOTIFY as well as
// the kind.
UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    SendMessage(BM_SETSTYLE, nStyle, static_cast<LPARAM>(bRedraw));
}
// Answers the bitmap set before, or null if there was none.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
HICON CButton::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
void CButton::Click() { SendMessage(BM_CLICK); }
