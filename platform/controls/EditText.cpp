// The edit control's text as the hall sees it and the editing steps on it:
// the limited insert, cut, copy, paste, clear, and its lines.
#include "controls/EditCore.h"

#include <algorithm>

#include "controls/widgets/CtlCommon.h"
#include "qt/QtText.h"

namespace platform::ed {

using namespace platform::ctl;

// Carries out the editing steps on text the widget holds: each reads the text or selection afresh,
// decides in characters or GBK bytes, and hands the change to InsertRaw, which replaces the
// selection. Paste goes through InsertLimited for the byte limit, while Cut and Clear only remove.
// OnChanged is the follow-up to a change, bringing the window's record up to date and telling the
// parent.
HWND EditCore::Hwnd() { return HandleOf(Widget()); }

std::string EditCore::GbkText() const
{
    QString t = Text();
    if (m_multiline)
        t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return ToGbk(t);
}

void EditCore::SelBounds(int &lo, int &hi) const
{
    int a = 0;
    int b = 0;
    GetSelChars(a, b);
    lo = std::min(a, b);
    hi = std::max(a, b);
}

void EditCore::OnChanged()
{
    HWND hwnd = Hwnd();
    if (!hwnd)
        return;
    // The record is updated before the quiet check, so silent changes reach it too, and before the
    // notifications, so a parent that reads the text in response finds it current.
    SyncRecordText(hwnd, GbkText());
    if (m_quiet > 0)
        return;
    m_modified = true;
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
}

void EditCore::InsertLimited(const QString &text, bool typed)
{
    HWND hwnd = Hwnd();
    const QString cur = Text();
    int lo = 0;
    int hi = 0;
    SelBounds(lo, hi);
    // The bytes left once the selection is replaced. With a limit of 10, 8 bytes of text and 3 of
    // them selected, keep is 5 and room is 5.
    const int keep = GbkBytesOf(cur, Nl()) - GbkBytesOf(cur.mid(lo, hi - lo), Nl());
    // Clamped at zero because text set by the program can already be over the limit.
    const int room = std::max(0, static_cast<int>(std::min<UINT>(m_limit, kMaxLimit)) - keep);
    QString fit = CutToBytes(text, room, Nl());
    bool full = fit.size() < text.size();
    if (typed && !m_multiline && !(StyleOf(hwnd) & ES_AUTOHSCROLL) && !fit.isEmpty()) {
        const int width = VisibleWidth();
        // A width of zero or less, such as the base class's -1, means there is nothing to measure
        // against, so the check is skipped.
        if (width > 0) {
            const QString after = cur.left(lo) + fit + cur.mid(hi);
            if (TextWidth(after) > width) {
                fit.clear();
                full = true;
            }
        }
    }
    // An empty insert would delete the selection, so when nothing fits the text stays untouched.
    if (!fit.isEmpty())
        InsertRaw(fit);
    if (full && hwnd)
        Notify(hwnd, EN_MAXTEXT);
}

void EditCore::Paste()
{
    if (ReadOnly())
        return;
    QString text = ClipboardText();
    // A single-line edit takes only the first line: "ab\r\ncd" pastes "ab".
    if (!m_multiline) {
        const int nl = static_cast<int>(text.indexOf(QLatin1Char('\n')));
        if (nl >= 0)
            text.truncate(nl);
        text.remove(QLatin1Char('\r'));
    } else {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    if (!text.isEmpty())
        InsertLimited(text, false);
}

void EditCore::Cut()
{
    // Password text must not reach the clipboard, so Cut does nothing there, while Clear still
    // deletes.
    if (m_password || ReadOnly())
        return;
    int lo = 0;
    int hi = 0;
    SelBounds(lo, hi);
    if (lo == hi)
        return;
    CopyRaw();
    InsertRaw(QString());
}

void EditCore::Copy()
{
    if (!m_password)
        CopyRaw();
}

void EditCore::Clear()
{
    if (ReadOnly())
        return;
    int lo = 0;
    int hi = 0;
    SelBounds(lo, hi);
    if (lo != hi)
        InsertRaw(QString());
}

std::vector<std::pair<int, int>> EditCore::Lines() const
{
    std::vector<std::pair<int, int>> lines;
    const QString t = Text();
    int start = 0;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] == QLatin1Char('\n')) {
            lines.emplace_back(start, i);
            start = i + 1;
        }
    }
    // The last line has no break to end it. Empty text therefore gives one empty line, and text
    // ending in '\n' gives an empty line after it.
    lines.emplace_back(start, static_cast<int>(t.size()));
    return lines;
}

int EditCore::LineOfChar(int ci) const
{
    const auto lines = Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (ci <= lines[i].second)
            return static_cast<int>(i);
    }
    return static_cast<int>(lines.size()) - 1;
}

}  // namespace platform::ed
