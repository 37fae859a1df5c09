// The combo box's widget: the shown list, the edit field with its byte
// limit, the drop-down, and the owner-drawn field and items.
#include "controls/widgets/ComboBoxWidget.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTimer>
#include <QValidator>

#include <algorithm>

#include "gdi/GdiObjects.h"
#include "mfc/OwnerDraw.h"
#include "controls/widgets/CtlCommon.h"
#include "qt/QtText.h"
#include "window/WindowSurface.h"
#include "win32/Gdi.h"

namespace platform::cb {

using namespace platform::ctl;

// Refuses edits whose GBK form passes the byte limit: a typed character that
// does not fit is refused whole.
class ByteLimit : public QValidator {
public:
    explicit ByteLimit(QObject *parent) : QValidator(parent) {}
    // A text exactly at the limit passes. With a limit of 4, two two-byte characters are
    // acceptable; adding an 'a' makes 5 bytes and the result is Invalid, on which the line edit
    // drops the user's change.
    State validate(QString &input, int &) const override { return GbkBytesOf(input) > m_limit ? Invalid : Acceptable; }
    int m_limit = 0x7FFFFFFE;
};

namespace {

// Draws and sizes the rows of the drop-down list by asking the box's owner, with Qt's own drawing
// and size as the fallback.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(ComboBoxWidget *combo, QObject *parent) : QStyledItemDelegate(parent), m_combo(combo) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Not owned. The combo box is also passed as the QObject parent, so it destroys this delegate
    // with itself.
    ComboBoxWidget *m_combo;
};

// The owner draws into an off-screen image whose origin is the row's own corner, so rcItem starts
// at 0,0; the finished image is then placed at the row's position in the view.
void OwnerDrawDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    HWND hwnd = m_combo->Hwnd();
    const int row = index.row();
    // Without a handle there is no one to ask, and a row without an entry in m_items has no data
    // value to hand over, so Qt draws it.
    if (!hwnd || !m_combo->Valid(row)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // An empty rectangle would give a null image, so the size is raised to at least one pixel each
    // way.
    QImage bg(option.rect.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    bg.fill(SysColor(COLOR_WINDOW));
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = IdOf(hwnd);
    dis.itemID = static_cast<UINT>(row);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0) |
                    ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0);
    dis.hwndItem = hwnd;
    dis.rcItem = RECT{0, 0, option.rect.width(), option.rect.height()};
    dis.itemData = m_combo->m_items[static_cast<size_t>(row)].data;
    // The DC exists only while DrawWithDC runs, so hDC is filled in inside the callback.
    painter->drawImage(option.rect.topLeft(), DrawWithDC(hwnd, bg, [&](HDC dc) {
                           dis.hDC = dc;
                           SendDrawItem(dis);
                       }));
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    HWND hwnd = m_combo->Hwnd();
    // A negative m_itemHeight means the owner has not been asked yet. The answer is kept on the
    // box and used for all rows. Qt's size is filled in first, so an owner that leaves the
    // structure alone gets Qt's height; an answer of 0 also keeps Qt's height but is not asked for
    // again.
    if (m_combo->m_itemHeight < 0 && hwnd) {
        MEASUREITEMSTRUCT mis{
            ODT_COMBOBOX, IdOf(hwnd), 0, static_cast<UINT>(s.width()), static_cast<UINT>(s.height()), 0};
        SendMeasureItem(hwnd, mis);
        m_combo->m_itemHeight = static_cast<int>(mis.itemHeight);
    }
    if (m_combo->m_itemHeight > 0)
        s.setHeight(m_combo->m_itemHeight);
    return s;
}

}  // namespace

// The cast gives null when the widget is of another kind, so callers can use this as a type test.
ComboBoxModel *ComboBoxOf(HWND hwnd) { return dynamic_cast<ComboBoxWidget *>(WidgetOf(hwnd)); }

ComboBoxWidget::ComboBoxWidget(QWidget *parent, DWORD style) : QComboBox(parent)
{
    // Otherwise Enter in the edit field would add the typed text to the shown list, which would
    // then no longer match m_items.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(30);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The box kind is a number in the low two bits, not a set of flags: CBS_DROPDOWNLIST is 3, so
    // both bits must be compared. The line edit exists only after setEditable(true), so the calls
    // on it come later.
    if ((style & 0x3) != CBS_DROPDOWNLIST) {
        setEditable(true);
        // Qt's default completer would complete what the user types.
        setCompleter(nullptr);
        m_limit = new ByteLimit(this);
        lineEdit()->setValidator(m_limit);
        lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
        // textEdited is not emitted for setText, so SetFieldText does not come back as a user
        // edit.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this]() { FieldEdited(); });
    }
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
        view()->setItemDelegate(new OwnerDrawDelegate(this, this));
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { UserPicked(); });
}

HWND ComboBoxWidget::Hwnd() const { return HandleOf(this); }

// This and the other field methods use lineEdit() unchecked, and it is null in a drop-down list;
// callers must make sure the box is editable.
QString ComboBoxWidget::FieldText() const { return lineEdit()->text(); }
void ComboBoxWidget::SetFieldText(const QString &text) { lineEdit()->setText(text); }
void ComboBoxWidget::ClearField() { lineEdit()->clear(); }

// Positions are character indexes, not GBK bytes. Without a selection both ends are the cursor
// position.
void ComboBoxWidget::FieldSelection(int &start, int &end) const
{
    QLineEdit *e = lineEdit();
    start = e->cursorPosition();
    end = start;
    if (e->hasSelectedText()) {
        start = e->selectionStart();
        end = start + static_cast<int>(e->selectedText().size());
    }
}

// Qt wants a start and a length: 2 to 5 becomes setSelection(2, 3). An empty range just moves the
// cursor.
void ComboBoxWidget::SetFieldSelection(int start, int end)
{
    if (start == end)
        lineEdit()->setCursorPosition(start);
    else
        lineEdit()->setSelection(start, end - start);
}

void ComboBoxWidget::DeselectField() { lineEdit()->deselect(); }

void ComboBoxWidget::EditField(UINT message)
{
    QLineEdit *e = lineEdit();
    if (message == WM_CUT)
        e->cut();
    else if (message == WM_COPY)
        e->copy();
    else if (message == WM_PASTE)
        e->paste();
    else
        e->del();
}

// False means the box has no edit field. Text already in the field is not checked against the new
// limit here.
bool ComboBoxWidget::SetFieldLimit(int bytes)
{
    if (!m_limit)
        return false;
    m_limit->m_limit = bytes;
    return true;
}

void ComboBoxWidget::SetDroppedWidth(int width) { view()->setMinimumWidth(width); }
// The list is at least as wide as the box: a set width of 80 on a box 120 wide gives 120.
int ComboBoxWidget::DroppedWidth() const { return std::max(view()->minimumWidth(), width()); }
void ComboBoxWidget::ApplyFont(HFONT font) { setFont(platform::FontOf(font)); }

void ComboBoxWidget::showPopup()
{
    // Runs before the list appears, so the model can act on the opening first.
    DroppingDown();
    QComboBox::showPopup();
}

void ComboBoxWidget::hidePopup()
{
    QComboBox::hidePopup();
    if (!ClosedUp())
        return;
    // Qt closes the list before it emits activated, so at this point a pick is not yet known. The
    // zero timer puts the question off until the event loop runs again, and having `this` as
    // context drops the call if the box is destroyed first.
    QTimer::singleShot(0, this, [this]() { CancelUnlessPicked(); });
}

void ComboBoxWidget::paintEvent(QPaintEvent *e)
{
    HWND hwnd = Hwnd();
    if (!hwnd || !OwnerDraw() || isEditable()) {
        QComboBox::paintEvent(e);
        return;
    }
    // The selection field of an owner-drawn list: frame and arrow by the
    // style, the item by the owner.
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    if (field.isEmpty())
        return;
    QImage bg(field.size(), QImage::Format_RGB32);
    bg.fill(SysColor(COLOR_WINDOW));
    const int cur = currentIndex();
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = IdOf(hwnd);
    // With nothing selected cur is -1, so itemID becomes 0xFFFFFFFF and the data value 0; the
    // owner is still asked to draw the empty field.
    dis.itemID = static_cast<UINT>(cur);
    dis.itemAction = ODA_DRAWENTIRE;
    // ODS_COMBOBOXEDIT lets the owner tell the field from a list row. A focused field is also
    // marked selected, so that it is drawn highlighted.
    dis.itemState = ODS_COMBOBOXEDIT | (hasFocus() ? (ODS_SELECTED | ODS_FOCUS) : 0) | (isEnabled() ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.rcItem = RECT{0, 0, field.width(), field.height()};
    dis.itemData = Valid(cur) ? m_items[static_cast<size_t>(cur)].data : 0;
    p.drawImage(field.topLeft(), DrawWithDC(hwnd, bg, [&](HDC dc) {
                    dis.hDC = dc;
                    SendDrawItem(dis);
                }));
}

}  // namespace platform::cb
