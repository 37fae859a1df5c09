// The edit control's MFC class: its members send the edit messages, and its
// default procedure hands them to the edit's logic (controls/EditProc) over
// the core of the widget (controls/widgets/EditWidgets) that holds the text.
#include "mfc/Edit.h"

#include <algorithm>

#include "controls/EditProc.h"
#include "platform/WindowClasses.h"
#include "controls/widgets/CtlCommon.h"
#include "controls/widgets/EditWidgets.h"

using namespace platform;

namespace {

// Runs during static initialisation and ties the class name "Edit" to a factory for CEdit.
platform::ControlClassRegistrar s_edit("Edit", []() -> CWnd * { return new CEdit; });

}  // namespace

IMPLEMENT_DYNAMIC(CEdit, CWnd)

CEdit::CEdit() = default;
CEdit::~CEdit() = default;

BOOL CEdit::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget *CEdit::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    return ed::MakeEditWidget(parentWidget, cs);
}

// Final stop for messages the message map didn't take, including those sent by the members below.
// Text and selection live in the widget's core, not in this object.
LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ctl::ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    ed::EditCore *core = ed::EditOf(m_hWnd);
    // Without a core there is no text to work on, so the message gets only the base treatment.
    if (!core)
        return CWnd::DefWindowProc(message, wParam, lParam);
    // The qualified call skips virtual dispatch; a plain DefWindowProc call would come back to
    // this function and recurse.
    const DefaultProc defaultProc = [this](UINT m, WPARAM w, LPARAM l) { return CWnd::DefWindowProc(m, w, l); };
    // The EditProc object lives for this one message, so anything that must last between messages
    // belongs in the core.
    return ed::EditProc(m_hWnd, *core, defaultProc).Dispatch(message, wParam, lParam);
}

// ---- The MFC members: messages to the control ---------------------------------

BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }

DWORD CEdit::GetSel() const
{
    DWORD s = 0;
    DWORD e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    // Each end keeps only 16 bits: a position of 70000 comes back as 4464. The overload with two
    // int references returns the full values.
    return MAKELONG(s, e);
}

void CEdit::GetSel(int &nStartChar, int &nEndChar) const
{
    DWORD s = 0;
    DWORD e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    nStartChar = static_cast<int>(s);
    nEndChar = static_cast<int>(e);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
    // The casts to short restore negative ends: 0xFFFF0000 becomes start 0 and end -1, which
    // selects everything.
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
    // Setting the selection doesn't bring the caret into view by itself here; that takes the
    // second message.
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}

// EM_GETLINE reads the buffer's size from its first WORD, so the caller must store it there first.
// The overload with nMaxLength does this.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const
{
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

// Writes the size into the buffer for the caller, then sends the message. The returned count gives
// the length; no terminator is added here.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength <= 0)
        return 0;
    // The size must fit in a WORD; without the cap, 70000 would be stored as 4464.
    const WORD max = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    // Only a length of 1 gets here, since the size takes two bytes. The scratch buffer announces 1
    // as its limit, and at most one byte is copied out.
    if (nMaxLength < static_cast<int>(sizeof(WORD))) {
        // Too small to carry its own size: read through a scratch buffer.
        char scratch[2] = {};
        std::memcpy(scratch, &max, sizeof max);
        const int n = GetLine(nIndex, scratch);
        std::memcpy(lpszBuffer, scratch, static_cast<size_t>(std::min(n, nMaxLength)));
        return std::min(n, nMaxLength);
    }
    std::memcpy(lpszBuffer, &max, sizeof max);
    return GetLine(nIndex, lpszBuffer);
}

int CEdit::LineFromChar(int nIndex) const
{
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
}
int CEdit::LineIndex(int nLine) const
{
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
}
int CEdit::LineLength(int nLine) const
{
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
}
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
// A negative count becomes 0 instead of turning into a huge unsigned limit.
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(nChars, 0))); }
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
// Going through unsigned char keeps codes above 0x7F from being sign-extended into a huge WPARAM.
void CEdit::SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
TCHAR CEdit::GetPasswordChar() const { return static_cast<TCHAR>(SendMessage(EM_GETPASSWORDCHAR)); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
void CEdit::SetMargins(UINT nLeft, UINT nRight)
{
    // Both flags are set, so both margins change: left in the low word, right in the high word.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
}
DWORD CEdit::GetMargins() const { return static_cast<DWORD>(SendMessage(EM_GETMARGINS)); }
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
