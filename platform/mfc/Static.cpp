// The static control: text, pictures, rectangles and frames. Each paint asks
// the parent for colours with WM_CTLCOLORSTATIC; without an opaque brush the
// control paints no background, so the parent's picture (a skinned dialog's
// bitmap) shows around the text. Without SS_NOTIFY the control is
// transparent to the mouse, as a static's HTTRANSPARENT hit test makes it.
#include "mfc/Static.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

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

// Removes mnemonic marks: "&File" becomes "File" and "A && B" becomes "A & B". A single ampersand
// at the very end is dropped too.
QString WithoutPrefix(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

// Keeps only the picture handles, which it does not free; style and text are read from the window
// at each paint, so a change to them needs just an update.
class CtlStatic : public QWidget {
public:
    explicit CtlStatic(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

    // Qt does not know the window style, so this must run at creation and again whenever the style
    // changes.
    void SyncMouse(DWORD style) { setAttribute(Qt::WA_TransparentForMouseEvents, !(style & SS_NOTIFY)); }

    HBITMAP m_bitmap = nullptr;
    HICON m_icon = nullptr;

protected:
    void paintEvent(QPaintEvent *) override
    {
        HWND hwnd = HandleOf(this);
        if (!hwnd)
            return;
        const DWORD style = StyleOf(hwnd);
        // The type is a number in the low bits, not a set of flags, so it is masked out and
        // compared for equality.
        const UINT type = style & SS_TYPEMASK;
        QPainter p(this);
        if (type == SS_OWNERDRAW) {
            p.drawImage(0, 0, DrawWholeItem(hwnd, size(), ODT_STATIC, isEnabled() ? 0 : ODS_DISABLED));
            return;
        }
        // Rectangles, frames and etched lines use system colours and return before the parent is
        // asked for any.
        switch (type) {
        case SS_BLACKRECT: p.fillRect(rect(), SysColor(COLOR_WINDOWFRAME)); return;
        case SS_GRAYRECT: p.fillRect(rect(), SysColor(COLOR_BTNSHADOW)); return;
        case SS_WHITERECT: p.fillRect(rect(), SysColor(COLOR_WINDOW)); return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            p.setPen(SysColor(type == SS_BLACKFRAME ? COLOR_WINDOWFRAME
                                                    : (type == SS_GRAYFRAME ? COLOR_BTNSHADOW : COLOR_WINDOW)));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            return;
        case SS_ETCHEDHORZ:
            p.setPen(SysColor(COLOR_BTNSHADOW));
            p.drawLine(0, 0, width() - 1, 0);
            p.setPen(SysColor(COLOR_BTNHIGHLIGHT));
            p.drawLine(0, 1, width() - 1, 1);
            return;
        case SS_ETCHEDVERT:
            p.setPen(SysColor(COLOR_BTNSHADOW));
            p.drawLine(0, 0, 0, height() - 1);
            p.setPen(SysColor(COLOR_BTNHIGHLIGHT));
            p.drawLine(1, 0, 1, height() - 1);
            return;
        case SS_ETCHEDFRAME:
            p.setPen(SysColor(COLOR_BTNSHADOW));
            // Two outlines, the light one a pixel right of and below the dark one, look like a
            // groove. In a width of 20 the dark one covers columns 0 to 18 and the light one 1 to
            // 19.
            p.drawRect(rect().adjusted(0, 0, -2, -2));
            p.setPen(SysColor(COLOR_BTNHIGHLIGHT));
            p.drawRect(rect().adjusted(1, 1, -1, -1));
            return;
        default: break;
        }
        const CtlColors colors = QueryCtlColors(hwnd, WM_CTLCOLORSTATIC, ::GetSysColor(COLOR_WINDOWTEXT));
        if (colors.fill)
            p.fillRect(rect(), colors.fillColor);
        if (type == SS_BITMAP) {
            if (QImage *img = ImageOf(m_bitmap)) {
                QPoint at(0, 0);
                // A bitmap 40 wide in a control 100 wide starts at 30. A larger one gets a
                // negative start and is cropped on both sides.
                if (style & SS_CENTERIMAGE)
                    at = QPoint((width() - img->width()) / 2, (height() - img->height()) / 2);
                p.drawImage(at, *img);
            }
            return;
        }
        if (type == SS_ICON) {
            if (m_icon) {
                const QPixmap pm = PixmapOfIcon(m_icon);
                QPoint at(0, 0);
                if (style & SS_CENTERIMAGE)
                    at = QPoint((width() - pm.width()) / 2, (height() - pm.height()) / 2);
                p.drawPixmap(at, pm);
            }
            return;
        }
        QString text = FromGbk(RecordText(hwnd));
        if (!(style & SS_NOPREFIX))
            text = WithoutPrefix(text);
        if (text.isEmpty())
            return;
        p.setFont(ctl::FontOf(hwnd, font()));
        // A disabled control ignores the text colour the parent supplied.
        p.setPen(isEnabled() ? ColorOf(colors.text) : SysColor(COLOR_GRAYTEXT));
        int flags = 0;
        if (type == SS_CENTER)
            flags |= Qt::AlignHCenter;
        else if (type == SS_RIGHT)
            flags |= Qt::AlignRight;
        else
            flags |= Qt::AlignLeft;
        // For text, SS_CENTERIMAGE means vertical centring.
        flags |= (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        // Only these three types break lines; the other text types stay on one line and may be
        // shortened instead.
        const bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
        if ((style & SS_WORDELLIPSIS) && !wrap) {
            // SS_WORDELLIPSIS has both ellipsis bits set, so it serves as the mask for all three
            // ellipsis styles. The path style cuts in the middle, which keeps the end of a path
            // visible; the others cut at the right.
            const Qt::TextElideMode mode = (style & SS_WORDELLIPSIS) == SS_PATHELLIPSIS ? Qt::ElideMiddle
                                                                                        : Qt::ElideRight;
            text = QFontMetrics(p.font()).elidedText(text, mode, width());
        } else if (wrap) {
            flags |= Qt::TextWordWrap;
        }
        p.drawText(rect(), flags, text);
    }
};

CtlStatic *StaticOf(HWND hwnd) { return dynamic_cast<CtlStatic *>(WidgetOf(hwnd)); }

platform::ControlClassRegistrar s_static("Static", []() -> CWnd * { return new CStatic; });

}  // namespace

IMPLEMENT_DYNAMIC(CStatic, CWnd)

CStatic::CStatic() = default;
CStatic::~CStatic() = default;

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

QWidget *CStatic::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    auto *w = new CtlStatic(parentWidget);
    // Without this a new control would take mouse input even when it lacks SS_NOTIFY.
    w->SyncMouse(static_cast<DWORD>(cs.style));
    return w;
}

// Does nothing by default; a derived class overrides it to draw an SS_OWNERDRAW control.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    CtlStatic *s = StaticOf(m_hWnd);
    if (!s)
        return CWnd::DefWindowProc(message, wParam, lParam);
    switch (message) {
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_ENABLE: {
        // The base class goes first so that the repaint finds the new text, font or enabled state.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        s->update();
        return r;
    }
    case WM_STYLECHANGED: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        // The new style can add or remove SS_NOTIFY, so the widget's mouse attribute must follow
        // it.
        s->SyncMouse(GetStyle());
        s->update();
        return r;
    }
    // Gives the same answer as the widget's mouse attribute: without SS_NOTIFY, hits belong to
    // what lies beneath.
    case WM_NCHITTEST: return (GetStyle() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (GetStyle() & SS_NOTIFY)
            Notify(m_hWnd, STN_CLICKED);
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        if (GetStyle() & SS_NOTIFY)
            Notify(m_hWnd, STN_DBLCLK);
        return CWnd::DefWindowProc(message, wParam, lParam);
    case STM_SETIMAGE:
    case STM_SETICON: {
        // STM_SETICON carries the icon in wParam, whereas STM_SETIMAGE has the picture type there
        // and the handle in lParam. For a type other than icon or bitmap nothing is stored and 0
        // is returned.
        const bool icon = message == STM_SETICON || wParam == IMAGE_ICON;
        LRESULT old = 0;
        if (icon) {
            old = reinterpret_cast<LRESULT>(s->m_icon);
            s->m_icon = reinterpret_cast<HICON>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        } else if (wParam == IMAGE_BITMAP) {
            old = reinterpret_cast<LRESULT>(s->m_bitmap);
            s->m_bitmap = reinterpret_cast<HBITMAP>(lParam);
            // A picture control takes the size of its bitmap unless it centres it.
            const DWORD style = GetStyle();
            if ((style & SS_TYPEMASK) == SS_BITMAP && !(style & SS_CENTERIMAGE)) {
                // Only the size changes; position, stacking order and activation are kept by the
                // flags. A handle without an image leaves the size alone.
                if (QImage *img = ImageOf(s->m_bitmap))
                    ::SetWindowPos(m_hWnd, nullptr, 0, 0, img->width(), img->height(),
                                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        s->update();
        // The replaced handle is returned, not freed, so the caller decides what becomes of it.
        return old;
    }
    case STM_GETIMAGE: return PictureOfType(wParam, s->m_bitmap, s->m_icon);
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->m_icon);
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
HICON CStatic::SetIcon(HICON hIcon)
{
    // The handle travels in wParam here, unlike in SetBitmap. The result is the icon held before,
    // null the first time.
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
