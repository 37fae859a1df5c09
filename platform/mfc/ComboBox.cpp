// The combo box over QComboBox. The items (GBK text, data, height) are kept
// here beside the Qt model, which only shows them. The player's choices come
// from QComboBox::activated, which Qt emits for user actions only; that is
// what makes CB_SETCURSEL silent, as on Windows. A CBS_SIMPLE box is shown as
// an editable drop-down (its list is not permanently open).
#include "mfc/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/GdiObjects.h"
#include "platform/Dbcs.h"
#include "platform/WindowClasses.h"
#include "qt/CtlCommon.h"
#include "qt/QtText.h"
#include "window/WindowCore.h"
#include "window/WindowSurface.h"
#include "win32/Gdi.h"

using namespace platform;
using namespace platform::ctl;

namespace {

struct ComboItem {
    std::string text;
    DWORD_PTR data = 0;
};

// Refuses edits whose GBK form passes the byte limit: a typed character that
// does not fit is refused whole.
class ByteLimit : public QValidator {
public:
    explicit ByteLimit(QObject *parent) : QValidator(parent) {}
    State validate(QString &input, int &) const override
    {
        return GbkBytesOf(input) > m_limit ? Invalid : Acceptable;
    }
    int m_limit = 0x7FFFFFFE;
};

class CtlCombo;

class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(CtlCombo *combo, QObject *parent) : QStyledItemDelegate(parent), m_combo(combo) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    CtlCombo *m_combo;
};

class CtlCombo : public QComboBox {
public:
    CtlCombo(QWidget *parent, DWORD style) : QComboBox(parent)
    {
        setInsertPolicy(QComboBox::NoInsert);
        setMaxVisibleItems(30);
        setContextMenuPolicy(Qt::NoContextMenu);
        if ((style & 0x3) != CBS_DROPDOWNLIST) {
            setEditable(true);
            setCompleter(nullptr);
            m_limit = new ByteLimit(this);
            lineEdit()->setValidator(m_limit);
            lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
            connect(lineEdit(), &QLineEdit::textEdited, this, [this]() {
                HWND hwnd = HandleOf(this);
                SyncRecordText(hwnd, WindowText());
                Notify(hwnd, CBN_EDITUPDATE);
                Notify(hwnd, CBN_EDITCHANGE);
            });
        }
        if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))
            view()->setItemDelegate(new OwnerDrawDelegate(this, this));
        connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) { OnUserPick(i); });
    }

    HWND Hwnd() const { return HandleOf(this); }
    DWORD Style() const { return StyleOf(Hwnd()); }
    bool OwnerDraw() const { return Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
    bool HasStrings() const { return !OwnerDraw() || (Style() & CBS_HASSTRINGS); }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }

    std::string WindowText() const
    {
        if (isEditable())
            return ToGbk(lineEdit()->text());
        const int i = currentIndex();
        return Valid(i) ? m_items[static_cast<size_t>(i)].text : std::string();
    }

    void Sync() { SyncRecordText(Hwnd(), WindowText()); }

    int InsertAt(int index, ComboItem item)
    {
        if (index < 0 || index > Count())
            index = Count();
        const QString shown = FromGbk(item.text);
        m_items.insert(m_items.begin() + index, std::move(item));
        ++m_quiet;
        const QString edit = isEditable() ? lineEdit()->text() : QString();
        const int prev = currentIndex();
        insertItem(index, shown);
        // Qt selects the first item of a list on its own; the control does not.
        const int keep = prev < 0 ? -1 : (prev >= index ? prev + 1 : prev);
        if (currentIndex() != keep)
            setCurrentIndex(keep);
        if (isEditable() && lineEdit()->text() != edit)
            lineEdit()->setText(edit);
        --m_quiet;
        return index;
    }

    int SortedPosition(const std::string &text) const { return ctl::SortedPosition(m_items, text); }

    int Find(int startAfter, const std::string &text, bool exact) const
    {
        return ctl::FindItem(m_items, startAfter, text, exact);
    }

    void Select(int i)
    {
        ++m_quiet;
        setCurrentIndex(Valid(i) ? i : -1);
        if (!Valid(i) && isEditable())
            lineEdit()->clear();
        --m_quiet;
        Sync();
    }

    void OnUserPick(int i)
    {
        if (m_quiet)
            return;
        HWND hwnd = Hwnd();
        Sync();
        if (m_closing) {
            m_closing = false;
            Notify(hwnd, CBN_SELENDOK);
            Notify(hwnd, CBN_CLOSEUP);
        }
        (void)i;
        Notify(hwnd, CBN_SELCHANGE);
    }

    void showPopup() override
    {
        Notify(Hwnd(), CBN_DROPDOWN);
        m_dropped = true;
        QComboBox::showPopup();
    }

    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (!m_dropped)
            return;
        m_dropped = false;
        // The list closed: with a choice, activated follows at once and
        // reports it; without one, the close is a cancel.
        m_closing = true;
        QTimer::singleShot(0, this, [this]() {
            if (!m_closing)
                return;
            m_closing = false;
            HWND hwnd = Hwnd();
            Notify(hwnd, CBN_SELENDCANCEL);
            Notify(hwnd, CBN_CLOSEUP);
        });
    }

    std::vector<ComboItem> m_items;
    ByteLimit *m_limit = nullptr;
    int m_quiet = 0;
    bool m_dropped = false;
    bool m_closing = false;
    int m_itemHeight = -1;
    int m_fieldHeight = -1;
    int m_top = 0;

protected:
    void paintEvent(QPaintEvent *e) override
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
        dis.itemID = static_cast<UINT>(cur);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (hasFocus() ? (ODS_SELECTED | ODS_FOCUS) : 0) |
                        (isEnabled() ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.rcItem = RECT{0, 0, field.width(), field.height()};
        dis.itemData = Valid(cur) ? m_items[static_cast<size_t>(cur)].data : 0;
        p.drawImage(field.topLeft(), DrawWithDC(hwnd, bg, [&](HDC dc) {
                        dis.hDC = dc;
                        SendDrawItem(dis);
                    }));
    }
};

void OwnerDrawDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    HWND hwnd = m_combo->Hwnd();
    const int row = index.row();
    if (!hwnd || !m_combo->Valid(row)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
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
    painter->drawImage(option.rect.topLeft(), DrawWithDC(hwnd, bg, [&](HDC dc) {
                           dis.hDC = dc;
                           SendDrawItem(dis);
                       }));
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    HWND hwnd = m_combo->Hwnd();
    if (m_combo->m_itemHeight < 0 && hwnd) {
        MEASUREITEMSTRUCT mis{ODT_COMBOBOX, IdOf(hwnd), 0, static_cast<UINT>(s.width()),
                              static_cast<UINT>(s.height()), 0};
        SendMeasureItem(hwnd, mis);
        m_combo->m_itemHeight = static_cast<int>(mis.itemHeight);
    }
    if (m_combo->m_itemHeight > 0)
        s.setHeight(m_combo->m_itemHeight);
    return s;
}

CtlCombo *ComboOf(HWND hwnd) { return dynamic_cast<CtlCombo *>(WidgetOf(hwnd)); }

platform::ControlClassRegistrar s_combo("ComboBox", []() -> CWnd * { return new CComboBox; });

}  // namespace

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::CComboBox() = default;
CComboBox::~CComboBox() = default;

BOOL CComboBox::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget *CComboBox::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    auto *w = new CtlCombo(parentWidget, static_cast<DWORD>(cs.style));
    if (w->isEditable() && cs.lpszName)
        w->lineEdit()->setText(FromGbk(cs.lpszName));
    return w;
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    CtlCombo *c = ComboOf(m_hWnd);
    if (!c)
        return CWnd::DefWindowProc(message, wParam, lParam);
    const int n = c->Count();
    const int idx = static_cast<int>(static_cast<INT_PTR>(wParam));
    auto item = [&](int i) -> ComboItem & { return c->m_items[static_cast<size_t>(i)]; };
    auto newItem = [&](LPARAM lp) { return ItemFromParam<ComboItem>(lp, c->HasStrings()); };
    switch (message) {
    case CB_ADDSTRING: {
        ComboItem it = newItem(lParam);
        const int at = (GetStyle() & CBS_SORT) && c->HasStrings() ? c->SortedPosition(it.text) : n;
        return c->InsertAt(at, std::move(it));
    }
    case CB_INSERTSTRING:
        if (idx > n)
            return CB_ERR;
        return c->InsertAt(idx < 0 ? n : idx, newItem(lParam));
    case CB_DELETESTRING: {
        if (!c->Valid(idx))
            return CB_ERR;
        c->m_items.erase(c->m_items.begin() + idx);
        ++c->m_quiet;
        const QString edit = c->isEditable() ? c->lineEdit()->text() : QString();
        const int prev = c->currentIndex();
        c->removeItem(idx);
        // Deleting the selected item leaves no selection; others keep theirs.
        const int keep = prev == idx ? -1 : (prev > idx ? prev - 1 : prev);
        if (c->currentIndex() != keep)
            c->setCurrentIndex(keep);
        if (c->isEditable())
            c->lineEdit()->setText(edit);
        --c->m_quiet;
        c->Sync();
        return c->Count();
    }
    case CB_RESETCONTENT:
        c->m_items.clear();
        ++c->m_quiet;
        c->clear();
        if (c->isEditable())
            c->lineEdit()->clear();
        --c->m_quiet;
        c->Sync();
        return CB_OKAY;
    case CB_GETCOUNT:
        return n;
    case CB_GETCURSEL:
        return c->Valid(c->currentIndex()) ? c->currentIndex() : CB_ERR;
    case CB_SETCURSEL:
        c->Select(idx);
        return c->Valid(idx) ? idx : CB_ERR;
    case CB_GETLBTEXT: {
        if (!c->Valid(idx))
            return CB_ERR;
        return ctl::CopyItemText(item(idx).text, item(idx).data, c->HasStrings(),
                                 reinterpret_cast<char *>(lParam));
    }
    case CB_GETLBTEXTLEN:
        if (!c->Valid(idx))
            return CB_ERR;
        return ctl::ItemTextLength(item(idx).text, c->HasStrings());
    case CB_GETITEMDATA:
        if (!c->Valid(idx))
            return CB_ERR;
        return static_cast<LRESULT>(item(idx).data);
    case CB_SETITEMDATA:
        if (!c->Valid(idx))
            return CB_ERR;
        item(idx).data = static_cast<DWORD_PTR>(lParam);
        return CB_OKAY;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
        const char *s = reinterpret_cast<const char *>(lParam);
        const int found = c->Find(idx, s ? s : "", message == CB_FINDSTRINGEXACT);
        if (message == CB_SELECTSTRING && found != CB_ERR)
            c->Select(found);
        return found;
    }
    case CB_GETEDITSEL: {
        if (!c->isEditable())
            return CB_ERR;
        QLineEdit *e = c->lineEdit();
        const QString t = e->text();
        int s = e->cursorPosition();
        int en = s;
        if (e->hasSelectedText()) {
            s = e->selectionStart();
            en = s + static_cast<int>(e->selectedText().size());
        }
        const auto bs = static_cast<DWORD>(ByteOfCharIndex(t, s));
        const auto be = static_cast<DWORD>(ByteOfCharIndex(t, en));
        if (wParam)
            *reinterpret_cast<DWORD *>(wParam) = bs;
        if (lParam)
            *reinterpret_cast<DWORD *>(lParam) = be;
        return static_cast<LRESULT>(MAKELONG(bs, be));
    }
    case CB_SETEDITSEL: {
        if (!c->isEditable())
            return CB_ERR;
        QLineEdit *e = c->lineEdit();
        const QString t = e->text();
        const auto start = static_cast<short>(LOWORD(lParam));
        const auto end = static_cast<short>(HIWORD(lParam));
        if (start < 0) {
            e->deselect();
            return TRUE;
        }
        const int a = CharIndexOfByte(t, start);
        const int b = end < 0 ? static_cast<int>(t.size()) : CharIndexOfByte(t, end);
        if (a == b)
            e->setCursorPosition(a);
        else
            e->setSelection(a, b - a);
        return TRUE;
    }
    case CB_LIMITTEXT:
        if (!c->m_limit)
            return CB_ERR;
        c->m_limit->m_limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (wParam && !c->m_dropped)
            c->showPopup();
        else if (!wParam && c->m_dropped)
            c->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c->m_dropped ? TRUE : FALSE;
    case CB_SETITEMHEIGHT: {
        const int h = LOWORD(lParam);
        if (h <= 0 || h > 255)
            return CB_ERR;
        if (idx == -1) {
            c->m_fieldHeight = h;
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, c->width(), h + 6, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            c->m_itemHeight = h;
        }
        return CB_OKAY;
    }
    case CB_GETITEMHEIGHT:
        if (idx == -1)
            return c->m_fieldHeight > 0 ? c->m_fieldHeight : std::max(c->height() - 6, 1);
        return c->m_itemHeight > 0 ? c->m_itemHeight : c->fontMetrics().height() + 2;
    case CB_GETTOPINDEX:
        return c->m_top;
    case CB_SETTOPINDEX:
        if (!c->Valid(idx))
            return CB_ERR;
        c->m_top = idx;
        return CB_OKAY;
    case CB_SETDROPPEDWIDTH:
        c->view()->setMinimumWidth(idx);
        return idx;
    case CB_GETDROPPEDWIDTH:
        return std::max(c->view()->minimumWidth(), c->width());
    case WM_SETTEXT: {
        const char *s = reinterpret_cast<const char *>(lParam);
        if (c->isEditable()) {
            c->lineEdit()->setText(FromGbk(s ? s : ""));
            c->Sync();
            return TRUE;
        }
        const int found = c->Find(-1, s ? s : "", true);
        if (found == CB_ERR)
            return CB_ERR;
        c->Select(found);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto *buffer = reinterpret_cast<char *>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        return static_cast<LRESULT>(platform::CopyCut(buffer, static_cast<size_t>(wParam), c->WindowText().c_str()));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(c->WindowText().size());
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        if (c->isEditable()) {
            QLineEdit *e = c->lineEdit();
            if (message == WM_CUT)
                e->cut();
            else if (message == WM_COPY)
                e->copy();
            else if (message == WM_PASTE)
                e->paste();
            else
                e->del();
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        Notify(m_hWnd, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return r;
    }
    case WM_SETFONT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (wParam)
            c->setFont(platform::FontOf(reinterpret_cast<HFONT>(wParam)));
        return r;
    }
    case WM_KEYDOWN: {
        // Keys from the keyboard reach the widget; sent ones move the selection here.
        if (FromInputEvent(m_hWnd, message) || c->m_dropped)
            return CWnd::DefWindowProc(message, wParam, lParam);
        int to = c->currentIndex();
        switch (wParam) {
        case VK_UP:
            to = std::max(0, to - 1);
            break;
        case VK_DOWN:
            to = std::min(n - 1, to + 1);
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = n - 1;
            break;
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
        if (n > 0 && to != c->currentIndex()) {
            c->Select(to);
            Notify(m_hWnd, CBN_SELCHANGE);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->isEditable() ? DLGC_HASSETSEL : 0);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
}
BOOL CComboBox::LimitText(int nMaxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(std::max(nMaxChars, 0)))); }
DWORD_PTR CComboBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
void *CComboBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void *>(GetItemData(nIndex)); }
int CComboBox::SetItemDataPtr(int nIndex, void *pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString &rString) const
{
    const int len = GetLBTextLen(nIndex);
    if (len == CB_ERR) {
        rString.Empty();
        return;
    }
    char *buf = rString.GetBuffer(len);
    GetLBText(nIndex, buf);
    rString.ReleaseBuffer(len);
}
int CComboBox::GetLBTextLen(int nIndex) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex))); }
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0)));
}
int CComboBox::GetItemHeight(int nIndex) const { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex))); }
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
int CComboBox::GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
int CComboBox::SetDroppedWidth(UINT nWidth) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, nWidth)); }
int CComboBox::GetTopIndex() const { return static_cast<int>(SendMessage(CB_GETTOPINDEX)); }
int CComboBox::SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(CB_SETTOPINDEX, static_cast<WPARAM>(nIndex))); }
int CComboBox::AddString(LPCTSTR lpszString) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString))); }
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
}
void CComboBox::Clear() { SendMessage(WM_CLEAR); }
void CComboBox::Copy() { SendMessage(WM_COPY); }
void CComboBox::Cut() { SendMessage(WM_CUT); }
void CComboBox::Paste() { SendMessage(WM_PASTE); }
