// The combo box's field and list messages: the field's selection (GBK byte
// positions), limit, text and clipboard commands, and the drop-down list's
// state and width.
#include "controls/ComboBoxProc.h"

#include <algorithm>

#include "platform/Dbcs.h"
#include "controls/widgets/CtlCommon.h"
#include "qt/QtText.h"
#include "win32/WinUser.h"

namespace platform::cb {

// These handlers translate between the message parameters, which count GBK bytes, and the model's
// edit field, which counts characters. Messages about the field first ask Editable, since a box
// without one has no text of its own: most answer CB_ERR, while the clipboard commands do nothing
// and WM_SETTEXT selects an item instead. The drop-down handlers read the model's m_dropped flag
// and ask the widget to open or close the list.
LRESULT ComboBoxProc::OnGetEditSel(WPARAM wParam, LPARAM lParam)
{
    if (!m_c->Editable())
        return CB_ERR;
    const QString t = m_c->FieldText();
    int s = 0;
    int en = 0;
    m_c->FieldSelection(s, en);
    const auto bs = static_cast<DWORD>(ctl::ByteOfCharIndex(t, s));
    const auto be = static_cast<DWORD>(ctl::ByteOfCharIndex(t, en));
    if (wParam)
        *reinterpret_cast<DWORD *>(wParam) = bs;
    if (lParam)
        *reinterpret_cast<DWORD *>(lParam) = be;
    // The packed answer has only 16 bits for each position; the pointers above receive the full
    // values.
    return static_cast<LRESULT>(MAKELONG(bs, be));
}

LRESULT ComboBoxProc::OnSetEditSel(WPARAM, LPARAM lParam)
{
    if (!m_c->Editable())
        return CB_ERR;
    const QString t = m_c->FieldText();
    // The halves are signed: 0xFFFF reads as -1. A start of -1 removes the selection and an end of
    // -1 means the end of the text, so 0 and -1 together select everything.
    const auto start = static_cast<short>(LOWORD(lParam));
    const auto end = static_cast<short>(HIWORD(lParam));
    if (start < 0) {
        m_c->DeselectField();
        return TRUE;
    }
    const int a = ctl::CharIndexOfByte(t, start);
    const int b = end < 0 ? static_cast<int>(t.size()) : ctl::CharIndexOfByte(t, end);
    m_c->SetFieldSelection(a, b);
    return TRUE;
}

LRESULT ComboBoxProc::OnLimitText(WPARAM wParam, LPARAM)
{
    // Zero asks for the largest limit. Larger values are capped before the cast, so the int cannot
    // turn negative.
    const int bytes = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
    return m_c->SetFieldLimit(bytes) ? TRUE : CB_ERR;
}

LRESULT ComboBoxProc::OnShowDropDown(WPARAM wParam, LPARAM)
{
    // Acts only on a change of state, so a repeated request does not open or close the list twice.
    if (wParam && !m_c->m_dropped)
        m_c->ShowPopup();
    else if (!wParam && m_c->m_dropped)
        m_c->HidePopup();
    return TRUE;
}

LRESULT ComboBoxProc::OnGetDroppedState(WPARAM, LPARAM) { return m_c->m_dropped ? TRUE : FALSE; }

LRESULT ComboBoxProc::OnSetDroppedWidth(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    m_c->SetDroppedWidth(idx);
    return idx;
}

LRESULT ComboBoxProc::OnGetDroppedWidth(WPARAM, LPARAM) { return m_c->DroppedWidth(); }

LRESULT ComboBoxProc::OnSetText(WPARAM, LPARAM lParam)
{
    const char *s = reinterpret_cast<const char *>(lParam);
    if (m_c->Editable()) {
        m_c->SetFieldText(FromGbk(s ? s : ""));
        // The window record holds its own copy of the text and must follow the field.
        m_c->Sync();
        return TRUE;
    }
    // A list box without a field shows the item with that text.
    const int found = m_c->Find(-1, s ? s : "", true);
    // With no such item the current selection stays as it is.
    if (found == CB_ERR)
        return CB_ERR;
    m_c->Select(found);
    return TRUE;
}

LRESULT ComboBoxProc::OnGetText(WPARAM wParam, LPARAM lParam)
{
    auto *buffer = reinterpret_cast<char *>(lParam);
    // A null buffer or a size of zero gets nothing written, not even a terminator.
    if (!buffer || wParam == 0)
        return 0;
    return static_cast<LRESULT>(platform::CopyCut(buffer, static_cast<size_t>(wParam), m_c->WindowText().c_str()));
}

// The length is in GBK bytes without the terminator, so a caller of WM_GETTEXT needs one byte
// more.
LRESULT ComboBoxProc::OnGetTextLength(WPARAM, LPARAM) { return static_cast<LRESULT>(m_c->WindowText().size()); }

LRESULT ComboBoxProc::EditField(UINT message)
{
    if (m_c->Editable())
        m_c->EditField(message);
    return 0;
}

LRESULT ComboBoxProc::OnCut(WPARAM, LPARAM) { return EditField(WM_CUT); }
LRESULT ComboBoxProc::OnCopy(WPARAM, LPARAM) { return EditField(WM_COPY); }
LRESULT ComboBoxProc::OnPaste(WPARAM, LPARAM) { return EditField(WM_PASTE); }
LRESULT ComboBoxProc::OnClear(WPARAM, LPARAM) { return EditField(WM_CLEAR); }

}  // namespace platform::cb
