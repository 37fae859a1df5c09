// The list box, drawn by the control itself: the items, their selection and
// the top index are the control's own, so owner-drawn lists (WM_DRAWITEM per
// visible item into one memory DC, WM_MEASUREITEM for their heights) and
// plain lists share one model. Mouse and keys are handled in the control's
// window procedure, so a click sent as WM_LBUTTONDOWN selects exactly as one
// made with the mouse; only those send LBN_SELCHANGE.
#include "mfc/ListBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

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

struct Item {
    std::string text;
    DWORD_PTR data = 0;
    int height = 0;  // variable-height lists
    bool selected = false;
};

class CtlList : public QWidget {
public:
    explicit CtlList(QWidget *parent, DWORD style) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        if (style & WS_VSCROLL) {
            m_bar = new QScrollBar(Qt::Vertical, this);
            m_bar->hide();
            QObject::connect(m_bar, &QScrollBar::valueChanged, this, [this](int v) {
                if (v != m_top) {
                    m_top = v;
                    update();
                }
            });
        }
    }

    HWND Hwnd() const { return HandleOf(this); }
    DWORD Style() const { return StyleOf(Hwnd()); }
    bool OwnerDraw() const { return Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
    bool Variable() const { return Style() & LBS_OWNERDRAWVARIABLE; }
    bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
    bool Multi() const { return Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }

    int ClientWidth() const { return width() - (m_bar && m_bar->isVisible() ? m_bar->width() : 0); }

    int FixedHeight()
    {
        if (m_fixedHeight > 0)
            return m_fixedHeight;
        const int def = QFontMetrics(ctl::FontOf(Hwnd(), font())).height() + 1;
        if (!Hwnd())
            return def;
        m_fixedHeight = def;
        if (OwnerDraw() && !Variable()) {
            MEASUREITEMSTRUCT mis{ODT_LISTBOX, IdOf(Hwnd()), 0, static_cast<UINT>(ClientWidth()),
                                  static_cast<UINT>(def), 0};
            SendMeasureItem(Hwnd(), mis);
            if (mis.itemHeight > 0)
                m_fixedHeight = static_cast<int>(std::min<UINT>(mis.itemHeight, 255));
        }
        return m_fixedHeight;
    }
    int HeightOf(int i) { return Variable() && Valid(i) ? m_items[static_cast<size_t>(i)].height : FixedHeight(); }

    // Item rectangle relative to the client area (items above the top have negative tops).
    QRect RectOf(int i)
    {
        int y = 0;
        if (i >= m_top) {
            for (int k = m_top; k < i; ++k)
                y += HeightOf(k);
        } else {
            for (int k = i; k < m_top; ++k)
                y -= HeightOf(k);
        }
        return QRect(0, y, ClientWidth(), HeightOf(i));
    }

    // The item at client y; `outside` when y is past the items.
    int ItemAt(int y, bool &outside)
    {
        outside = false;
        if (Count() == 0) {
            outside = true;
            return 0;
        }
        int top = 0;
        for (int k = m_top; k < Count(); ++k) {
            const int h = HeightOf(k);
            if (y >= top && y < top + h)
                return k;
            top += h;
            if (top > height())
                break;
        }
        outside = true;
        if (y < 0)
            return m_top;
        int last = m_top;
        int bottom = 0;
        for (int k = m_top; k < Count(); ++k) {
            bottom += HeightOf(k);
            last = k;
            if (bottom >= height())
                break;
        }
        return last;
    }

    int VisibleRows(int from)
    {
        int rows = 0;
        int used = 0;
        for (int k = from; k < Count(); ++k) {
            used += HeightOf(k);
            if (used > height())
                break;
            ++rows;
        }
        return std::max(rows, 1);
    }

    int MaxTop()
    {
        // The highest top index that still fills the client area.
        int used = 0;
        int k = Count() - 1;
        for (; k >= 0; --k) {
            used += HeightOf(k);
            if (used > height())
                break;
        }
        return std::max(0, k + 1);
    }

    void UpdateScroll()
    {
        const int maxTop = MaxTop();
        if (m_top > maxTop)
            m_top = maxTop;
        if (m_bar) {
            const bool need = maxTop > 0 || (Style() & LBS_DISABLENOSCROLL);
            m_bar->setGeometry(width() - m_bar->sizeHint().width(), 0, m_bar->sizeHint().width(), height());
            m_bar->setRange(0, maxTop);
            m_bar->setPageStep(VisibleRows(m_top));
            m_bar->setValue(m_top);
            m_bar->setEnabled(maxTop > 0);
            m_bar->setVisible(need);
        }
        update();
    }

    void SetTop(int top)
    {
        m_top = std::clamp(top, 0, std::max(0, Count() - 1));
        UpdateScroll();
    }

    void EnsureVisible(int i)
    {
        if (!Valid(i))
            return;
        if (i < m_top) {
            SetTop(i);
            return;
        }
        while (m_top < i && RectOf(i).bottom() >= height())
            ++m_top;
        UpdateScroll();
    }

    int InsertAt(int index, Item item)
    {
        if (index < 0 || index > Count())
            index = Count();
        m_items.insert(m_items.begin() + index, std::move(item));
        if (m_cur >= index)
            ++m_cur;
        if (m_caret >= index)
            ++m_caret;
        if (m_anchor >= index)
            ++m_anchor;
        if (Variable() && Hwnd()) {
            MEASUREITEMSTRUCT mis{ODT_LISTBOX, IdOf(Hwnd()), static_cast<UINT>(index),
                                  static_cast<UINT>(ClientWidth()), static_cast<UINT>(FixedHeight()),
                                  m_items[static_cast<size_t>(index)].data};
            SendMeasureItem(Hwnd(), mis);
            m_items[static_cast<size_t>(index)].height = static_cast<int>(std::min<UINT>(mis.itemHeight, 255));
        } else {
            m_items[static_cast<size_t>(index)].height = FixedHeight();
        }
        UpdateScroll();
        return index;
    }

    int SortedPosition(const std::string &text) const { return ctl::SortedPosition(m_items, text); }

    void Delete(int i)
    {
        m_items.erase(m_items.begin() + i);
        auto fix = [i](int &v) {
            if (v == i)
                v = -1;
            else if (v > i)
                --v;
        };
        fix(m_cur);
        fix(m_caret);
        fix(m_anchor);
        UpdateScroll();
    }

    int Find(int startAfter, const std::string &text, bool exact) const
    {
        return ctl::FindItem(m_items, startAfter, text, exact);
    }

    void SelectOnly(int i)
    {
        for (auto &it : m_items)
            it.selected = false;
        if (Valid(i))
            m_items[static_cast<size_t>(i)].selected = true;
        m_cur = Valid(i) ? i : -1;
        if (Valid(i))
            m_caret = i;
        update();
    }

    void SelectRange(int a, int b, bool on)
    {
        if (a > b)
            std::swap(a, b);
        for (int k = std::max(0, a); k <= std::min(b, Count() - 1); ++k)
            m_items[static_cast<size_t>(k)].selected = on;
        update();
    }

    void NotifySel()
    {
        if (Style() & LBS_NOTIFY)
            Notify(Hwnd(), LBN_SELCHANGE);
    }

    // A click on item i with the key state of the mouse message.
    void ClickItem(int i, UINT keys)
    {
        if (Style() & LBS_NOSEL)
            return;
        const DWORD style = Style();
        if (style & LBS_EXTENDEDSEL) {
            if (keys & MK_SHIFT) {
                const int from = Valid(m_anchor) ? m_anchor : i;
                if (!(keys & MK_CONTROL))
                    SelectRange(0, Count() - 1, false);
                SelectRange(from, i, true);
            } else if (keys & MK_CONTROL) {
                m_items[static_cast<size_t>(i)].selected = !m_items[static_cast<size_t>(i)].selected;
                m_anchor = i;
            } else {
                SelectRange(0, Count() - 1, false);
                m_items[static_cast<size_t>(i)].selected = true;
                m_anchor = i;
            }
            m_caret = i;
        } else if (style & LBS_MULTIPLESEL) {
            m_items[static_cast<size_t>(i)].selected = !m_items[static_cast<size_t>(i)].selected;
            m_caret = i;
            m_anchor = i;
        } else {
            SelectOnly(i);
        }
        EnsureVisible(i);
        update();
        NotifySel();
    }

    void MoveKey(UINT vk)
    {
        if (Count() == 0)
            return;
        const int from = Multi() ? m_caret : m_cur;
        int to = from < 0 ? 0 : from;
        switch (vk) {
        case VK_UP:
            to = std::max(0, to - 1);
            break;
        case VK_DOWN:
            to = std::min(Count() - 1, from < 0 ? 0 : to + 1);
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = Count() - 1;
            break;
        case VK_PRIOR:
            to = std::max(0, to - VisibleRows(m_top) + 1);
            break;
        case VK_NEXT:
            to = std::min(Count() - 1, to + VisibleRows(m_top) - 1);
            break;
        default:
            return;
        }
        if (Multi()) {
            m_caret = to;
            if (Style() & LBS_EXTENDEDSEL) {
                SelectRange(0, Count() - 1, false);
                m_items[static_cast<size_t>(to)].selected = true;
                m_anchor = to;
                EnsureVisible(to);
                NotifySel();
            }
            EnsureVisible(to);
            update();
            return;
        }
        if (to == m_cur)
            return;
        SelectOnly(to);
        EnsureVisible(to);
        NotifySel();
    }

    std::vector<Item> m_items;
    int m_cur = -1;
    int m_caret = -1;
    int m_anchor = -1;
    int m_top = 0;
    int m_fixedHeight = -1;
    int m_extent = 0;
    QScrollBar *m_bar = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override { UpdateScroll(); }

    void paintEvent(QPaintEvent *) override
    {
        HWND hwnd = Hwnd();
        QPainter p(this);
        const CtlColors colors = hwnd ? QueryCtlColors(hwnd, WM_CTLCOLORLISTBOX, ::GetSysColor(COLOR_WINDOWTEXT))
                                      : CtlColors{};
        const QColor bg = colors.fill ? colors.fillColor : SysColor(COLOR_WINDOW);
        const QRect client(0, 0, ClientWidth(), height());
        if (!hwnd) {
            p.fillRect(client, bg);
            return;
        }
        if (OwnerDraw()) {
            QImage back(client.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            back.fill(bg);
            const UINT id = IdOf(hwnd);
            const bool focus = hasFocus();
            const QImage out = DrawWithDC(hwnd, back, [&](HDC dc) {
                for (int i = m_top; i < Count(); ++i) {
                    const QRect r = RectOf(i);
                    if (r.top() >= height())
                        break;
                    const Item &it = m_items[static_cast<size_t>(i)];
                    DRAWITEMSTRUCT dis{};
                    dis.CtlType = ODT_LISTBOX;
                    dis.CtlID = id;
                    dis.itemID = static_cast<UINT>(i);
                    dis.itemAction = ODA_DRAWENTIRE;
                    dis.itemState = (it.selected ? ODS_SELECTED : 0) |
                                    (focus && i == (Multi() ? m_caret : m_cur) ? ODS_FOCUS : 0) |
                                    (isEnabled() ? 0 : ODS_DISABLED);
                    dis.hwndItem = hwnd;
                    dis.hDC = dc;
                    dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
                    dis.itemData = it.data;
                    SendDrawItem(dis);
                }
            });
            p.drawImage(0, 0, out);
            return;
        }
        p.fillRect(client, bg);
        p.setFont(ctl::FontOf(hwnd, font()));
        for (int i = m_top; i < Count(); ++i) {
            const QRect r = RectOf(i);
            if (r.top() >= height())
                break;
            const Item &it = m_items[static_cast<size_t>(i)];
            if (it.selected) {
                p.fillRect(r, SysColor(COLOR_HIGHLIGHT));
                p.setPen(SysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                p.setPen(isEnabled() ? ColorOf(colors.text) : SysColor(COLOR_GRAYTEXT));
            }
            p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, FromGbk(it.text));
            if (hasFocus() && i == (Multi() ? m_caret : m_cur)) {
                p.setPen(Qt::DotLine);
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
    }
};

CtlList *ListOf(HWND hwnd) { return dynamic_cast<CtlList *>(WidgetOf(hwnd)); }

platform::ControlClassRegistrar s_listbox("ListBox", []() -> CWnd * { return new CListBox; });

}  // namespace

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() = default;
CListBox::~CListBox() = default;

BOOL CListBox::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget *CListBox::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs)
{
    return new CtlList(parentWidget, static_cast<DWORD>(cs.style));
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ForwardsToClass(this))
        return CWnd::DefWindowProc(message, wParam, lParam);
    CtlList *l = ListOf(m_hWnd);
    if (!l)
        return CWnd::DefWindowProc(message, wParam, lParam);
    const int n = l->Count();
    const int idx = static_cast<int>(static_cast<INT_PTR>(wParam));
    auto item = [&](int i) -> Item & { return l->m_items[static_cast<size_t>(i)]; };
    auto newItem = [&](LPARAM lp) { return ItemFromParam<Item>(lp, l->HasStrings()); };
    switch (message) {
    case LB_ADDSTRING: {
        Item it = newItem(lParam);
        const int at = (l->Style() & LBS_SORT) && l->HasStrings() ? l->SortedPosition(it.text) : n;
        return l->InsertAt(at, std::move(it));
    }
    case LB_INSERTSTRING:
        if (idx > n)
            return LB_ERR;
        return l->InsertAt(idx < 0 ? n : idx, newItem(lParam));
    case LB_DELETESTRING:
        if (!l->Valid(idx))
            return LB_ERR;
        l->Delete(idx);
        return l->Count();
    case LB_RESETCONTENT:
        l->m_items.clear();
        l->m_cur = l->m_caret = l->m_anchor = -1;
        l->m_top = 0;
        l->UpdateScroll();
        return 0;
    case LB_GETCOUNT:
        return n;
    case LB_GETCURSEL:
        if (l->Multi())
            return l->Valid(l->m_caret) ? l->m_caret : LB_ERR;
        return l->Valid(l->m_cur) ? l->m_cur : LB_ERR;
    case LB_SETCURSEL:
        if (l->Multi())
            return LB_ERR;
        if (!l->Valid(idx)) {
            l->SelectOnly(-1);
            return LB_ERR;
        }
        l->SelectOnly(idx);
        l->EnsureVisible(idx);
        return idx;
    case LB_GETSEL:
        if (!l->Valid(idx))
            return LB_ERR;
        return item(idx).selected ? 1 : 0;
    case LB_SETSEL: {
        if (!l->Multi())
            return LB_ERR;
        const int i = static_cast<int>(static_cast<LONG>(lParam));
        if (i == -1) {
            l->SelectRange(0, n - 1, wParam != 0);
            return 0;
        }
        if (!l->Valid(i))
            return LB_ERR;
        item(i).selected = wParam != 0;
        l->m_caret = i;
        l->update();
        return 0;
    }
    case LB_SELITEMRANGE:
        if (!l->Multi())
            return LB_ERR;
        l->SelectRange(LOWORD(lParam), HIWORD(lParam), wParam != 0);
        return 0;
    case LB_SELITEMRANGEEX: {
        if (!l->Multi())
            return LB_ERR;
        const int a = idx;
        const int b = static_cast<int>(lParam);
        l->SelectRange(std::min(a, b), std::max(a, b), a <= b);
        return 0;
    }
    case LB_GETSELCOUNT: {
        if (!l->Multi())
            return LB_ERR;
        return std::count_if(l->m_items.begin(), l->m_items.end(), [](const Item &it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
        if (!l->Multi())
            return LB_ERR;
        auto *out = reinterpret_cast<int *>(lParam);
        int k = 0;
        for (int i = 0; i < n && k < idx; ++i) {
            if (item(i).selected) {
                if (out)
                    out[k] = i;
                ++k;
            }
        }
        return k;
    }
    case LB_GETTEXT: {
        if (!l->Valid(idx))
            return LB_ERR;
        return ctl::CopyItemText(item(idx).text, item(idx).data, l->HasStrings(),
                                 reinterpret_cast<char *>(lParam));
    }
    case LB_GETTEXTLEN:
        if (!l->Valid(idx))
            return LB_ERR;
        return ctl::ItemTextLength(item(idx).text, l->HasStrings());
    case LB_GETITEMDATA:
        if (!l->Valid(idx))
            return LB_ERR;
        return static_cast<LRESULT>(item(idx).data);
    case LB_SETITEMDATA:
        if (!l->Valid(idx))
            return LB_ERR;
        item(idx).data = static_cast<DWORD_PTR>(lParam);
        return 0;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        const char *s = reinterpret_cast<const char *>(lParam);
        const int found = l->Find(idx, s ? s : "", message == LB_FINDSTRINGEXACT);
        if (message == LB_SELECTSTRING && found != LB_ERR) {
            if (l->Multi()) {
                item(found).selected = true;
                l->m_caret = found;
            } else {
                l->SelectOnly(found);
            }
            l->EnsureVisible(found);
        }
        return found;
    }
    case LB_GETTOPINDEX:
        return l->m_top;
    case LB_SETTOPINDEX:
        if (idx < 0 || (n > 0 && idx >= n) || (n == 0 && idx > 0))
            return LB_ERR;
        l->SetTop(idx);
        return 0;
    case LB_GETITEMRECT: {
        auto *r = reinterpret_cast<RECT *>(lParam);
        if (!r || (!l->Valid(idx) && !(n == 0 && idx == 0)))
            return LB_ERR;
        const QRect q = l->RectOf(idx);
        *r = RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
        return 0;
    }
    case LB_SETITEMHEIGHT: {
        const int h = LOWORD(lParam);
        if (h <= 0 || h > 255)
            return LB_ERR;
        if (l->Variable()) {
            if (!l->Valid(idx))
                return LB_ERR;
            item(idx).height = h;
        } else {
            l->m_fixedHeight = h;
        }
        l->UpdateScroll();
        return 0;
    }
    case LB_GETITEMHEIGHT:
        if (l->Variable()) {
            if (!l->Valid(idx))
                return LB_ERR;
            return item(idx).height;
        }
        return l->FixedHeight();
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int i = l->ItemAt(GET_Y_LPARAM(lParam), outside);
        const int x = GET_X_LPARAM(lParam);
        if (x < 0 || x >= l->ClientWidth())
            outside = true;
        return MAKELONG(static_cast<WORD>(i), outside ? 1 : 0);
    }
    case LB_SETCARETINDEX:
        if (!l->Valid(idx))
            return LB_ERR;
        l->m_caret = idx;
        if (!lParam)
            l->EnsureVisible(idx);
        l->update();
        return 0;
    case LB_GETCARETINDEX:
        return l->Multi() ? l->m_caret : l->m_cur;
    case LB_SETANCHORINDEX:
        if (!l->Valid(idx))
            return LB_ERR;
        l->m_anchor = idx;
        return 0;
    case LB_GETANCHORINDEX:
        return l->m_anchor;
    case LB_SETHORIZONTALEXTENT:
        l->m_extent = idx;
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return l->m_extent;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (l->isVisible())
            l->setFocus(Qt::MouseFocusReason);
        bool outside = false;
        const int i = l->ItemAt(GET_Y_LPARAM(lParam), outside);
        if (l->Valid(i) && !outside) {
            if (message == WM_LBUTTONDOWN || !(l->Multi()))
                l->ClickItem(i, static_cast<UINT>(wParam));
            if (message == WM_LBUTTONDBLCLK && (GetStyle() & LBS_NOTIFY))
                Notify(m_hWnd, LBN_DBLCLK);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
            l->MoveKey(static_cast<UINT>(wParam));
            return 0;
        case VK_SPACE:
            if ((GetStyle() & LBS_MULTIPLESEL) && l->Valid(l->m_caret))
                l->ClickItem(l->m_caret, 0);
            return 0;
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
    case WM_MOUSEWHEEL: {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        const int lines = -(delta / WHEEL_DELTA) * 3;
        if (lines)
            l->SetTop(std::min(l->m_top + lines, l->MaxTop()));
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        l->update();
        if (GetStyle() & LBS_NOTIFY)
            Notify(m_hWnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return r;
    }
    case WM_SETFONT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (!l->OwnerDraw())
            l->m_fixedHeight = -1;
        l->UpdateScroll();
        return r;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetHorizontalExtent() const { return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT)); }
void CListBox::SetHorizontalExtent(int cxExtent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent)); }
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex))); }
DWORD_PTR CListBox::GetItemData(int nIndex) const
{
    return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData)
{
    return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
void *CListBox::GetItemDataPtr(int nIndex) const { return reinterpret_cast<void *>(GetItemData(nIndex)); }
int CListBox::SetItemDataPtr(int nIndex, void *pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
int CListBox::GetSel(int nIndex) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(nIndex))); }
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
    return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString &rString) const
{
    const int len = GetTextLen(nIndex);
    if (len == LB_ERR) {
        rString.Empty();
        return;
    }
    char *buf = rString.GetBuffer(len);
    GetText(nIndex, buf);
    rString.ReleaseBuffer(len);
}
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex))); }
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight)
{
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0)));
}
int CListBox::GetItemHeight(int nIndex) const
{
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL &bOutside) const
{
    const auto r = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(r) ? TRUE : FALSE;
    return LOWORD(r);
}
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(nSelect))); }
int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), static_cast<LPARAM>(nIndex)));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll)
{
    return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), bScroll ? 0 : 1));
}
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
    return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem)
{
    if (bSelect)
        return static_cast<int>(SendMessage(LB_SELITEMRANGEEX, static_cast<WPARAM>(nFirstItem), nLastItem));
    return static_cast<int>(SendMessage(LB_SELITEMRANGEEX, static_cast<WPARAM>(nLastItem), nFirstItem));
}
void CListBox::SetAnchorIndex(int nIndex) { SendMessage(LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex)); }
int CListBox::GetAnchorIndex() const { return static_cast<int>(SendMessage(LB_GETANCHORINDEX)); }
int CListBox::AddString(LPCTSTR lpszItem) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem))); }
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
}
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
}
