// The edit control's two widgets: QLineEdit for a single line and
// QPlainTextEdit for ES_MULTILINE, each the edit's core over its own text.
// The widget's own key handling is kept for keys without text (moving,
// Delete, selecting); typed keys were already sent as WM_CHAR.
#include "controls/widgets/EditWidgets.h"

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

#include "controls/EditCore.h"
#include "gdi/GdiObjects.h"
#include "qt/QtText.h"
#include "window/WindowSurface.h"

namespace platform::ed {

namespace {

// Key events that reach the widget: those with text were already typed
// through WM_CHAR; the rest (moving, Delete, selecting) are the widget's.
bool TypedThroughChar(const QKeyEvent *e)
{
    // These keys are settled by key code, whatever text they carry. Delete is left to the widget,
    // so a selection or the next character is removed by Qt's own handling.
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    case Qt::Key_Delete: return false;
    default: break;
    }
    const QString t = e->text();
    // A text that starts with 0x7F, the DEL character, does not count as typed; without this test
    // such a key would be swallowed as if WM_CHAR had brought it.
    return !t.isEmpty() && t[0].unicode() != 0x7F;
}

// The keys an edit handles ahead of its widget: typed ones (already sent as
// WM_CHAR), and paste and cut, which go through the edit's own checks.
bool HandledAhead(EditCore &edit, QKeyEvent *e)
{
    // The typed test comes first, so the two tests below see only keys it lets through, for
    // instance Shift+Insert for paste, or Shift+Delete for cut on platforms where Qt binds it.
    if (TypedThroughChar(e)) {
        // Accepting the event ends it here; handing it on to the widget would enter the character
        // a second time.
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
        // QLineEdit cuts text at 32767 characters by default, so the limit is raised out of the
        // way.
        setMaxLength(1 << 30);
        // With this policy Qt's own Undo/Cut/Paste menu does not open; its actions would change
        // the text without going through EditCore.
        setContextMenuPolicy(Qt::NoContextMenu);
        setFrame(true);
        // textChanged is emitted for typing and for text set by the program, so both reach
        // OnChanged.
        connect(this, &QLineEdit::textChanged, this, [this]() { OnChanged(); });
    }
    QWidget *Widget() override { return this; }
    QString Text() const override { return text(); }
    void SetTextRaw(const QString &t) override { setText(t); }
    // Qt gives the selection as a start and a length, so the anchor is worked out as the end where
    // the cursor is not. With 2 to 5 selected, a cursor at 2 gives anchor 5 and a cursor at 5
    // gives anchor 2.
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
    // Both ends are clamped to the text. The length given to setSelection is signed: anchor 5 and
    // cursor 2 give -3, which leaves the cursor at the left end, as GetSelChars expects. Equal
    // ends just place the cursor.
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
        // insert() replaces the selection by itself. del() is used for empty text only when
        // something is selected, since without a selection it would delete the next character.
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
        // setText moves the cursor to the end, so the position is kept and put back; a selection
        // is not restored. m_quiet is raised for the duration and must be lowered again on the way
        // out.
        const int pos = cursorPosition();
        ++m_quiet;
        setText(t);
        setCursorPosition(pos);
        --m_quiet;
    }
    void CopyRaw() override { copy(); }
    QString ClipboardText() const override { return QApplication::clipboard()->text(); }
    void ApplyFont(HFONT font) override { setFont(platform::FontOf(font)); }
    void DeletePrev() override { backspace(); }
    void DeleteNext() override { del(); }
    void SetPasswordRaw(char ch) override
    {
        // A zero character ends password mode and drops the style sheet that held the old mask
        // character.
        if (!ch) {
            setEchoMode(QLineEdit::Normal);
            setStyleSheet(QString());
            return;
        }
        setEchoMode(QLineEdit::Password);
        // The style sheet takes the mask as a number: '*' becomes 42. The cast through unsigned
        // char keeps codes above 127 positive where char is signed, so 0xB7 gives 183 and not -73.
        setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }")
                          .arg(static_cast<int>(static_cast<unsigned char>(ch))));
    }
    int VisibleWidth() const override { return contentsRect().width() - 6; }
    int TextWidth(const QString &t) const override
    {
        // In password mode the width is that of as many stars as there are characters, so "abc"
        // measures like "***".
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
    // The flag given to EditCore tells the two widgets apart: true here, false in CtlLineEdit.
    explicit CtlTextEdit(QWidget *parent, DWORD style) : QPlainTextEdit(parent), EditCore(true)
    {
        setContextMenuPolicy(Qt::NoContextMenu);
        // Lines wrap at the widget's width unless the style asks for sideways scrolling; either of
        // the two styles is enough.
        setLineWrapMode((style & ES_AUTOHSCROLL) || (style & WS_HSCROLL) ? QPlainTextEdit::NoWrap
                                                                         : QPlainTextEdit::WidgetWidth);
        setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // Tab moves the focus on instead of entering a tab character.
        setTabChangesFocus(true);
        connect(this, &QPlainTextEdit::textChanged, this, [this]() { OnChanged(); });
    }
    QWidget *Widget() override { return this; }
    QString Text() const override { return toPlainText(); }
    void SetTextRaw(const QString &t) override { setPlainText(t); }
    void GetSelChars(int &anchor, int &cursor) const override
    {
        // QTextCursor already keeps anchor and position apart, so no conversion is needed as in
        // CtlLineEdit.
        const QTextCursor c = textCursor();
        anchor = c.anchor();
        cursor = c.position();
    }
    void SetSelChars(int anchor, int cursor) override
    {
        const int len = static_cast<int>(toPlainText().size());
        QTextCursor c = textCursor();
        // The first call moves both ends, the second only the cursor, because of KeepAnchor.
        // Swapping them would reverse the selection's direction.
        c.setPosition(std::clamp(anchor, 0, len));
        c.setPosition(std::clamp(cursor, 0, len), QTextCursor::KeepAnchor);
        setTextCursor(c);
    }
    void InsertRaw(const QString &t) override
    {
        // textCursor() returns a copy, so the edit shows the moved cursor only after
        // setTextCursor. insertText replaces a selection; removeSelectedText does nothing without
        // one.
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
    // The document can drop its history directly, so the text need not be set again as in
    // CtlLineEdit.
    void ClearUndo() override { document()->clearUndoRedoStacks(); }
    void CopyRaw() override { copy(); }
    QString ClipboardText() const override { return QApplication::clipboard()->text(); }
    void ApplyFont(HFONT font) override { setFont(platform::FontOf(font)); }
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
    // Blocks are the lines between newlines, counted from 0, so the wrapped rows of one line share
    // its number.
    int FirstVisibleLine() const override { return firstVisibleBlock().blockNumber(); }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (!HandledAhead(*this, e))
            QPlainTextEdit::keyPressEvent(e);
    }
    void inputMethodEvent(QInputMethodEvent *e) override
    {
        // The copy carries no commit string, so the base class shows the composition without
        // inserting anything.
        QInputMethodEvent preedit(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&preedit);
    }
};

}  // namespace

// This casts across from QWidget to the EditCore base; the result is null when there is no widget
// or it is not an edit, so callers can use it as a type test.
EditCore *EditOf(HWND hwnd) { return dynamic_cast<EditCore *>(WidgetOf(hwnd)); }

QWidget *MakeEditWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    const auto style = static_cast<DWORD>(cs.style);
    EditCore *core = nullptr;
    if (style & ES_MULTILINE) {
        auto *w = new CtlTextEdit(parentWidget, style);
        // Read-only stops the user's editing, not setPlainText, so the first text can still be set
        // after it.
        if (style & ES_READONLY)
            w->setReadOnly(true);
        if (cs.lpszName) {
            QString t = FromGbk(cs.lpszName);
            // Line ends become a single \n: "a\r\nb" with 4 characters is stored as "a\nb" with 3.
            w->setPlainText(t.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        }
        core = w;
    } else {
        auto *w = new CtlLineEdit(parentWidget);
        if (style & ES_READONLY)
            w->setReadOnly(true);
        if (style & ES_PASSWORD) {
            // SetPasswordRaw changes only the display; m_password has to be set as well because
            // TextWidth reads it.
            w->m_password = true;
            w->m_passwordChar = '*';
            w->SetPasswordRaw('*');
        }
        if (style & ES_CENTER)
            w->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (style & ES_RIGHT)
            w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // This replaces the frame switched on in the constructor: it stays only if the style or
        // the extended style asks for an edge.
        w->setFrame((style & WS_BORDER) || (cs.dwExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
        if (cs.lpszName)
            w->setText(FromGbk(cs.lpszName));
        core = w;
    }
    // core points at the EditCore base, so Widget() is used to get back to the QWidget of the same
    // object.
    return core->Widget();
}

}  // namespace platform::ed
