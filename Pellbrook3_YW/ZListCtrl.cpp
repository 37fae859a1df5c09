/*
 * Builds two report lists on one shared column-layout parser. InsertColumns passes the parser the
 * list's own m_nColumnCount to fill, and CZListCtrl1::AddItem later loops up to that count, so
 * columns have to be inserted before rows. CZListCtrl also recolours its cells during custom draw.
 * Both lists hand a mouse release on to their parent window.
 */
#include "ZListCtrl.h"

#include <cstdlib>
#include <string>

#include "platform/Dbcs.h"

// Each pass cuts at the next ',' and then at the next ';' after it. For "Name,80;ID,60" the first
// pass finds them at 4 and 7, inserts "Name" 80 wide and moves pos to 8; the second finds no ';',
// inserts "ID" 60 wide and stops with count 2.
bool InsertLayoutColumns(CListCtrl &list, const CString &layout, int &count)
{
    // Entries "name,width;" one after the other; the last width may run to
    // the end of the text. Neither ',' nor ';' can be a GBK trail byte.
    const std::string text(layout.GetString(), static_cast<size_t>(layout.GetLength()));
    count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t comma = platform::FindByteOutsideTrail(text, ',', pos);
        if (comma == std::string::npos)
            break;
        const size_t semi = platform::FindByteOutsideTrail(text, ';', comma + 1);
        const std::string name = text.substr(pos, comma - pos);
        const std::string width = text.substr(comma + 1,
                                              semi == std::string::npos ? std::string::npos : semi - comma - 1);
        // A width that does not start with a number becomes 0 through atoi. When an insert fails,
        // count still tells how many columns went in before it.
        if (list.InsertColumn(count, name.c_str(), LVCFMT_LEFT, std::atoi(width.c_str())) < 0)
            return false;
        ++count;
        if (semi == std::string::npos)
            break;
        pos = semi + 1;
    }
    return true;
}

// ---- CZListCtrl ------------------------------------------------------------

IMPLEMENT_DYNAMIC(CZListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CZListCtrl, CListCtrl)
    ON_WM_LBUTTONUP()
    ON_NOTIFY(HDN_ITEMCLICKA, 0, OnHeaderItemClick)
    ON_NOTIFY(HDN_ITEMCLICKW, 0, OnHeaderItemClick)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

CZListCtrl::CZListCtrl() = default;
CZListCtrl::~CZListCtrl() = default;

bool CZListCtrl::InsertColumns(CString layout) { return InsertLayoutColumns(*this, layout, m_nColumnCount); }

void CZListCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The list finishes its own handling first. The parent's copy is posted, so it arrives later,
    // and its point is still in the list's client coordinates.
    CListCtrl::OnLButtonUp(nFlags, point);
    if (CWnd *parent = GetParent())
        parent->PostMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
}

void CZListCtrl::OnHeaderItemClick(NMHDR *, LRESULT *pResult) { *pResult = 0; }

NMLVCUSTOMDRAW *CZListCtrl::CellToDraw(NMHDR *pNMHDR, LRESULT *pResult)
{
    auto *cd = reinterpret_cast<NMLVCUSTOMDRAW *>(pNMHDR);
    *pResult = CDRF_DODEFAULT;
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
    // CDRF_NOTIFYSUBITEMDRAW has the same value as CDRF_NOTIFYITEMDRAW, so one answer asks for the
    // rows at the first stage and for the cells at the second.
    case CDDS_ITEMPREPAINT: *pResult = CDRF_NOTIFYSUBITEMDRAW; return nullptr;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: return cd;
    default: return nullptr;
    }
}

void CZListCtrl::OnCustomDraw(NMHDR *pNMHDR, LRESULT *pResult)
{
    NMLVCUSTOMDRAW *cd = CellToDraw(pNMHDR, pResult);
    if (!cd)
        return;
    const int row = static_cast<int>(cd->nmcd.dwItemSpec);
    cd->clrText = RGB(0, 0, 0);
    const bool selected = GetItemState(row, LVIS_SELECTED) != 0;
    // Row 0 has its own background only while it is not selected; once selected it takes the
    // colour of the other rows.
    cd->clrTextBk = row == 0 && !selected ? RGB(92, 61, 226) : RGB(183, 5, 5);
}

// ---- CZListCtrl1 -----------------------------------------------------------

IMPLEMENT_DYNAMIC(CZListCtrl1, CListCtrl)

BEGIN_MESSAGE_MAP(CZListCtrl1, CListCtrl)
    ON_WM_CREATE()
    ON_WM_LBUTTONUP()
    ON_NOTIFY(HDN_ITEMCLICKA, 0, OnHeaderItemClick)
    ON_NOTIFY(HDN_ITEMCLICKW, 0, OnHeaderItemClick)
END_MESSAGE_MAP()

CZListCtrl1::CZListCtrl1() = default;
CZListCtrl1::~CZListCtrl1() = default;

bool CZListCtrl1::InsertColumns(CString layout) { return InsertLayoutColumns(*this, layout, m_nColumnCount); }

int CZListCtrl1::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    return 0;
}

int CZListCtrl1::AddItem(const std::vector<CString> &texts)
{
    const int row = InsertItem(GetItemCount(), texts.empty() ? "" : texts[0].GetString());
    if (row < 0)
        return row;
    // With three columns and one text, columns 1 and 2 are set to empty. The row returned by
    // InsertItem is used because a sorting list may place it elsewhere than at the end.
    for (int column = 1; column < m_nColumnCount; ++column) {
        const size_t k = static_cast<size_t>(column);
        SetItemText(row, column, k < texts.size() ? texts[k].GetString() : "");
    }
    return row;
}

int CZListCtrl1::AddItem(std::initializer_list<CString> texts) { return AddItem(std::vector<CString>(texts)); }

void CZListCtrl1::OnLButtonUp(UINT nFlags, CPoint point)
{
    CListCtrl::OnLButtonUp(nFlags, point);
    if (CWnd *parent = GetParent())
        parent->PostMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
}

void CZListCtrl1::OnHeaderItemClick(NMHDR *, LRESULT *pResult) { *pResult = 0; }
