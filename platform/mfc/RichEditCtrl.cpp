// The rich edit control's MFC class: a multi-line edit widget and the edit's
// logic (controls/EditProc), with the vertical scrolling a program asks for
// through WM_VSCROLL done on the widget's own scroll bar.
#include "mfc/RichEditCtrl.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include "controls/EditProc.h"
#include "controls/widgets/CtlCommon.h"
#include "controls/widgets/EditWidgets.h"
#include "platform/WindowClasses.h"
#include "window/WindowSurface.h"

using namespace platform;

namespace {

// Ties the class name to a factory during static initialisation. The name must stay the same as
// the one Create passes.
platform::ControlClassRegistrar s_richEdit("RichEdit20A", []() -> CWnd * { return new CRichEditCtrl; });

// The scroll-bar action a WM_VSCROLL code asks for; -1 for none.
int ActionOfScrollCode(WORD code)
{
    switch (code) {
    case SB_LINEUP: return QAbstractSlider::SliderSingleStepSub;
    case SB_LINEDOWN: return QAbstractSlider::SliderSingleStepAdd;
    case SB_PAGEUP: return QAbstractSlider::SliderPageStepSub;
    case SB_PAGEDOWN: return QAbstractSlider::SliderPageStepAdd;
    case SB_TOP: return QAbstractSlider::SliderToMinimum;
    case SB_BOTTOM: return QAbstractSlider::SliderToMaximum;
    // Thumb codes and SB_ENDSCROLL end up here; DefWindowProc then moves nothing but still treats
    // the message as handled.
    default: return -1;
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

CRichEditCtrl::CRichEditCtrl() = default;
CRichEditCtrl::~CRichEditCtrl() = default;

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create("RichEdit20A", nullptr, dwStyle | ES_MULTILINE, rect, pParentWnd, nID);
}

QWidget *CRichEditCtrl::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    // Works on a copy because the caller's structure is const. The style is forced here as well as
    // in Create, so a control made by class name alone also gets the multi-line widget.
    CREATESTRUCT multiline = cs;
    multiline.style |= ES_MULTILINE;
    return ed::MakeEditWidget(parentWidget, multiline);
}

LRESULT CRichEditCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ctl::ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    // A null lParam means that the request does not come from a separate scroll bar control. Other
    // WM_VSCROLL messages go on to the edit logic.
    if (message == WM_VSCROLL && lParam == 0) {
        auto *area = dynamic_cast<QAbstractScrollArea *>(WidgetOf(m_hWnd));
        const int action = ActionOfScrollCode(LOWORD(wParam));
        // triggerAction applies the scroll bar's own step sizes and keeps the value within its
        // range, so no limits are needed here.
        if (area && action >= 0)
            area->verticalScrollBar()->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
        return 0;
    }
    ed::EditCore *core = ed::EditOf(m_hWnd);
    if (!core)
        return CWnd::DefWindowProc(message, wParam, lParam);
    // Gives the edit logic a way back to the CWnd handling. The lambda holds this, which is sound
    // because the EditProc object is a temporary that ends with this call.
    const DefaultProc defaultProc = [this](UINT m, WPARAM w, LPARAM l) { return CWnd::DefWindowProc(m, w, l); };
    return ed::EditProc(m_hWnd, *core, defaultProc).Dispatch(message, wParam, lParam);
}

BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
int CRichEditCtrl::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
int CRichEditCtrl::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
long CRichEditCtrl::GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
    // The values pass through unchanged, so the EM_SETSEL convention holds: 0 and -1 select the
    // whole text.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
}
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}
// Negative limits become 0, as the conversion to the unsigned WPARAM would turn them into huge
// ones.
void CRichEditCtrl::LimitText(long nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars > 0 ? nChars : 0)); }
