// The edit control over QLineEdit (single line) and QPlainTextEdit
// (ES_MULTILINE). The Qt widget holds the text; everything the hall sees of
// it (positions, lengths, the limit) is counted in GBK bytes, a line break of
// a multi-line edit being the two bytes "\r\n" as WM_GETTEXT returns it.
//
// Typing arrives as WM_CHAR, one message per GBK byte (a lead byte waits for
// its trail byte), whether it comes from the keyboard or from SendMessage;
// the control inserts the character itself, so a subclass that eats WM_CHAR
// stops it and the byte limit is checked in one place. The widget's own key
// handling is kept for keys without text (moving, Delete, selecting).
#include "mfc/Edit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

#include "platform/Dbcs.h"
#include "platform/WindowClasses.h"
#include "qt/CtlCommon.h"
#include "qt/QtText.h"
#include "gdi/GdiObjects.h"
#include "window/WindowCore.h"
#include "window/WindowSurface.h"
#include "win32/Gdi.h"

using namespace platform;
using namespace platform::ctl;

namespace {

constexpr UINT kDefaultLimit = 30000;
constexpr UINT kMaxLimit = 0x7FFFFFFE;

class EditCore {
public:
    explicit EditCore(bool multiline) : m_multiline(multiline) {}
    virtual ~EditCore() = default;

    virtual QWidget *Widget() = 0;
    virtual QString Text() const = 0;  // '\n' between lines
    virtual void SetTextRaw(const QString &text) = 0;
    virtual void GetSelChars(int &anchor, int &cursor) const = 0;
    virtual void SetSelChars(int anchor, int cursor) = 0;
    virtual void InsertRaw(const QString &text) = 0;  // replaces the selection, undoable
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnlyRaw(bool on) = 0;
    virtual void UndoRaw() = 0;
    virtual bool CanUndoRaw() const = 0;
    virtual void ClearUndo() = 0;
    virtual void CopyRaw() = 0;
    virtual void DeletePrev() = 0;
    virtual void DeleteNext() = 0;
    virtual void SetPasswordRaw(char) {}
    virtual int FirstVisibleLine() const { return 0; }
    virtual int VisibleWidth() const { return -1; }
    virtual int TextWidth(const QString &) const { return 0; }

    int Nl() const { return m_multiline ? 2 : 1; }
    HWND Hwnd() { return HandleOf(Widget()); }

    std::string GbkText() const
    {
        QString t = Text();
        if (m_multiline)
            t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        return ToGbk(t);
    }

    void SelBounds(int &lo, int &hi) const
    {
        int a = 0;
        int b = 0;
        GetSelChars(a, b);
        lo = std::min(a, b);
        hi = std::max(a, b);
    }

    // Text changed (any way): keep the record's copy and tell the parent.
    void OnChanged()
    {
        HWND hwnd = Hwnd();
        if (!hwnd)
            return;
        SyncRecordText(hwnd, GbkText());
        if (m_quiet > 0)
            return;
        m_modified = true;
        Notify(hwnd, EN_UPDATE);
        Notify(hwnd, EN_CHANGE);
    }

    // Inserts at the selection what fits the byte limit, cut before the
    // first character that does not fit whole. `typed`: refused whole when
    // the box shows no more (no ES_AUTOHSCROLL).
    void InsertLimited(const QString &text, bool typed)
    {
        HWND hwnd = Hwnd();
        const QString cur = Text();
        int lo = 0;
        int hi = 0;
        SelBounds(lo, hi);
        const int keep = GbkBytesOf(cur, Nl()) - GbkBytesOf(cur.mid(lo, hi - lo), Nl());
        const int room = std::max(0, static_cast<int>(std::min<UINT>(m_limit, kMaxLimit)) - keep);
        QString fit = CutToBytes(text, room, Nl());
        bool full = fit.size() < text.size();
        if (typed && !m_multiline && !(StyleOf(hwnd) & ES_AUTOHSCROLL) && !fit.isEmpty()) {
            const int width = VisibleWidth();
            if (width > 0) {
                const QString after = cur.left(lo) + fit + cur.mid(hi);
                if (TextWidth(after) > width) {
                    fit.clear();
                    full = true;
                }
            }
        }
        if (!fit.isEmpty())
            InsertRaw(fit);
        if (full && hwnd)
            Notify(hwnd, EN_MAXTEXT);
    }

    void Paste()
    {
        if (ReadOnly())
            return;
        QString text = QApplication::clipboard()->text();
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

    void Cut()
    {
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

    void Copy()
    {
        if (!m_password)
            CopyRaw();
    }

    void Clear()
    {
        if (ReadOnly())
            return;
        int lo = 0;
        int hi = 0;
        SelBounds(lo, hi);
        if (lo != hi)
            InsertRaw(QString());
    }

    // One typed character (a complete GBK character or a control code).
    void TypeChar(HWND hwnd, UINT ch, const QString &text)
    {
        switch (ch) {
        case 0x01:  // Ctrl+A
            SetSelChars(0, static_cast<int>(Text().size()));
            return;
        case 0x03:
            Copy();
            return;
        case 0x16:
            Paste();
            return;
        case 0x18:
            Cut();
            return;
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
            if (m_multiline && !ReadOnly())
                InsertLimited(QStringLiteral("\n"), true);
            return;
        default:
            break;
        }
        if (ch < 0x20 || ch == 0x7F)
            return;
        if (ReadOnly()) {
            ::MessageBeep(0);
            return;
        }
        const DWORD style = StyleOf(hwnd);
        QString t = text;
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

    void OnCharMessage(HWND hwnd, WPARAM wParam)
    {
        const UINT c = static_cast<UINT>(wParam);
        char bytes[2];
        int n = 0;
        if (m_lead >= 0) {
            bytes[0] = static_cast<char>(m_lead);
            bytes[1] = static_cast<char>(c & 0xFF);
            n = 2;
            m_lead = -1;
        } else if (c > 0xFF) {
            bytes[0] = static_cast<char>((c >> 8) & 0xFF);
            bytes[1] = static_cast<char>(c & 0xFF);
            n = 2;
        } else if (c >= 0x81 && c <= 0xFE) {
            m_lead = static_cast<int>(c);
            return;
        } else {
            bytes[0] = static_cast<char>(c);
            n = 1;
        }
        if (n == 2) {
            const QString text = FromGbk(bytes, 2);
            if (!text.isEmpty())
                TypeChar(hwnd, 0x100, text);
            return;
        }
        TypeChar(hwnd, c, c < 0x80 ? QString(QChar(static_cast<ushort>(c))) : FromGbk(bytes, 1));
    }

    // Lines of the text: [start, end) character ranges.
    std::vector<std::pair<int, int>> Lines() const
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
        lines.emplace_back(start, static_cast<int>(t.size()));
        return lines;
    }

    int LineOfChar(int ci) const
    {
        const auto lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (ci <= lines[i].second)
                return static_cast<int>(i);
        }
        return static_cast<int>(lines.size()) - 1;
    }

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool &handled);

    bool m_multiline;
    UINT m_limit = kDefaultLimit;
    char m_passwordChar = 0;
    bool m_password = false;
    bool m_modified = false;
    int m_quiet = 0;
    int m_lead = -1;
};

bool IsEditMessage(UINT message)
{
    switch (message) {
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case WM_CHAR:
    case WM_KEYDOWN:
        return true;
    default:
        return message >= EM_GETSEL && message <= EM_CHARFROMPOS;
    }
}

LRESULT EditCore::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool &handled)
{
    handled = IsEditMessage(message);
    if (!handled)
        return 0;
    const QString text = Text();
    const int nl = Nl();
    switch (message) {
    case WM_SETTEXT: {
        QString t = FromGbk(reinterpret_cast<const char *>(lParam));
        if (m_multiline)
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        else
            t.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // A multi-line edit does not report text set by its program.
        if (m_multiline)
            ++m_quiet;
        SetTextRaw(t);
        SetSelChars(0, 0);  // the caret starts at the beginning of new text
        if (m_multiline)
            --m_quiet;
        SyncRecordText(hwnd, GbkText());
        ClearUndo();
        m_modified = false;
        return TRUE;
    }
    case WM_GETTEXT: {
        auto *buffer = reinterpret_cast<char *>(lParam);
        const auto size = static_cast<size_t>(wParam);
        if (!buffer || size == 0)
            return 0;
        const std::string gbk = GbkText();
        const size_t n = platform::CopyCut(buffer, size, gbk.c_str());
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(GbkText().size());
    case EM_LIMITTEXT:
        m_limit = wParam == 0 ? kMaxLimit : static_cast<UINT>(std::min<WPARAM>(wParam, kMaxLimit));
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(m_limit);
    case EM_GETSEL: {
        int lo = 0;
        int hi = 0;
        SelBounds(lo, hi);
        const auto s = static_cast<DWORD>(ByteOfCharIndex(text, lo, nl));
        const auto e = static_cast<DWORD>(ByteOfCharIndex(text, hi, nl));
        if (wParam)
            *reinterpret_cast<DWORD *>(wParam) = s;
        if (lParam)
            *reinterpret_cast<DWORD *>(lParam) = e;
        return (s > 0xFFFF || e > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(s, e));
    }
    case EM_SETSEL: {
        const int len = static_cast<int>(text.size());
        const auto start = static_cast<int>(static_cast<LONG>(wParam));
        const auto end = static_cast<int>(static_cast<LONG>(lParam));
        if (start == -1) {
            int a = 0;
            int b = 0;
            GetSelChars(a, b);
            SetSelChars(b, b);
            return 0;
        }
        const int a = start < 0 ? len : CharIndexOfByte(text, start, nl);
        const int b = end < 0 ? len : CharIndexOfByte(text, end, nl);
        SetSelChars(a, b);
        return 0;
    }
    case EM_REPLACESEL: {
        QString t = FromGbk(reinterpret_cast<const char *>(lParam));
        if (m_multiline)
            t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const bool ro = ReadOnly();
        if (ro)
            SetReadOnlyRaw(false);
        InsertLimited(t, false);
        if (ro)
            SetReadOnlyRaw(true);
        if (!wParam)
            ClearUndo();
        return 0;
    }
    case EM_GETLINE: {
        auto *buffer = reinterpret_cast<char *>(lParam);
        if (!buffer)
            return 0;
        WORD max = 0;
        std::memcpy(&max, buffer, sizeof max);
        const auto lines = Lines();
        const auto line = static_cast<size_t>(m_multiline ? wParam : 0);
        if (line >= lines.size() || max == 0)
            return 0;
        const std::string gbk = ToGbk(text.mid(lines[line].first, lines[line].second - lines[line].first));
        const size_t n = platform::CutBytes(gbk, max);
        std::memcpy(buffer, gbk.data(), n);
        return static_cast<LRESULT>(n);
    }
    case EM_GETLINECOUNT:
        return static_cast<LRESULT>(Lines().size());
    case EM_LINEFROMCHAR: {
        int ci = 0;
        if (static_cast<LONG>(wParam) < 0) {
            int lo = 0;
            int hi = 0;
            SelBounds(lo, hi);
            ci = lo;
        } else {
            ci = CharIndexOfByte(text, static_cast<int>(wParam), nl);
        }
        return LineOfChar(ci);
    }
    case EM_LINEINDEX: {
        const auto lines = Lines();
        int line = static_cast<int>(static_cast<LONG>(wParam));
        if (line < 0) {
            int lo = 0;
            int hi = 0;
            SelBounds(lo, hi);
            line = LineOfChar(hi);
        }
        if (line >= static_cast<int>(lines.size()))
            return -1;
        return ByteOfCharIndex(text, lines[static_cast<size_t>(line)].first, nl);
    }
    case EM_LINELENGTH: {
        const auto lines = Lines();
        int ci = 0;
        if (static_cast<LONG>(wParam) < 0) {
            int lo = 0;
            int hi = 0;
            SelBounds(lo, hi);
            ci = lo;
        } else {
            ci = CharIndexOfByte(text, static_cast<int>(wParam), nl);
        }
        const auto &l = lines[static_cast<size_t>(LineOfChar(ci))];
        return GbkBytesOf(text.mid(l.first, l.second - l.first), nl);
    }
    case EM_GETFIRSTVISIBLELINE:
        return FirstVisibleLine();
    case EM_GETMODIFY:
        return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_modified = wParam != 0;
        return 0;
    case EM_CANUNDO:
        return CanUndoRaw() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
        if (!CanUndoRaw())
            return FALSE;
        UndoRaw();
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        ClearUndo();
        return 0;
    case EM_SETREADONLY:
        SetReadOnlyRaw(wParam != 0);
        SetStyleBits(hwnd, ES_READONLY, wParam ? ES_READONLY : 0);
        return TRUE;
    case EM_SETPASSWORDCHAR:
        if (m_multiline)
            return 0;
        m_passwordChar = static_cast<char>(wParam);
        m_password = m_passwordChar != 0;
        SetPasswordRaw(m_passwordChar);
        SetStyleBits(hwnd, ES_PASSWORD, m_password ? ES_PASSWORD : 0);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(m_passwordChar);
    case EM_SETMARGINS:
    case EM_GETMARGINS:
        return 0;
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CLEAR:
        Clear();
        return 0;
    case WM_CHAR:
        OnCharMessage(hwnd, wParam);
        return 0;
    case WM_KEYDOWN:
        if (FromInputEvent(hwnd, message)) {
            handled = false;  // the widget moves and deletes itself
            return 0;
        }
        switch (wParam) {
        case VK_DELETE:
            if (!ReadOnly()) {
                int lo = 0;
                int hi = 0;
                SelBounds(lo, hi);
                if (lo != hi)
                    InsertRaw(QString());
                else
                    DeleteNext();
            }
            return 0;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END: {
            int a = 0;
            int b = 0;
            GetSelChars(a, b);
            const int len = static_cast<int>(text.size());
            int c = b;
            if (wParam == VK_LEFT)
                c = std::max(0, b - 1);
            else if (wParam == VK_RIGHT)
                c = std::min(len, b + 1);
            else if (wParam == VK_HOME)
                c = 0;
            else
                c = len;
            SetSelChars(c, c);
            return 0;
        }
        default:
            handled = false;
            return 0;
        }
    default:
        handled = false;
        return 0;
    }
}

// Key events that reach the widget: those with text were already typed
// through WM_CHAR; the rest (moving, Delete, selecting) are the widget's.
bool TypedThroughChar(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    const QString t = e->text();
    return !t.isEmpty() && t[0].unicode() != 0x7F;
}

// The keys an edit handles ahead of its widget: typed ones (already sent as
// WM_CHAR), and paste and cut, which go through the edit's own checks.
bool HandledAhead(EditCore &edit, QKeyEvent *e)
{
    if (TypedThroughChar(e)) {
        e->accept();
        return true;
    }
    if (e->matches(QKeySequence::Paste)) {
        edit.Paste();
        return true;
    }
    if (e->matches(QKeySequence::Cut)) {
        edit.Cut();
        return true;
    }
    return false;
}

class CtlLineEdit : public QLineEdit, public EditCore {
public:
    explicit CtlLineEdit(QWidget *parent) : QLineEdit(parent), EditCore(false)
    {
        setMaxLength(1 << 30);
        setContextMenuPolicy(Qt::NoContextMenu);
        setFrame(true);
        connect(this, &QLineEdit::textChanged, this, [this]() { OnChanged(); });
    }
    QWidget *Widget() override { return this; }
    QString Text() const override { return text(); }
    void SetTextRaw(const QString &t) override { setText(t); }
    void GetSelChars(int &anchor, int &cursor) const override
    {
        cursor = cursorPosition();
        if (hasSelectedText()) {
            const int s = selectionStart();
            const int e = s + static_cast<int>(selectedText().size());
            anchor = cursor == s ? e : s;
        } else {
            anchor = cursor;
        }
    }
    void SetSelChars(int anchor, int cursor) override
    {
        const int len = static_cast<int>(text().size());
        anchor = std::clamp(anchor, 0, len);
        cursor = std::clamp(cursor, 0, len);
        if (anchor == cursor)
            setCursorPosition(cursor);
        else
            setSelection(anchor, cursor - anchor);
    }
    void InsertRaw(const QString &t) override
    {
        if (t.isEmpty() && hasSelectedText())
            del();
        else
            insert(t);
    }
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnlyRaw(bool on) override { setReadOnly(on); }
    void UndoRaw() override { undo(); }
    bool CanUndoRaw() const override { return isUndoAvailable(); }
    void ClearUndo() override
    {
        // QLineEdit keeps its undo history until the whole text is set.
        const QString t = text();
        const int pos = cursorPosition();
        ++m_quiet;
        setText(t);
        setCursorPosition(pos);
        --m_quiet;
    }
    void CopyRaw() override { copy(); }
    void DeletePrev() override { backspace(); }
    void DeleteNext() override { del(); }
    void SetPasswordRaw(char ch) override
    {
        if (!ch) {
            setEchoMode(QLineEdit::Normal);
            setStyleSheet(QString());
            return;
        }
        setEchoMode(QLineEdit::Password);
        setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                          .arg(static_cast<int>(static_cast<unsigned char>(ch))));
    }
    int VisibleWidth() const override { return contentsRect().width() - 6; }
    int TextWidth(const QString &t) const override
    {
        return QFontMetrics(font()).horizontalAdvance(m_password ? QString(t.size(), QLatin1Char('*')) : t);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (!HandledAhead(*this, e))
            QLineEdit::keyPressEvent(e);
    }
    void inputMethodEvent(QInputMethodEvent *e) override
    {
        // The committed text arrives as WM_CHAR; only the composition shows here.
        QInputMethodEvent preedit(e->preeditString(), e->attributes());
        QLineEdit::inputMethodEvent(&preedit);
    }
};

class CtlTextEdit : public QPlainTextEdit, public EditCore {
public:
    explicit CtlTextEdit(QWidget *parent, DWORD style) : QPlainTextEdit(parent), EditCore(true)
    {
        setContextMenuPolicy(Qt::NoContextMenu);
        setLineWrapMode((style & ES_AUTOHSCROLL) || (style & WS_HSCROLL) ? QPlainTextEdit::NoWrap
                                                                          : QPlainTextEdit::WidgetWidth);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
        connect(this, &QPlainTextEdit::textChanged, this, [this]() { OnChanged(); });
    }
    QWidget *Widget() override { return this; }
    QString Text() const override { return toPlainText(); }
    void SetTextRaw(const QString &t) override { setPlainText(t); }
    void GetSelChars(int &anchor, int &cursor) const override
    {
        const QTextCursor c = textCursor();
        anchor = c.anchor();
        cursor = c.position();
    }
    void SetSelChars(int anchor, int cursor) override
    {
        const int len = static_cast<int>(toPlainText().size());
        QTextCursor c = textCursor();
        c.setPosition(std::clamp(anchor, 0, len));
        c.setPosition(std::clamp(cursor, 0, len), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    void InsertRaw(const QString &t) override
    {
        QTextCursor c = textCursor();
        if (t.isEmpty())
            c.removeSelectedText();
        else
            c.insertText(t);
        setTextCursor(c);
    }
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnlyRaw(bool on) override { setReadOnly(on); }
    void UndoRaw() override { undo(); }
    bool CanUndoRaw() const override { return document()->isUndoAvailable(); }
    void ClearUndo() override { document()->clearUndoRedoStacks(); }
    void CopyRaw() override { copy(); }
    void DeletePrev() override
    {
        QTextCursor c = textCursor();
        c.deletePreviousChar();
        setTextCursor(c);
    }
    void DeleteNext() override
    {
        QTextCursor c = textCursor();
        c.deleteChar();
        setTextCursor(c);
    }
    int FirstVisibleLine() const override { return firstVisibleBlock().blockNumber(); }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (!HandledAhead(*this, e))
            QPlainTextEdit::keyPressEvent(e);
    }
    void inputMethodEvent(QInputMethodEvent *e) override
    {
        QInputMethodEvent preedit(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&preedit);
    }
};

EditCore *EditOf(HWND hwnd) { return dynamic_cast<EditCore *>(WidgetOf(hwnd)); }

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
    const auto style = static_cast<DWORD>(cs.style);
    EditCore *core = nullptr;
    if (style & ES_MULTILINE) {
        auto *w = new CtlTextEdit(parentWidget, style);
        if (style & ES_READONLY)
            w->setReadOnly(true);
        if (cs.lpszName) {
            QString t = FromGbk(cs.lpszName);
            w->setPlainText(t.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        }
        core = w;
    } else {
        auto *w = new CtlLineEdit(parentWidget);
        if (style & ES_READONLY)
            w->setReadOnly(true);
        if (style & ES_PASSWORD) {
            w->m_password = true;
            w->m_passwordChar = '*';
            w->SetPasswordRaw('*');
        }
        if (style & ES_CENTER)
            w->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (style & ES_RIGHT)
            w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        w->setFrame((style & WS_BORDER) || (cs.dwExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
        if (cs.lpszName)
            w->setText(FromGbk(cs.lpszName));
        core = w;
    }
    return core->Widget();
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    EditCore *core = EditOf(m_hWnd);
    if (!core)
        return CWnd::DefWindowProc(message, wParam, lParam);
    bool handled = false;
    const LRESULT r = core->Handle(m_hWnd, message, wParam, lParam, handled);
    if (handled)
        return r;
    switch (message) {
    case WM_SETFOCUS: {
        const LRESULT d = CWnd::DefWindowProc(message, wParam, lParam);
        Notify(m_hWnd, EN_SETFOCUS);
        return d;
    }
    case WM_KILLFOCUS: {
        const LRESULT d = CWnd::DefWindowProc(message, wParam, lParam);
        Notify(m_hWnd, EN_KILLFOCUS);
        return d;
    }
    case WM_SETFONT: {
        const LRESULT d = CWnd::DefWindowProc(message, wParam, lParam);
        if (wParam)
            core->Widget()->setFont(platform::FontOf(reinterpret_cast<HFONT>(wParam)));
        return d;
    }
    case WM_GETDLGCODE:
        return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS |
               ((GetStyle() & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN) ? DLGC_WANTALLKEYS
                                                                                                : 0);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }

DWORD CEdit::GetSel() const
{
    DWORD s = 0;
    DWORD e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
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
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
    if (!bNoScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const
{
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    if (!lpszBuffer || nMaxLength <= 0)
        return 0;
    const WORD max = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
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

int CEdit::LineFromChar(int nIndex) const { return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex))); }
int CEdit::LineIndex(int nLine) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine))); }
int CEdit::LineLength(int nLine) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine))); }
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(nChars, 0))); }
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
void CEdit::SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
TCHAR CEdit::GetPasswordChar() const { return static_cast<TCHAR>(SendMessage(EM_GETPASSWORDCHAR)); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly))); }
void CEdit::SetMargins(UINT nLeft, UINT nRight)
{
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
}
DWORD CEdit::GetMargins() const { return static_cast<DWORD>(SendMessage(EM_GETMARGINS)); }
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
