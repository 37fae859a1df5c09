// The edit control's dispatch, its text, limit, modified flag, read-only and
// password state, and the window messages every control answers.
#include "controls/EditProc.h"

#include <algorithm>

#include "platform/Dbcs.h"
#include "controls/widgets/CtlCommon.h"
#include "qt/QtText.h"
#include "win32/WinUser.h"

namespace platform::ed {

// Routes each message to one handler, which reads or changes the edit's core and gives back the
// message's result. Text comes in as GBK, is held with '\n' breaks and goes out as GBK again, with
// "\r\n" in a multi-line edit. The limit, the modified flag and the password state live in the
// core, where the typing and clipboard steps consult or update them; read-only and password are
// also mirrored in the window's style bits. The focus and font handlers run the default step first
// and their own work after it.
LRESULT EditProc::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: return OnSetText(wParam, lParam);
    case WM_GETTEXT: return OnGetText(wParam, lParam);
    case WM_GETTEXTLENGTH: return OnGetTextLength(wParam, lParam);
    case EM_LIMITTEXT: return OnLimitText(wParam, lParam);
    case EM_GETLIMITTEXT: return OnGetLimitText(wParam, lParam);
    case EM_GETMODIFY: return OnGetModify(wParam, lParam);
    case EM_SETMODIFY: return OnSetModify(wParam, lParam);
    case EM_SETREADONLY: return OnSetReadOnly(wParam, lParam);
    case EM_SETPASSWORDCHAR: return OnSetPasswordChar(wParam, lParam);
    case EM_GETPASSWORDCHAR: return OnGetPasswordChar(wParam, lParam);
    case EM_SETMARGINS:
    case EM_GETMARGINS: return OnMargins(wParam, lParam);

    case EM_GETSEL: return OnGetSel(wParam, lParam);
    case EM_SETSEL: return OnSetSel(wParam, lParam);
    case EM_REPLACESEL: return OnReplaceSel(wParam, lParam);
    case EM_GETLINE: return OnGetLine(wParam, lParam);
    case EM_GETLINECOUNT: return OnGetLineCount(wParam, lParam);
    case EM_LINEFROMCHAR: return OnLineFromChar(wParam, lParam);
    case EM_LINEINDEX: return OnLineIndex(wParam, lParam);
    case EM_LINELENGTH: return OnLineLength(wParam, lParam);
    case EM_GETFIRSTVISIBLELINE: return OnGetFirstVisibleLine(wParam, lParam);

    case EM_CANUNDO: return OnCanUndo(wParam, lParam);
    case EM_UNDO:
    case WM_UNDO: return OnUndo(wParam, lParam);
    case EM_EMPTYUNDOBUFFER: return OnEmptyUndoBuffer(wParam, lParam);
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR: return OnClipboard(message);
    case WM_CHAR: return OnChar(wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(wParam, lParam);

    case WM_SETFOCUS: return OnSetFocus(wParam, lParam);
    case WM_KILLFOCUS: return OnKillFocus(wParam, lParam);
    case WM_SETFONT: return OnSetFont(wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode(wParam, lParam);
    default:
        // The edit messages this control does not build answer nothing.
        if (message >= EM_GETSEL && message <= EM_CHARFROMPOS)
            return 0;
        return Default(message, wParam, lParam);
    }
}

LRESULT EditProc::OnSetText(WPARAM, LPARAM lParam)
{
    QString t = FromGbk(reinterpret_cast<const char *>(lParam));
    // A multi-line edit folds "\r\n" into '\n'. A single-line one drops '\r' and turns '\n' into a
    // space, so "a\r\nb" becomes "a b".
    if (m_edit.m_multiline)
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    else
        t.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A multi-line edit does not report text set by its program.
    if (m_edit.m_multiline)
        ++m_edit.m_quiet;
    // The byte limit is not applied here, so text set by the program may exceed it; InsertLimited
    // then finds no room.
    m_edit.SetTextRaw(t);
    m_edit.SetSelChars(0, 0);  // the caret starts at the beginning of new text
    if (m_edit.m_multiline)
        --m_edit.m_quiet;
    // Synced here as well, so the record is right even if setting the text did not lead to
    // OnChanged.
    ctl::SyncRecordText(m_hwnd, m_edit.GbkText());
    m_edit.ClearUndo();
    // Cleared after the text is set, because OnChanged sets the flag when m_quiet is zero, as it
    // can be for a single-line edit.
    m_edit.m_modified = false;
    return TRUE;
}

LRESULT EditProc::OnGetText(WPARAM wParam, LPARAM lParam)
{
    auto *buffer = reinterpret_cast<char *>(lParam);
    const auto size = static_cast<size_t>(wParam);
    if (!buffer || size == 0)
        return 0;
    const std::string gbk = m_edit.GbkText();
    const size_t n = platform::CopyCut(buffer, size, gbk.c_str());
    return static_cast<LRESULT>(n);
}

// Counts bytes, not characters: "a\nb" in a multi-line edit gives 4.
LRESULT EditProc::OnGetTextLength(WPARAM, LPARAM) { return static_cast<LRESULT>(m_edit.GbkText().size()); }

LRESULT EditProc::OnLimitText(WPARAM wParam, LPARAM)
{
    // Zero asks for the largest limit. The comparison is made in WPARAM width, before the cast, so
    // a 64-bit 0x100000005 becomes kMaxLimit and not 5. Text already longer than the new limit is
    // left as it is.
    m_edit.m_limit = wParam == 0 ? kMaxLimit : static_cast<UINT>(std::min<WPARAM>(wParam, kMaxLimit));
    return 0;
}

LRESULT EditProc::OnGetLimitText(WPARAM, LPARAM) { return static_cast<LRESULT>(m_edit.m_limit); }

LRESULT EditProc::OnGetModify(WPARAM, LPARAM) { return m_edit.m_modified ? TRUE : FALSE; }

LRESULT EditProc::OnSetModify(WPARAM wParam, LPARAM)
{
    m_edit.m_modified = wParam != 0;
    return 0;
}

LRESULT EditProc::OnSetReadOnly(WPARAM wParam, LPARAM)
{
    // The widget's state and the style bit change together, so code that reads the window's style
    // sees the same state.
    m_edit.SetReadOnlyRaw(wParam != 0);
    ctl::SetStyleBits(m_hwnd, ES_READONLY, wParam ? ES_READONLY : 0);
    return TRUE;
}

LRESULT EditProc::OnSetPasswordChar(WPARAM wParam, LPARAM)
{
    // Password mode exists only for single-line edits; a multi-line one ignores the message.
    if (m_edit.m_multiline)
        return 0;
    m_edit.m_passwordChar = static_cast<char>(wParam);
    // A zero character turns password mode off. While it is on, the core's Cut and Copy do
    // nothing.
    m_edit.m_password = m_edit.m_passwordChar != 0;
    m_edit.SetPasswordRaw(m_edit.m_passwordChar);
    ctl::SetStyleBits(m_hwnd, ES_PASSWORD, m_edit.m_password ? ES_PASSWORD : 0);
    return 0;
}

// Going through unsigned char keeps a character above 0x7F from coming back negative where char is
// signed: 0xA1 returns 161.
LRESULT EditProc::OnGetPasswordChar(WPARAM, LPARAM) { return static_cast<unsigned char>(m_edit.m_passwordChar); }

// Serves both margin messages: setting changes nothing and getting reports zero.
LRESULT EditProc::OnMargins(WPARAM, LPARAM) { return 0; }

LRESULT EditProc::OnSetFocus(WPARAM wParam, LPARAM lParam)
{
    // The default step comes first, so it is already done when the parent hears of the focus; its
    // result is kept to be returned after the notification.
    const LRESULT d = Default(WM_SETFOCUS, wParam, lParam);
    ctl::Notify(m_hwnd, EN_SETFOCUS);
    return d;
}

LRESULT EditProc::OnKillFocus(WPARAM wParam, LPARAM lParam)
{
    const LRESULT d = Default(WM_KILLFOCUS, wParam, lParam);
    ctl::Notify(m_hwnd, EN_KILLFOCUS);
    return d;
}

LRESULT EditProc::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    const LRESULT d = Default(WM_SETFONT, wParam, lParam);
    // A null font leaves the widget's font alone, though the default step has still seen the
    // message.
    if (wParam)
        m_edit.ApplyFont(reinterpret_cast<HFONT>(wParam));
    return d;
}

LRESULT EditProc::OnGetDlgCode(WPARAM, LPARAM)
{
    const DWORD style = static_cast<DWORD>(::GetWindowLong(m_hwnd, GWL_STYLE));
    // Both bits must be set, hence the comparison with the full mask. Without DLGC_WANTALLKEYS a
    // dialog keeps Return for its default button.
    const bool wantsAll = (style & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN);
    return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS | (wantsAll ? DLGC_WANTALLKEYS : 0);
}

}  // namespace platform::ed
