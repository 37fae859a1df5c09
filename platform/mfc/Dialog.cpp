/*
 * Builds dialogs from DialogTemplate data on top of Qt and runs them modal or modeless. DoModal
 * and both forms of Create look up a template and meet in BuildFromTemplate, which creates the
 * window hidden, adds the controls and sends WM_INITDIALOG. A modal dialog then stays in RunModal
 * until EndDialog sets m_bEnded and the result, and its window is destroyed before DoModal
 * returns; ending a modeless dialog only hides it. Keys enter through PreTranslateMessage and
 * IsDialogMessage, which turns Enter and Escape into WM_COMMAND and Tab into a focus move.
 */
#include "mfc/Dialog.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "mfc/Afx.h"
#include "platform/Resources.h"
#include "platform/WindowClasses.h"
#include "window/WindowCore.h"
#include "window/WindowOps.h"
#include "window/WindowRecord.h"
#include "testing/TestState.h"

using namespace platform;

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd *pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd *pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
    // The pointer may carry an integer id instead of a string; unpacking it here lets FindTemplate
    // work from the number.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpszTemplateName));
}

CDialog::~CDialog() = default;

namespace {

// How often a hidden modal dialog looks whether it ended or shows again.
constexpr int kHiddenLookMs = 10;

// Lookup is by number only. A non-zero id wins over the name, and a real string with id 0 gives
// null, which DoModal reports as -1 and Create as FALSE.
const DialogTemplate *FindTemplate(UINT id, LPCTSTR name)
{
    if (id == 0 && name && IS_INTRESOURCE(name))
        id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    return id ? FindDialogTemplate(id) : nullptr;
}

HWND FirstTabStop(HWND dialog)
{
    for (HWND child : ChildWindows(dialog)) {
        // The test reads the child's own WS_VISIBLE bit, so it also works while the dialog around
        // it is still hidden, as it is during BuildFromTemplate.
        const DWORD style = static_cast<DWORD>(::GetWindowLong(child, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED))
            return child;
    }
    return nullptr;
}

}  // namespace

// Shared by the modal and modeless paths. Handlers run while the window is being built and may
// destroy it, so FALSE can also mean that the window came and went.
BOOL CDialog::BuildFromTemplate(const DialogTemplate &tmpl, CWnd *pParentWnd, bool modal)
{
    if (m_hWnd)
        return FALSE;
    DWORD style = tmpl.style;
    // A modal dialog is a top-level window even if its template describes a child.
    if (modal)
        style = (style & ~WS_CHILD) | WS_POPUP;
    // Remembered here because the window is created without WS_VISIBLE: controls and WM_INITDIALOG
    // come first, so the user doesn't see a half-built dialog.
    const bool visible = (style & WS_VISIBLE) != 0;
    HWND parent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // A top-level dialog without a parent falls back to the main window, unless this dialog is
    // itself the main window.
    if (!parent && !(style & WS_CHILD)) {
        CWnd *main = AfxGetMainWnd();
        if (main && main != this && ::IsWindow(main->GetSafeHwnd()))
            parent = main->m_hWnd;
    }
    const int width = tmpl.rect.right - tmpl.rect.left;
    const int height = tmpl.rect.bottom - tmpl.rect.top;
    // CREATESTRUCT puts height before width and top before left; keep that order when editing.
    CREATESTRUCT cs{nullptr,
                    nullptr,
                    nullptr,
                    parent,
                    height,
                    width,
                    tmpl.rect.top,
                    tmpl.rect.left,
                    static_cast<LONG>(style & ~WS_VISIBLE),
                    tmpl.caption.c_str(),
                    "#32770",
                    tmpl.exStyle};
    if (!PreCreateWindow(cs))
        return FALSE;
    if (!CreateWindowFor(this, cs, true))
        return FALSE;
    // A copy of the handle, so that the checks below still ask about this window if m_hWnd changes
    // when it is destroyed.
    HWND self = m_hWnd;
    for (const ControlTemplate &c : tmpl.controls) {
        ControlFactory factory = FindControlClass(c.className.c_str());
        // A class name without a registered factory still gets a plain CWnd, so the control exists
        // as a window.
        CWnd *control = factory ? factory() : new CWnd;
        if (!control)
            continue;
        const BOOL made = control->CreateEx(c.exStyle, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD,
                                            c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                                            c.rect.bottom - c.rect.top, self,
                                            reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(c.id)), nullptr);
        // A control that can't be created is dropped and the dialog goes on without it.
        if (!made) {
            delete control;
            continue;
        }
        // Nothing here keeps a pointer to the heap control, so its window record is marked as the
        // owner, provided that it really refers to this object.
        if (WindowRecord *r = RecordOf(control->m_hWnd)) {
            if (r->classWnd == control)
                r->ownsClassWnd = true;
        }
        if (!::IsWindow(self))
            return FALSE;
    }
    if (!(style & WS_CHILD)) {
        // A template at 0,0 counts as having no position of its own and is centred. Other
        // positions are relative to the parent's client area: 10,20 over a client area starting at
        // screen 100,200 gives 110,220.
        if ((style & DS_CENTER) || (tmpl.rect.left == 0 && tmpl.rect.top == 0)) {
            CenterWindow();
        } else if (parent) {
            POINT origin{tmpl.rect.left, tmpl.rect.top};
            ::ClientToScreen(parent, &origin);
            ::SetWindowPos(self, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    HWND focus = FirstTabStop(self);
    const LRESULT setFocus = ::SendMessage(self, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), 0);
    if (!::IsWindow(self))
        return FALSE;
    // A non-zero answer to WM_INITDIALOG leaves the focus to us. The tab stop is searched again
    // because the handler may have hidden or disabled the first candidate.
    if (setFocus && (focus = FirstTabStop(self)))
        ::SetFocus(focus);
    // A modal dialog is shown later, by exec() in RunModal.
    if (!modal && visible)
        ::ShowWindow(self, SW_SHOW);
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    const DialogTemplate *tmpl = FindTemplate(m_nIDTemplate, m_lpszTemplateName);
    if (!tmpl)
        return -1;
    return DoModalIndirect(*tmpl);
}

INT_PTR CDialog::DoModalIndirect(const DialogTemplate &tmpl)
{
    if (m_hWnd)
        return -1;
    // Reset before building, since OnInitDialog may already call EndDialog; setting these
    // afterwards would lose its result.
    m_bModal = true;
    m_bEnded = false;
    m_nModalResult = IDCANCEL;
    if (!BuildFromTemplate(tmpl, m_pParentWnd, true)) {
        m_bModal = false;
        if (m_hWnd)
            DestroyWindow();
        // If EndDialog ran before the build failed, its result counts; otherwise -1 reports that
        // the dialog never ran.
        return m_bEnded ? m_nModalResult : -1;
    }
    // A prepared test answer is taken only if WM_INITDIALOG hasn't ended the dialog, so it isn't
    // used up for nothing.
    if (!m_bEnded) {
        if (auto answer = test::TakeDialogAnswer(tmpl.id))
            EndDialog(*answer);
    }
    if (!m_bEnded)
        RunModal();
    // Read before DestroyWindow, because handlers run during destruction could change the member.
    const int result = m_nModalResult;
    m_bModal = false;
    if (m_hWnd)
        DestroyWindow();
    return result;
}

// Blocks until the dialog ends or its window goes away. The result travels through m_nModalResult,
// which DoModalIndirect reads itself.
INT_PTR CDialog::RunModal()
{
    WindowRecord *record = RecordOf(m_hWnd);
    auto *dialog = record ? qobject_cast<QDialog *>(record->widget.data()) : nullptr;
    if (!dialog)
        return -1;
    HWND self = m_hWnd;
    if (auto script = test::TakeModalScript()) {
        // A zero timer is queued, so the script runs inside the loop that exec() starts below.
        // With the dialog as context object, the call is dropped if the widget dies first.
        QTimer::singleShot(0, dialog, [self, script] {
            if (::IsWindow(self))
                script(self);
        });
    }
    if (test::Enabled()) {
        // Nothing in a test may wait for a person: an unanswered dialog gives up.
        QTimer::singleShot(test::ModalSafetyBound(), dialog, [self] {
            // The object is looked up from the handle when the timer fires, so a dialog that is
            // gone by then is not touched.
            if (auto *dlg = dynamic_cast<CDialog *>(CWnd::FromHandle(self))) {
                if (dlg->IsModal() && !dlg->m_bEnded) {
                    test::NoteAssertion("modal dialog left unanswered; ended with IDCANCEL");
                    dlg->EndDialog(IDCANCEL);
                }
            }
        });
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    // QPointer turns null when the widget is deleted, which may happen while exec() is running.
    QPointer<QDialog> guarded(dialog);
    for (;;) {
        guarded->exec();
        // Qt ends its loop when the window is hidden; a dialog's loop goes on
        // while it is hidden (the boss key hides the running hall), until it
        // ends or shows again.
        if (m_bEnded || !guarded || !::IsWindow(self))
            break;
        // Waits out the hidden time by looking every kHiddenLookMs. An ended or destroyed dialog
        // leaves the outer loop below; one that is visible again goes round to another exec().
        QEventLoop hidden;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &hidden, [&] {
            if (m_bEnded || !guarded || !::IsWindow(self) || guarded->isVisible())
                hidden.quit();
        });
        look.start(kHiddenLookMs);
        hidden.exec();
        if (m_bEnded || !guarded || !::IsWindow(self))
            break;
    }
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd *pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
    const DialogTemplate *tmpl = FindTemplate(nIDTemplate, nullptr);
    return tmpl ? CreateIndirect(*tmpl, pParentWnd) : FALSE;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd *pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    const DialogTemplate *tmpl = FindTemplate(0, lpszTemplateName);
    return tmpl ? CreateIndirect(*tmpl, pParentWnd) : FALSE;
}

BOOL CDialog::CreateIndirect(const DialogTemplate &tmpl, CWnd *pParentWnd)
{
    // EndDialog reads this flag to choose between hiding the window and finishing a modal loop.
    m_bModal = false;
    m_pParentWnd = pParentWnd;
    return BuildFromTemplate(tmpl, pParentWnd, false);
}

BOOL CDialog::OnInitDialog()
{
    // Controls get their members' values (and DDX_Control its subclassing) first.
    UpdateData(FALSE);
    // TRUE lets BuildFromTemplate focus the first tab stop; an override that sets the focus itself
    // returns FALSE to keep it.
    return TRUE;
}

void CDialog::OnOK()
{
    // If the exchange or validation fails, the dialog stays open for the user to correct the
    // input.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Closes without UpdateData, so edits in the controls are not copied to the members.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult)
{
    // Stored before the window is looked up, so the end is remembered even if there is no record.
    // The hidden-wait loop in RunModal also relies on m_bEnded.
    m_nModalResult = nResult;
    m_bEnded = true;
    WindowRecord *record = RecordOf(m_hWnd);
    if (!record)
        return;
    if (m_bModal) {
        if (auto *dialog = qobject_cast<QDialog *>(record->widget.data()))
            dialog->done(nResult);
    } else {
        ::ShowWindow(m_hWnd, SW_HIDE);
    }
}

// Searches forward from the focused child, wrapping round, for one that is a tab stop, visible and
// enabled.
void CDialog::NextDlgCtrl() const
{
    const auto children = ChildWindows(m_hWnd);
    if (children.empty())
        return;
    HWND focus = ::GetFocus();
    // Without a focused child the search starts at the last one, so the first step lands on index
    // 0: with 4 children, (3 + 1) % 4 = 0.
    std::size_t start = children.size() - 1;
    for (std::size_t i = 0; i < children.size(); ++i) {
        // The focus may sit in a window nested inside a control; IsChild credits it to that
        // control.
        if (children[i] == focus || ::IsChild(children[i], focus))
            start = i;
    }
    for (std::size_t n = 1; n <= children.size(); ++n) {
        HWND h = children[(start + n) % children.size()];
        const DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
            const_cast<CDialog *>(this)->GotoDlgCtrl(CWnd::FromHandle(h));
            return;
        }
    }
}

void CDialog::PrevDlgCtrl() const
{
    const auto children = ChildWindows(m_hWnd);
    if (children.empty())
        return;
    HWND focus = ::GetFocus();
    std::size_t start = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i] == focus || ::IsChild(children[i], focus))
            start = i;
    }
    for (std::size_t n = 1; n <= children.size(); ++n) {
        // Adding the size before subtracting keeps the unsigned index from wrapping below zero:
        // with 4 children, start 0 and n 1, (0 + 4 - 1) % 4 = 3.
        HWND h = children[(start + children.size() - n) % children.size()];
        const DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
            const_cast<CDialog *>(this)->GotoDlgCtrl(CWnd::FromHandle(h));
            return;
        }
    }
}

void CDialog::GotoDlgCtrl(CWnd *pWndCtrl)
{
    if (!pWndCtrl || !pWndCtrl->m_hWnd)
        return;
    ::SetFocus(pWndCtrl->m_hWnd);
    // Controls that report DLGC_HASSETSEL get all their text selected, so typing replaces it.
    if (::SendMessage(pWndCtrl->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessage(pWndCtrl->m_hWnd, EM_SETSEL, 0, -1);
}

void CDialog::SetDefID(UINT nID) { m_nDefID = nID; }
// The id goes in the low word and the DC_HASDEFID mark in the high word; IsDialogMessage takes
// them apart again.
DWORD CDialog::GetDefID() const { return MAKELONG(m_nDefID, DC_HASDEFID); }

void CDialog::MapDialogRect(LPRECT) const
{
    // Templates here are in pixels already.
}

BOOL CDialog::PreTranslateMessage(MSG *pMsg)
{
    if (pMsg && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        return IsDialogMessage(pMsg);
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // This return value is what BuildFromTemplate receives as its setFocus answer.
    case WM_INITDIALOG: return OnInitDialog();
    // Closing is sent as a click on Cancel, so it takes the same path through OnCancel and its
    // overrides.
    case WM_CLOSE: ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); return 0;
    case DM_GETDEFID: return GetDefID();
    case DM_SETDEFID: SetDefID(static_cast<UINT>(wParam)); return TRUE;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

QWidget *CDialog::CreateNativeWidget(QWidget *, const CREATESTRUCT &) { return nullptr; }

// TRUE means the message is used up and must not be dispatched further.
BOOL CWnd::IsDialogMessage(LPMSG lpMsg)
{
    if (!lpMsg || !m_hWnd)
        return FALSE;
    const UINT message = lpMsg->message;
    if (message != WM_KEYDOWN && message != WM_CHAR)
        return FALSE;
    const UINT key = static_cast<UINT>(lpMsg->wParam);
    HWND target = lpMsg->hwnd;
    // Asks the focused control which keys it wants for itself; a message aimed at the dialog
    // itself, or at no window, claims none.
    const LRESULT code = target && target != m_hWnd
                             ? ::SendMessage(target, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg))
                             : 0;
    if (code & DLGC_WANTALLKEYS)
        return FALSE;
    // The key-down message of these characters was already acted on, so the character is swallowed
    // too, unless the control wants tabs.
    if (message == WM_CHAR)
        return key == '\r' || key == 27 || (key == '\t' && !(code & DLGC_WANTTAB));
    switch (key) {
    case VK_RETURN: {
        UINT id = IDOK;
        // A focused push button answers Enter itself; otherwise the default id is used, and IDOK
        // if none is reported.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            id = static_cast<UINT>(::GetDlgCtrlID(target));
        } else {
            const LRESULT def = ::SendMessage(m_hWnd, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID)
                id = LOWORD(def);
        }
        HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id));
        // A disabled button only beeps, but the key still counts as handled.
        if (control && !::IsWindowEnabled(control)) {
            ::MessageBeep(0);
            return TRUE;
        }
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        return TRUE;
    }
    // The command is sent even if the dialog has no Cancel control; control is then null.
    case VK_ESCAPE: {
        HWND control = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (control && !::IsWindowEnabled(control)) {
            ::MessageBeep(0);
            return TRUE;
        }
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(control));
        return TRUE;
    }
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            return FALSE;
        // Only a CDialog knows how to move the focus; for other windows Tab is consumed without
        // effect.
        if (auto *dialog = dynamic_cast<CDialog *>(this)) {
            // A negative state means the high bit is set, that is, Shift is held down.
            if (GetKeyState(VK_SHIFT) < 0)
                dialog->PrevDlgCtrl();
            else
                dialog->NextDlgCtrl();
        }
        return TRUE;
    default: return FALSE;
    }
}
