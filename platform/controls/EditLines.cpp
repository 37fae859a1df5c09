// The edit control's selection and lines, in GBK byte positions: getting
// and setting the selection, replacing it, and the lines' starts, lengths
// and texts.
#include "controls/EditProc.h"

#include <cstring>

#include "platform/Dbcs.h"
#include "controls/widgets/CtlCommon.h"
#include "qt/QtText.h"
#include "win32/WinUser.h"

namespace platform::ed {

using namespace platform::ctl;

// Translates between the GBK byte positions that messages carry and the character indexes the core
// works in. Positions coming in pass through CharIndexOfByte and those going out through
// ByteOfCharIndex, both given the byte width of a line break from Nl(), so they agree with the
// text WM_GETTEXT returns. Line ranges come from the core's Lines() and are fetched anew for each
// message, so no position is kept between calls.
int EditProc::CharAtByteOrSelection(WPARAM wParam) const
{
    // The cast to LONG brings back the sign, so a -1 passed in wParam is seen as negative in a
    // 64-bit build too.
    if (static_cast<LONG>(wParam) < 0) {
        int lo = 0;
        int hi = 0;
        m_edit.SelBounds(lo, hi);
        return lo;
    }
    return CharIndexOfByte(m_edit.Text(), static_cast<int>(wParam), m_edit.Nl());
}

LRESULT EditProc::OnGetSel(WPARAM wParam, LPARAM lParam)
{
    const QString text = m_edit.Text();
    int lo = 0;
    int hi = 0;
    m_edit.SelBounds(lo, hi);
    // In a multi-line edit holding "a\nb" with the b selected, characters 2 to 3 become bytes 3 to
    // 4, because the break counts as two.
    const auto s = static_cast<DWORD>(ByteOfCharIndex(text, lo, m_edit.Nl()));
    const auto e = static_cast<DWORD>(ByteOfCharIndex(text, hi, m_edit.Nl()));
    if (wParam)
        *reinterpret_cast<DWORD *>(wParam) = s;
    if (lParam)
        *reinterpret_cast<DWORD *>(lParam) = e;
    // The packed result has 16 bits for each end, so a position above 65535 gives -1; the two
    // DWORDs written above still hold the full values.
    return (s > 0xFFFF || e > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(s, e));
}

LRESULT EditProc::OnSetSel(WPARAM wParam, LPARAM lParam)
{
    const QString text = m_edit.Text();
    const int len = static_cast<int>(text.size());
    const auto start = static_cast<int>(static_cast<LONG>(wParam));
    const auto end = static_cast<int>(static_cast<LONG>(lParam));
    // A start of -1 drops the selection and leaves the caret where it is, whatever the end says.
    if (start == -1) {
        int a = 0;
        int b = 0;
        m_edit.GetSelChars(a, b);
        m_edit.SetSelChars(b, b);
        return 0;
    }
    // Other negative values stand for the end of the text, so 0 and -1 select everything. Start
    // becomes the anchor and end the caret, so a start beyond the end selects backwards.
    const int a = start < 0 ? len : CharIndexOfByte(text, start, m_edit.Nl());
    const int b = end < 0 ? len : CharIndexOfByte(text, end, m_edit.Nl());
    m_edit.SetSelChars(a, b);
    return 0;
}

LRESULT EditProc::OnReplaceSel(WPARAM wParam, LPARAM lParam)
{
    QString t = FromGbk(reinterpret_cast<const char *>(lParam));
    if (m_edit.m_multiline)
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Read-only is lifted just for the insert, since this message may change text the user may
    // not, and the earlier state is put back afterwards.
    const bool ro = m_edit.ReadOnly();
    if (ro)
        m_edit.SetReadOnlyRaw(false);
    m_edit.InsertLimited(t, false);
    if (ro)
        m_edit.SetReadOnlyRaw(true);
    // Without the undo flag the whole undo history goes, not only this step.
    if (!wParam)
        m_edit.ClearUndo();
    return 0;
}

LRESULT EditProc::OnGetLine(WPARAM wParam, LPARAM lParam)
{
    auto *buffer = reinterpret_cast<char *>(lParam);
    if (!buffer)
        return 0;
    // The buffer's first word holds its size.
    WORD max = 0;
    // The size has to be read before the text overwrites it; memcpy is used because a char buffer
    // need not be aligned for a WORD.
    std::memcpy(&max, buffer, sizeof max);
    const QString text = m_edit.Text();
    const auto lines = m_edit.Lines();
    const auto line = static_cast<size_t>(m_edit.m_multiline ? wParam : 0);
    if (line >= lines.size() || max == 0)
        return 0;
    const std::string gbk = ToGbk(text.mid(lines[line].first, lines[line].second - lines[line].first));
    const size_t n = platform::CutBytes(gbk, max);
    // No terminating zero is written, so the caller must rely on the returned count.
    std::memcpy(buffer, gbk.data(), n);
    return static_cast<LRESULT>(n);
}

LRESULT EditProc::OnGetLineCount(WPARAM, LPARAM) { return static_cast<LRESULT>(m_edit.Lines().size()); }

LRESULT EditProc::OnLineFromChar(WPARAM wParam, LPARAM) { return m_edit.LineOfChar(CharAtByteOrSelection(wParam)); }

LRESULT EditProc::OnLineIndex(WPARAM wParam, LPARAM)
{
    const auto lines = m_edit.Lines();
    int line = static_cast<int>(static_cast<LONG>(wParam));
    if (line < 0) {
        int lo = 0;
        int hi = 0;
        m_edit.SelBounds(lo, hi);
        // A negative line means the one holding the selection's upper end, while OnLineFromChar
        // takes the lower end.
        line = m_edit.LineOfChar(hi);
    }
    if (line >= static_cast<int>(lines.size()))
        return -1;
    return ByteOfCharIndex(m_edit.Text(), lines[static_cast<size_t>(line)].first, m_edit.Nl());
}

LRESULT EditProc::OnLineLength(WPARAM wParam, LPARAM)
{
    const QString text = m_edit.Text();
    const auto lines = m_edit.Lines();
    // The index is in range even for empty text, as Lines() returns at least one line and
    // LineOfChar falls back to the last.
    const auto &l = lines[static_cast<size_t>(m_edit.LineOfChar(CharAtByteOrSelection(wParam)))];
    return GbkBytesOf(text.mid(l.first, l.second - l.first), m_edit.Nl());
}

LRESULT EditProc::OnGetFirstVisibleLine(WPARAM, LPARAM) { return m_edit.FirstVisibleLine(); }

}  // namespace platform::ed
