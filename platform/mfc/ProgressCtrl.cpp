// The progress bar. The control keeps range, position, step and colours
// itself and paints a plain bar (blocks unless PBS_SMOOTH).
#include "mfc/ProgressCtrl.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "platform/WindowClasses.h"
#include "controls/widgets/CtlCommon.h"
#include "window/WindowCore.h"
#include "window/WindowSurface.h"
#include "win32/Gdi.h"

using namespace platform;
using namespace platform::ctl;

namespace {

// Holds the whole state of the bar. CProgressCtrl::DefWindowProc translates the PBM_ messages into
// calls and member changes here; code that sets a colour directly must also call update.
class CtlProgress : public QWidget {
public:
    explicit CtlProgress(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

    // The limits may be given in reverse order, while std::clamp requires the lower one first.
    int Clamp(int v) const { return std::clamp(v, std::min(m_lo, m_hi), std::max(m_lo, m_hi)); }

    // Answers the position before the change and repaints only if clamping leaves a different one.
    int SetPos(int pos)
    {
        const int old = m_pos;
        m_pos = Clamp(pos);
        if (m_pos != old)
            update();
        return old;
    }

    LRESULT SetRange(int lo, int hi)
    {
        // The old range is returned as two 16-bit words, lower limit in the low word, so limits
        // set through PBM_SETRANGE32 lose their upper bits here.
        const LRESULT old = MAKELONG(static_cast<WORD>(m_lo), static_cast<WORD>(m_hi));
        m_lo = lo;
        m_hi = hi;
        // The position may lie outside the new range and is pulled back to its nearer end.
        m_pos = Clamp(m_pos);
        update();
        return old;
    }

    int StepIt()
    {
        const int old = m_pos;
        // Computed in 64 bits so that a large step cannot overflow before the wrap.
        long long next = static_cast<long long>(m_pos) + m_step;
        const long long lo = std::min(m_lo, m_hi);
        const long long hi = std::max(m_lo, m_hi);
        // With range 0 to 100 and step 10, position 95 goes to 105 and wraps to 105 % 100 = 5;
        // position 3 with step -10 goes to -7 and wraps to 100 - 107 % 100 = 93. Exactly 100
        // stays, so a full bar can be seen. A span of 0 skips the remainder, which would divide by
        // zero.
        const long long span = hi - lo;
        // Past an end, the bar starts over from the other end.
        if (span > 0 && next > hi)
            next = lo + (next - lo) % span;
        else if (span > 0 && next < lo)
            next = hi - (hi - next) % span;
        m_pos = Clamp(static_cast<int>(next));
        update();
        return old;
    }

    int m_lo = 0;
    int m_hi = 100;
    int m_pos = 0;
    int m_step = 10;
    COLORREF m_bar = CLR_DEFAULT;
    COLORREF m_bk = CLR_DEFAULT;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const DWORD style = StyleOf(HandleOf(this));
        p.fillRect(rect(), m_bk == CLR_DEFAULT ? SysColor(COLOR_BTNFACE) : ColorOf(m_bk));
        p.setPen(SysColor(COLOR_BTNSHADOW));
        // Qt draws an outline one pixel past the rectangle's width and height, so it is shrunk to
        // stay inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        const QRect inner = rect().adjusted(1, 1, -1, -1);
        // An empty or reversed range shows only background and frame, and the division below never
        // meets a zero span.
        if (m_hi <= m_lo || inner.isEmpty())
            return;
        const double frac = static_cast<double>(m_pos - m_lo) / static_cast<double>(m_hi - m_lo);
        const QColor bar = m_bar == CLR_DEFAULT ? SysColor(COLOR_HIGHLIGHT) : ColorOf(m_bar);
        const bool vertical = style & PBS_VERTICAL;
        const int total = vertical ? inner.height() : inner.width();
        // Rounds to the nearest pixel: at position 50 of 0 to 100, an inner width of 199 gives
        // 99.5 and fills 100.
        const int filled = static_cast<int>(total * frac + 0.5);
        if (filled <= 0)
            return;
        if (style & PBS_SMOOTH) {
            // A vertical bar grows upward. QRect::bottom is the last row inside the rectangle,
            // hence the added 1.
            if (vertical)
                p.fillRect(QRect(inner.left(), inner.bottom() - filled + 1, inner.width(), filled), bar);
            else
                p.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()), bar);
            return;
        }
        // Blocks are two thirds as long as the bar is thick, with gaps of 2 pixels. A thickness of
        // 18 gives blocks of 12; with 30 pixels filled they start at 0, 14 and 28, and the last is
        // cut to 2.
        const int block = std::max(2, ((vertical ? inner.width() : inner.height()) * 2) / 3);
        for (int at = 0; at < filled; at += block + 2) {
            const int len = std::min(block, filled - at);
            if (vertical)
                p.fillRect(QRect(inner.left(), inner.bottom() - at - len + 1, inner.width(), len), bar);
            else
                p.fillRect(QRect(inner.left() + at, inner.top(), len, inner.height()), bar);
        }
    }
};

// Null when the window's widget is not a CtlProgress; DefWindowProc then falls back to CWnd.
CtlProgress *ProgressOf(HWND hwnd) { return dynamic_cast<CtlProgress *>(WidgetOf(hwnd)); }

platform::ControlClassRegistrar s_progress(PROGRESS_CLASS, []() -> CWnd * { return new CProgressCtrl; });

}  // namespace

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

CProgressCtrl::CProgressCtrl() = default;
CProgressCtrl::~CProgressCtrl() = default;

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create(PROGRESS_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget *CProgressCtrl::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &)
{
    return new CtlProgress(parentWidget);
}

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    CtlProgress *p = ProgressOf(m_hWnd);
    if (!p)
        return CWnd::DefWindowProc(message, wParam, lParam);
    switch (message) {
    // The words go through short to keep their sign: a limit of -5 arrives as 65531 and becomes -5
    // again.
    case PBM_SETRANGE: return p->SetRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    case PBM_SETRANGE32: return p->SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        // The structure is optional. The return value carries one limit by itself, the lower one
        // when wParam is nonzero.
        if (auto *r = reinterpret_cast<PBRANGE *>(lParam)) {
            r->iLow = p->m_lo;
            r->iHigh = p->m_hi;
        }
        return wParam ? p->m_lo : p->m_hi;
    case PBM_SETPOS: return p->SetPos(static_cast<int>(wParam));
    // Goes through SetPos, so it stops at the ends of the range, whereas PBM_STEPIT wraps around.
    case PBM_DELTAPOS: return p->SetPos(p->m_pos + static_cast<int>(wParam));
    case PBM_GETPOS: return p->m_pos;
    case PBM_SETSTEP: {
        const int old = p->m_step;
        p->m_step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: return p->StepIt();
    case PBM_SETBARCOLOR: {
        const COLORREF old = p->m_bar;
        p->m_bar = static_cast<COLORREF>(lParam);
        p->update();
        return static_cast<LRESULT>(old);
    }
    case PBM_SETBKCOLOR: {
        const COLORREF old = p->m_bk;
        p->m_bk = static_cast<COLORREF>(lParam);
        p->update();
        return static_cast<LRESULT>(old);
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
}
void CProgressCtrl::GetRange(int &nLower, int &nUpper) const
{
    // Preset to zeros so that both results are defined even if the message goes unanswered.
    PBRANGE r{0, 0};
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    nLower = r.iLow;
    nUpper = r.iHigh;
}
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
// The state lives in the widget, so these methods reach it by message; the setters for position,
// step and colours hand back the value they replace.
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
int CProgressCtrl::OffsetPos(int nPos)
{
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos)));
}
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar)
{
    return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(clrBar)));
}
COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew)
{
    return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(clrNew)));
}
