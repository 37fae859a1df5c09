// The edit control's typing: WM_CHAR bytes joined into GBK characters, the
// control codes (select all, copy, paste, cut, undo, backspace, return) and
// the styles that refuse or change a typed character (ES_NUMBER,
// ES_UPPERCASE, ES_LOWERCASE, read-only).
#include "controls/EditCore.h"
#include "platform/Dbcs.h"

#include "controls/widgets/CtlCommon.h"
#include "qt/QtText.h"
#include "win32/WinUser.h"

namespace platform::ed {

using namespace platform::ctl;

// Turns WM_CHAR values into edits: OnCharMessage joins bytes into one character, with m_lead
// holding a lead byte between calls, and TypeChar acts on it. The order of checks in TypeChar
// matters. Control codes come before the read-only test, so select all and copy still work in a
// read-only edit; the digit filter and the case change follow, and the byte limit is applied last,
// to the final text.
void EditCore::TypeChar(HWND hwnd, UINT ch, const QString &text)
{
    switch (ch) {
    case 0x01:  // Ctrl+A
        SetSelChars(0, static_cast<int>(Text().size()));
        return;
    case 0x03: Copy(); return;
    case 0x16: Paste(); return;
    case 0x18: Cut(); return;
    // Ctrl+Z.
    case 0x1A:
        if (!ReadOnly())
            UndoRaw();
        return;
    case 0x08:
        if (!ReadOnly()) {
            int lo = 0;
            int hi = 0;
            SelBounds(lo, hi);
            if (lo != hi)
                InsertRaw(QString());
            else
                DeletePrev();
        }
        return;
    case '\r':
    case '\n':
        // A single-line edit swallows Return without a beep.
        if (m_multiline && !ReadOnly())
            InsertLimited(QStringLiteral("\n"), true);
        return;
    default: break;
    }
    // The remaining control codes are dropped before the read-only test, so they do not beep.
    if (ch < 0x20 || ch == 0x7F)
        return;
    if (ReadOnly()) {
        ::MessageBeep(0);
        return;
    }
    const DWORD style = StyleOf(hwnd);
    QString t = text;
    // isDigit also accepts digits of other scripts, such as full-width ones; the 0x80 bound leaves
    // only 0 to 9.
    if ((style & ES_NUMBER) && !(t.size() == 1 && t[0].isDigit() && t[0].unicode() < 0x80)) {
        ::MessageBeep(0);
        return;
    }
    if (style & ES_UPPERCASE)
        t = t.toUpper();
    else if (style & ES_LOWERCASE)
        t = t.toLower();
    InsertLimited(t, true);
}

void EditCore::OnCharMessage(HWND hwnd, WPARAM wParam)
{
    const UINT c = static_cast<UINT>(wParam);
    char bytes[2];
    int n = 0;
    // With a lead byte pending, the next value is its trail byte whatever it is, even a control
    // code. The lead is cleared at once so the following message starts a new character.
    if (m_lead >= 0) {
        bytes[0] = static_cast<char>(m_lead);
        bytes[1] = static_cast<char>(c & 0xFF);
        n = 2;
        m_lead = -1;
    } else if (c > 0xFF) {
        // Both bytes came in one message, lead byte high: 0xB0A1 splits into 0xB0 and 0xA1.
        bytes[0] = static_cast<char>((c >> 8) & 0xFF);
        bytes[1] = static_cast<char>(c & 0xFF);
        n = 2;
    } else if (platform::IsLeadByte(static_cast<unsigned char>(c))) {
        m_lead = static_cast<int>(c);
        return;
    } else {
        bytes[0] = static_cast<char>(c);
        n = 1;
    }
    if (n == 2) {
        const QString text = FromGbk(bytes, 2);
        // 0x100 lies above every code TypeChar tests for, so the character is handled purely by
        // its text.
        if (!text.isEmpty())
            TypeChar(hwnd, 0x100, text);
        return;
    }
    TypeChar(hwnd, c, c < 0x80 ? QString(QChar(static_cast<ushort>(c))) : FromGbk(bytes, 1));
}

}  // namespace platform::ed
