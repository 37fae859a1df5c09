// Text output and measurement: DrawText, TextOut, ExtTextOut, extents and
// metrics. Hall text is GBK; lines are laid out on GBK character boundaries
// (a line may break after a space or on either side of a two-byte
// character) and converted to UTF-16 only to measure and draw.
#include <QFontMetrics>

#include <cstring>

#include "gdi/DeviceContext.h"
#include "platform/Dbcs.h"
#include "qt/QtText.h"

using namespace platform::gdi;

namespace {

// Builds the font that both measuring and drawing use, so the two agree on widths. The DC's extra
// character spacing goes into the font as absolute pixels, which means callers must not add it
// again. With no font selected the Qt default font applies, and a monochrome DC turns antialiasing
// off so that text gets no blended edge pixels.
QFont FontFor(const DeviceContext &dc)
{
    QFont f = dc.s.font ? dc.s.font->font : QFont();
    if (dc.s.charExtra)
        f.setLetterSpacing(QFont::AbsoluteSpacing, dc.s.charExtra);
    if (IsMono(dc))
        f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// A negative count means the text ends at its NUL. Otherwise count is an upper limit and an
// earlier NUL still ends the text: "abc" with a count of 10 gives 3. The result is in bytes, not
// characters.
int Length(const char *text, int count)
{
    if (!text)
        return 0;
    if (count < 0)
        return static_cast<int>(std::strlen(text));
    return static_cast<int>(strnlen(text, static_cast<std::size_t>(count)));
}

struct Measurer {
    QFontMetrics fm;
    // Measures the bytes as one run, so the result need not equal the sum of separate character
    // widths. The view must start and end on character boundaries, or the conversion sees half a
    // character.
    int Width(std::string_view gbk) const
    {
        if (gbk.empty())
            return 0;
        return fm.horizontalAdvance(platform::FromGbk(gbk.data(), static_cast<int>(gbk.size())));
    }
};

// One laid-out line: its visible bytes and, for an & prefix, the byte
// offset of the underlined character (npos for none).
struct Line {
    std::string text;
    std::size_t underline = std::string::npos;
};

// Removes & prefixes: "&&" is one '&', "&x" underlines x (the last such
// character wins, as on Windows).
Line StripPrefix(std::string_view in, bool hide)
{
    // "a&b&&c" becomes "ab&c" with underline 1. The offset counts bytes of the stripped output,
    // not of the input.
    Line out;
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                out.text += '&';
                i += 2;
                continue;
            }
            if (i + 1 < in.size()) {
                // With hide set the marker is still removed, but no underline is recorded.
                if (!hide)
                    out.underline = out.text.size();
                ++i;
            } else {
                // A single & at the very end has nothing to underline and is dropped.
                ++i;
            }
            continue;
        }
        const std::size_t n = platform::CharLength(in, i);
        out.text.append(in.substr(i, n));
        i += n;
    }
    return out;
}

// Replaces tabs by spaces before anything is measured. Columns are counted in bytes, so a two-byte
// character takes two: "ab" and a tab give 8 - 2 = 6 spaces. Without expand a tab becomes one
// space.
std::string ExpandTabs(std::string_view in, bool expand)
{
    std::string out;
    int column = 0;
    for (std::size_t i = 0; i < in.size();) {
        if (in[i] == '\t') {
            const int spaces = expand ? 8 - column % 8 : 1;
            out.append(static_cast<std::size_t>(spaces), ' ');
            column += spaces;
            ++i;
            continue;
        }
        const std::size_t n = platform::CharLength(in, i);
        out.append(in.substr(i, n));
        column += static_cast<int>(n);
        i += n;
    }
    return out;
}

// Splits a paragraph into break units: runs of spaces, runs of single-byte
// non-space characters (words), and each two-byte character on its own.
std::vector<std::string_view> Units(std::string_view text)
{
    // "ab", two spaces, a two-byte character and "c" give four units. The units are views into
    // text, so the text must outlive them. Joined in order they give back the whole input, and
    // none is empty, which lets Wrap call front() on them.
    std::vector<std::string_view> units;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const std::size_t n = platform::CharLength(text, i);
        if (n == 2) {
            i += 2;
        } else if (text[i] == ' ') {
            while (i < text.size() && text[i] == ' ')
                ++i;
        } else {
            // The first byte here is already known to be a single-byte non-space, so this loop
            // moves at least one byte and the outer loop always advances.
            while (i < text.size() && text[i] != ' ' && platform::CharLength(text, i) == 1)
                ++i;
        }
        units.push_back(text.substr(start, i - start));
    }
    return units;
}

// Works on bytes, which is fine for GBK because a trail byte is never 0x20.
std::string RightTrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Greedy word wrap of one paragraph to `width` pixels. A word wider than the
// line stays whole (it is clipped), unless `breakWords` lets it break
// between characters.
std::vector<std::string> Wrap(std::string_view paragraph, int width, const Measurer &m, bool breakWords)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::string_view unit : Units(paragraph)) {
        // Spaces at the very start of the paragraph are kept, since no line has been finished yet;
        // just those after a break are dropped.
        if (line.empty() && unit.front() == ' ' && !lines.empty())
            continue;  // spaces at a break vanish
        std::string candidate = line + std::string(unit);
        // The candidate is measured without its trailing spaces, so a space after the last fitting
        // word never forces a break. At 10 pixels a character and a width of 50, "abc def"
        // measures 70, so "abc" is finished and "def" starts the next line. An empty line takes
        // any unit, however wide.
        if (line.empty() || m.Width(RightTrim(candidate)) <= width) {
            line = std::move(candidate);
        } else {
            lines.push_back(RightTrim(line));
            // A space unit arrives here when the line is already a word wider than the limit; the
            // break swallows the spaces.
            line = unit.front() == ' ' ? std::string() : std::string(unit);
        }
        if (breakWords && m.Width(line) > width) {
            // Cut the over-long word between characters.
            while (m.Width(line) > width) {
                // Finds the longest run of whole characters that fits. What is left stays in line,
                // so later units can still join it.
                std::size_t cut = 0, fit = 0;
                while (cut < line.size()) {
                    const std::size_t n = platform::CharLength(line, cut);
                    if (m.Width(std::string_view(line).substr(0, cut + n)) > width)
                        break;
                    cut += n;
                    fit = cut;
                }
                // At least one character goes on each line, even if it is wider than the limit;
                // otherwise nothing would be removed and the loop would not end.
                if (fit == 0)
                    fit = platform::CharLength(line, 0);
                if (fit >= line.size())
                    break;
                lines.push_back(line.substr(0, fit));
                line.erase(0, fit);
            }
        }
    }
    // An empty paragraph still gives one empty line, so blank lines keep their height in DrawText.
    if (!line.empty() || lines.empty())
        lines.push_back(RightTrim(line));
    return lines;
}

// The longest prefix of `text` (on a character boundary) that fits `width`
// together with `suffix`.
std::size_t FitPrefix(std::string_view text, int width, const Measurer &m, std::string_view suffix, bool wordsOnly)
{
    // Tries each allowed cut from the left and stops at the first that is too wide. The result is
    // a byte count and is 0 when not even the first cut fits beside the suffix.
    std::size_t best = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t n = platform::CharLength(text, i);
        const std::size_t next = i + n;
        // With wordsOnly a cut is allowed at the end of the text, before a space, and on either
        // side of a two-byte character. The end test must come first, because it keeps text[next]
        // within the view.
        const bool boundary = !wordsOnly || next == text.size() || text[next] == ' ' || n == 2 ||
                              platform::CharLength(text, next) == 2;
        if (boundary) {
            if (m.Width(std::string(text.substr(0, next)) + std::string(suffix)) > width)
                break;
            best = next;
        }
        i = next;
    }
    return best;
}

// Shortens a line that is too wide and keeps its underline offset valid. Layout runs it after
// wrapping, so each line is shortened separately.
void Ellipsize(Line &line, int width, UINT format, const Measurer &m)
{
    if (m.Width(line.text) <= width)
        return;
    static const std::string dots = "...";
    if (format & DT_PATH_ELLIPSIS) {
        // A backslash can also be the trail byte of a GBK character, so a plain reverse search
        // could split one. A backslash at position 0 leaves no head to shorten.
        const std::size_t slash = platform::ReverseFindByteOutsideTrail(line.text, '\\');
        if (slash != std::string::npos && slash > 0) {
            const std::string tail = line.text.substr(slash);
            const std::string head = line.text.substr(0, slash);
            // Keeps the last path component and shortens what precedes it: "C:\dir\name.txt" has
            // its slash at 6, and if four bytes of the head fit the result is "C:\d...\name.txt".
            // If the component itself is too wide, the code goes on below and cuts the end as
            // well.
            const std::size_t keep = FitPrefix(head, width, m, dots + tail, false);
            line.text = head.substr(0, keep) + dots + tail;
            // An underline beyond the kept head is dropped; npos also fails the comparison and
            // stays npos.
            line.underline = line.underline < keep ? line.underline : std::string::npos;
            if (m.Width(line.text) <= width)
                return;
        }
    }
    // Cutting at word ends applies when DT_WORD_ELLIPSIS stands alone; the other two ellipsis
    // flags allow a cut after any character.
    const bool words = (format & DT_WORD_ELLIPSIS) && !(format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS));
    std::size_t keep = FitPrefix(line.text, width, m, dots, words);
    // If no cut fits, keep is 0 and the line becomes just the dots, even where these are wider
    // than the box.
    line.text = RightTrim(line.text.substr(0, keep)) + dots;
    if (line.underline != std::string::npos && line.underline >= keep)
        line.underline = std::string::npos;
}

bool IsEllipsis(UINT format) { return format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS); }

// Lays the text out for DrawText: paragraphs, prefixes, tabs, wrapping and
// ellipses.
std::vector<Line> Layout(std::string_view text, UINT format, int width, const Measurer &m)
{
    std::vector<Line> lines;
    std::vector<std::string_view> paragraphs;
    // Single-line text is not split; its line breaks are turned into spaces further down.
    if (format & DT_SINGLELINE) {
        paragraphs.push_back(text);
    } else {
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '\r' || text[i] == '\n') {
                paragraphs.push_back(text.substr(start, i - start));
                // CR LF counts as one break, while a lone CR or LF is a break of its own.
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                start = ++i;
                continue;
            }
            i += platform::CharLength(text, i);
        }
        // The rest is added even when empty, so "a" followed by a newline gives two lines, the
        // second one blank.
        paragraphs.push_back(text.substr(start));
    }
    const bool prefix = !(format & DT_NOPREFIX);
    for (std::string_view para : paragraphs) {
        std::string p = ExpandTabs(para, format & DT_EXPANDTABS);
        if (format & DT_SINGLELINE) {
            for (char &c : p)
                if (c == '\r' || c == '\n')
                    c = ' ';
        }
        // Prefixes are stripped after tab expansion, so the underline offset already refers to the
        // text that is measured and drawn. With DT_NOPREFIX each & is kept as text.
        Line stripped = prefix ? StripPrefix(p, format & DT_HIDEPREFIX) : Line{p, std::string::npos};
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            // Wrap returns text without positions and drops spaces at breaks, so each piece is
            // found again, starting after the previous one. "Save &As" is stripped to "Save As"
            // with underline 5; if it wraps, "As" is found at 5 and gets underline 0. Searching
            // from offset keeps a repeated word from matching its earlier copy.
            std::size_t offset = 0;
            for (std::string &piece : Wrap(stripped.text, width, m, format & DT_EDITCONTROL)) {
                const std::size_t at = stripped.text.find(piece, offset);
                Line l{piece, std::string::npos};
                if (at != std::string::npos && stripped.underline != std::string::npos && stripped.underline >= at &&
                    stripped.underline < at + piece.size())
                    l.underline = stripped.underline - at;
                if (at != std::string::npos)
                    offset = at + piece.size();
                lines.push_back(std::move(l));
            }
        } else {
            lines.push_back(std::move(stripped));
        }
    }
    if (IsEllipsis(format))
        for (Line &l : lines)
            Ellipsize(l, width, format, m);
    return lines;
}

void FillBackground(QPainter &p, const DeviceContext &dc, const QRect &r)
{
    p.fillRect(r, ToColor(DrawColor(dc, dc.s.bkColor)));
}

}  // namespace

// Lays the text out first and opens a painter only when there is something to draw, so a
// DT_CALCRECT call leaves the surface alone. Returns 0 for a bad handle or a null argument.
int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !text || !rect)
        return 0;
    const int len = Length(text, count);
    const QFont font = FontFor(*dc);
    const Measurer m{QFontMetrics(font)};
    int lineHeight = m.fm.height();
    if (format & DT_EXTERNALLEADING)
        lineHeight += std::max(0, m.fm.leading());
    // This must come before the layout and the tests below, which would otherwise take the tab
    // size for flags such as DT_NOPREFIX or DT_CALCRECT.
    if (format & DT_TABSTOP)
        format &= ~0xFF00u;  // the tab size byte overlays these flags
    const QRect box = QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    const std::vector<Line> lines = len ? Layout(std::string_view(text, static_cast<std::size_t>(len)), format,
                                                 box.width(), m)
                                        : std::vector<Line>{};
    const bool single = format & DT_SINGLELINE;
    const int textHeight = lineHeight * static_cast<int>(lines.size());

    // Left and top stay as given; right and bottom shrink or grow to fit the text. Wrapping has
    // already used the incoming width, so the caller must set it when passing DT_WORDBREAK.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line &l : lines)
            widest = std::max(widest, m.Width(l.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + textHeight;
        return textHeight;
    }
    if (lines.empty())
        return 0;

    int top = rect->top;
    // Vertical alignment applies to single-line text alone. With top 10, bottom 40 and a line
    // height of 16, the line starts at (10 + 40 - 16) / 2 = 17.
    if (single && (format & DT_VCENTER))
        top = (rect->top + rect->bottom - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect->bottom - lineHeight;

    QPainter p;
    if (!BeginPainter(*dc, p))
        return 0;
    // Intersecting keeps the clip the painter already has; replacing it would let text escape the
    // DC's own clip area.
    if (!(format & DT_NOCLIP))
        p.setClipRect(box, Qt::IntersectClip);
    p.setFont(font);
    const QColor ink = ToColor(DrawColor(*dc, dc->s.textColor));
    QRect drawn;
    int y = top;
    for (const Line &l : lines) {
        const int w = m.Width(l.text);
        int x = rect->left;
        // With left 10, a box 100 wide and text 40 wide, x is 10 + 60 / 2 = 40. Text wider than
        // the box gets a negative share and starts left of it.
        if (format & DT_CENTER)
            x = rect->left + (box.width() - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        const QRect cell(x, y, w, lineHeight);
        if (dc->s.bkMode == OPAQUE && w > 0)
            FillBackground(p, *dc, cell);
        p.setPen(ink);
        // This drawText overload takes the baseline position, so the ascent is added to the top of
        // the line.
        p.drawText(QPointF(x, y + m.fm.ascent()), platform::FromGbk(l.text));
        // The underline is a one-pixel bar just below the baseline. Its start is the width of the
        // text before the character, and its length covers both bytes of a two-byte character.
        if (l.underline != std::string::npos && l.underline < l.text.size()) {
            const int ux = x + m.Width(std::string_view(l.text).substr(0, l.underline));
            const int uw = m.Width(
                std::string_view(l.text).substr(l.underline, platform::CharLength(l.text, l.underline)));
            p.fillRect(QRect(ux, y + m.fm.ascent() + 1, uw, 1), ink);
        }
        drawn |= cell;
        y += lineHeight;
    }
    p.end();
    // The reported area is the union of the line cells, cut to the box when drawing was clipped to
    // it, and converted to device coordinates.
    Changed(*dc, ToDevice(*dc, (format & DT_NOCLIP) ? drawn : (drawn & box)));
    // Aligned single-line text returns the distance from the rectangle's top to the bottom of the
    // line: in the example above, 17 - 10 + 16 = 23.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return top - rect->top + lineHeight;
    return textHeight;
}

namespace {

// Draws one run of text with TextOut's alignment rules; returns its width.
int Output(DeviceContext &dc, int x, int y, UINT options, const RECT *rect, std::string_view text, const INT *dx)
{
    // Used by TextOut and ExtTextOut. It returns -1 when no painter can be opened; 0 is a valid
    // width for empty text, so callers test for >= 0.
    const QFont font = FontFor(dc);
    const QFontMetrics fm(font);
    const QString qs = platform::FromGbk(text.data(), static_cast<int>(text.size()));
    int width = 0;
    std::vector<int> advances;
    if (dx) {
        // dx has one entry per byte, so a two-byte character advances by the sum of its two.
        // Entries 8, 8, 8 for a two-byte character and a letter give advances of 16 and 8. The
        // array must therefore cover the full byte length of the text.
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = platform::CharLength(text, i);
            int a = dx[i];
            if (n == 2)
                a += dx[i + 1];
            advances.push_back(a);
            width += a;
            i += n;
        }
    } else {
        width = text.empty() ? 0 : fm.horizontalAdvance(qs);
    }
    const UINT align = dc.s.textAlign;
    // With TA_UPDATECP the DC's current position replaces the x and y passed in.
    if (align & TA_UPDATECP) {
        x = dc.s.pos.x;
        y = dc.s.pos.y;
    }
    int left = x;
    // The horizontal bits are compared as one field because TA_CENTER includes the bit of
    // TA_RIGHT; testing single bits would confuse them. The vertical field below works the same
    // way with TA_BASELINE and TA_BOTTOM.
    switch (align & 6u) {
    case TA_CENTER: left = x - width / 2; break;
    case TA_RIGHT: left = x - width; break;
    default: break;
    }
    int top = y;
    switch (align & 24u) {
    case TA_BASELINE: top = y - fm.ascent(); break;
    case TA_BOTTOM: top = y - fm.height(); break;
    default: break;
    }
    // The position moves past the text so that the next call continues there: right for
    // left-aligned text, left for right-aligned text. Centred text leaves it alone.
    if (align & TA_UPDATECP) {
        if ((align & 6u) == TA_LEFT)
            dc.s.pos.x += width;
        else if ((align & 6u) == TA_RIGHT)
            dc.s.pos.x -= width;
    }

    QPainter p;
    if (!BeginPainter(dc, p))
        return -1;
    QRect changed;
    QRect optRect;
    // The corners may come in either order. This QRect constructor takes the last pixel inside,
    // hence the - 1: edges 10 and 30 give pixels 10 to 29.
    if (rect)
        optRect = QRect(QPoint(std::min(rect->left, rect->right), std::min(rect->top, rect->bottom)),
                        QPoint(std::max(rect->left, rect->right) - 1, std::max(rect->top, rect->bottom) - 1));
    // The rectangle is filled even when the text is empty, which lets ExtTextOut serve as a plain
    // colour fill.
    if (rect && (options & ETO_OPAQUE)) {
        FillBackground(p, dc, optRect);
        changed |= optRect;
    }
    if (rect && (options & ETO_CLIPPED))
        p.setClipRect(optRect, Qt::IntersectClip);
    if (!text.empty()) {
        const QRect cell(left, top, width, fm.height());
        // An opaque rectangle takes the place of the background behind the text, so the cell is
        // not filled as well.
        if (dc.s.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)))
            FillBackground(p, dc, cell);
        p.setFont(font);
        p.setPen(ToColor(DrawColor(dc, dc.s.textColor)));
        if (dx) {
            int cx = left;
            // k counts characters and i counts bytes; advances has one entry per character, so the
            // two must not be swapped.
            std::size_t k = 0;
            for (std::size_t i = 0; i < text.size(); ++k) {
                const std::size_t n = platform::CharLength(text, i);
                p.drawText(QPointF(cx, top + fm.ascent()), platform::FromGbk(text.data() + i, static_cast<int>(n)));
                cx += advances[k];
                i += n;
            }
        } else {
            p.drawText(QPointF(left, top + fm.ascent()), qs);
        }
        changed |= (rect && (options & ETO_CLIPPED)) ? (cell & optRect) : cell;
    }
    p.end();
    Changed(dc, ToDevice(dc, changed));
    return width;
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count)
{
    DeviceContext *dc = FindDC(hdc);
    // Null text is accepted with a count of 0. A negative count is refused, so TextOut never
    // measures up to the NUL as DrawText does.
    if (!dc || (!text && count > 0) || count < 0)
        return FALSE;
    const int len = Length(text, count);
    return Output(*dc, x, y, 0, nullptr, std::string_view(text ? text : "", static_cast<std::size_t>(len)), nullptr) >=
           0;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT count, const INT *dx)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // Null text counts as empty whatever count says, so dx is not read and the rectangle options
    // still apply.
    const int len = text ? Length(text, static_cast<int>(count)) : 0;
    return Output(*dc, x, y, options, rect, std::string_view(text ? text : "", static_cast<std::size_t>(len)), dx) >= 0;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !size || count < 0 || (!text && count > 0))
        return FALSE;
    const QFontMetrics fm(FontFor(*dc));
    const int len = Length(text, count);
    // The width includes the DC's extra spacing, since FontFor puts it into the font. The height
    // is that of the font, even for empty text.
    size->cx = len ? fm.horizontalAdvance(platform::FromGbk(text, len)) : 0;
    size->cy = fm.height();
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, LPSIZE size)
{
    return GetTextExtentPoint32(hdc, text, count, size);
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || !tm)
        return FALSE;
    const QFont font = FontFor(*dc);
    const QFontMetrics fm(font);
    // Without a selected font the log values are all zero; the sizes below come from the Qt font
    // either way.
    const LOGFONTA log = dc->s.font ? dc->s.font->log : LOGFONTA{};
    *tm = TEXTMETRIC{};
    tm->tmHeight = fm.height();
    tm->tmAscent = fm.ascent();
    tm->tmDescent = fm.descent();
    tm->tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
    tm->tmExternalLeading = std::max(0, fm.leading());
    tm->tmAveCharWidth = fm.averageCharWidth();
    tm->tmMaxCharWidth = fm.maxWidth();
    // A weight of 0 in LOGFONT means "don't care" and is reported as normal.
    tm->tmWeight = log.lfWeight ? log.lfWeight : FW_NORMAL;
    tm->tmOverhang = 0;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = '?';
    tm->tmBreakChar = ' ';
    tm->tmItalic = log.lfItalic;
    tm->tmUnderlined = log.lfUnderline;
    tm->tmStruckOut = log.lfStrikeOut;
    // TEXTMETRIC's pitch bit is set for variable pitch; 0x04 marks TrueType.
    const bool fixed = (log.lfPitchAndFamily & 3) == FIXED_PITCH;
    // The high four bits pass the font family through. A fixed-pitch FF_MODERN font, 0x31, gives
    // 0x30 | 0 | 0x04 = 0x34; a variable-pitch FF_SWISS font, 0x22, gives 0x25.
    tm->tmPitchAndFamily = static_cast<BYTE>((log.lfPitchAndFamily & 0xF0) | (fixed ? 0 : 1) | 0x04);
    tm->tmCharSet = log.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : log.lfCharSet;
    return TRUE;
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, LPINT widths)
{
    DeviceContext *dc = FindDC(hdc);
    // The caller's array needs last - first + 1 entries. The range test comes after last < first,
    // so the unsigned subtraction cannot wrap.
    if (!dc || !widths || last < first || last - first > 0xFFFF)
        return FALSE;
    const QFontMetrics fm(FontFor(*dc));
    for (UINT c = first; c <= last; ++c) {
        char bytes[2];
        int n = 0;
        // Codes above 0xFF are two-byte characters with the lead byte in the high half: 0xB0A1
        // becomes the bytes B0 A1.
        if (c > 0xFF)
            bytes[n++] = static_cast<char>(c >> 8);
        bytes[n++] = static_cast<char>(c & 0xFF);
        widths[c - first] = fm.horizontalAdvance(platform::FromGbk(bytes, n));
    }
    return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, LPINT widths) { return GetCharWidth32(hdc, first, last, widths); }
