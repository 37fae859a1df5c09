// The hall's small widgets: the sortable header's arrows and painting, the
// lists' column layout and row adder, the quick-phrase combo box and
// the gradient button; and a picture of a list with its header.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "CyyComboBox.h"
#include "GradientButton.h"
#include "HallConfig.h"
#include "ZHeaderCtrl.h"
#include "ZListCtrl.h"
#include "mfc/DC.h"
#include "platform/TestHooks.h"
#include "win32/Gdi.h"

namespace {

// Exercises the hall's header, lists, combo box and gradient button as children of a popup that
// records button releases, phrase messages and notification codes. Tests drive a control by direct
// calls or sent messages, then compare those records, the control's state or pixels drawn in
// memory. Header tests subclass a list's own header with a recording class, paint it through
// PaintNow and unsubclass it before the objects go. The last test puts its own configuration in
// the global pointer while it takes a picture.
class CWidgetParent : public CWnd {
public:
    std::vector<MSG> seen;
    std::vector<UINT> notes;
    bool framed = false;
    CRect framedRect;
    BOOL Make(int w = 440, int h = 240)
    {
        return CreateEx(0, nullptr, "widgets", WS_POPUP | WS_VISIBLE, CRect(0, 0, w, h), nullptr, 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Whole messages are kept, since tests compare the parameters too; everything recorded
        // still goes on to the base class below.
        if (message == WM_LBUTTONUP || message == WM_CHAT_PHRASE)
            seen.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
        if (message == WM_NOTIFY)
            notes.push_back(reinterpret_cast<NMHDR *>(lParam)->code);
        if (message == WM_ERASEBKGND && framed) {
            // A dialog's face around a sunken frame, where the list sits.
            CDC *dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
            CRect client;
            GetClientRect(&client);
            dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
            // Grown by one pixel on each side, so the frame is drawn just outside the list instead
            // of under it.
            CRect edge = framedRect;
            edge.InflateRect(1, 1);
            dc->Draw3dRect(&edge, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
            // TRUE says that the background is done; the base class would otherwise erase it over
            // the frame.
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A header that records what it is asked to draw.
class CRecordingHeader : public CZHeaderCtrl {
public:
    struct Drawn {
        int item;
        CRect rect;
    };
    std::vector<Drawn> items;
    std::vector<std::pair<CRect, bool>> arrows;
    int paints = 0;
    // Notes the call and lets the real class draw. The empty area, passed as item -1, comes after
    // the items, so counting it counts finished paints.
    void DrawItem(CDC *dc, int item, CRect rect, BOOL pressed, BOOL hot) override
    {
        items.push_back({item, rect});
        CZHeaderCtrl::DrawItem(dc, item, rect, pressed, hot);
        if (item < 0)
            ++paints;
    }
    // Keeps the direction as it stands while this arrow is drawn, because m_bAscending belongs to
    // the header and not to an item.
    void DrawSortArrow(CDC *dc, CRect rect) override
    {
        arrows.emplace_back(rect, m_bAscending);
        CZHeaderCtrl::DrawSortArrow(dc, rect);
    }
    // Leaves the paint count alone, as PaintNow compares it with an earlier value.
    void Clear()
    {
        items.clear();
        arrows.clear();
    }
};

void PaintNow(CRecordingHeader &header)
{
    // Taken before the header is invalidated. The wait then ends on a paint made after this call,
    // whether it happens inside UpdateWindow or later from the message loop.
    const int before = header.paints;
    header.Invalidate();
    header.UpdateWindow();
    ASSERT_TRUE(platform::test::PumpUntil([&] { return header.paints > before; }, 3000));
}

std::string Text(CListCtrl &list, int row, int column) { return list.GetItemText(row, column).GetString(); }

}  // namespace

TEST(ZHeaderCtrl, SortImagesShowOneArrowAtATime)
{
    CWidgetParent parent;
    ASSERT_TRUE(parent.Make());
    CZListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 100));
    ASSERT_TRUE(list.InsertColumns("桌号,60;昵称,85;积分,50;"));
    CRecordingHeader header;
    // Takes over the header window that the list already made, so the list's columns are the items
    // being painted.
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->m_hWnd));

    // The arguments are the column, ascending or not, and whether to keep the other arrows. Column
    // 2 ascending reads back as 1; column 0 descending then reads as -1 and resets column 2 to 0.
    header.SetSortImage(2, true, false);
    EXPECT_EQ(header.GetSortImage(2), 1);
    header.SetSortImage(0, false, false);
    EXPECT_EQ(header.GetSortImage(0), -1);
    EXPECT_EQ(header.GetSortImage(2), 0);
    // Without the multi-sort switch, keeping the others changes nothing.
    header.SetSortImage(1, true, true);
    EXPECT_EQ(header.GetSortImage(0), 0);
    // Column 1 took the arrow in the step before, so column 0 is set again to have a known
    // descending arrow for the paint.
    header.SetSortImage(0, false, false);

    header.Clear();
    PaintNow(header);
    ASSERT_EQ(header.arrows.size(), 1u);
    EXPECT_FALSE(header.arrows[0].second);  // descending
    CRect item0;
    header.GetItemRect(0, &item0);
    // The arrow takes the last 8 pixels of its item, over the item's full height.
    EXPECT_EQ(header.arrows[0].first, CRect(item0.right - 8, item0.top, item0.right, item0.bottom));
    // Every item, then the empty area from the last item to the right edge + 1.
    ASSERT_EQ(header.items.size(), 4u);
    // Three columns give entries 0 to 2, which makes entry 3 the empty area.
    EXPECT_EQ(header.items[3].item, -1);
    CRect item2;
    header.GetItemRect(2, &item2);
    CRect client;
    header.GetClientRect(&client);
    EXPECT_EQ(header.items[3].rect, CRect(item2.right, item2.top, client.right + 1, item2.bottom));

    // A negative column forgets every arrow.
    header.SetSortImage(-1, true, false);
    EXPECT_EQ(header.GetSortImage(0), 0);
    header.Clear();
    PaintNow(header);
    EXPECT_TRUE(header.arrows.empty());
    // The header object was declared after the list and is destroyed before it, so it has to let
    // go of the window here.
    header.UnsubclassWindow();
}

TEST(ZHeaderCtrl, AHeaderWithoutItemsPaintsOneEmptyArea)
{
    CWidgetParent parent;
    ASSERT_TRUE(parent.Make());
    CZListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 120), &parent, 101));
    CRecordingHeader header;
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->m_hWnd));
    header.Clear();
    PaintNow(header);
    ASSERT_EQ(header.items.size(), 1u);
    CRect client;
    header.GetClientRect(&client);
    EXPECT_EQ(header.items[0].item, -1);
    // With no last item to start from, the area begins at 0 and takes the client height instead of
    // an item's.
    EXPECT_EQ(header.items[0].rect, CRect(0, 0, client.right + 1, client.bottom));
    header.UnsubclassWindow();
}

namespace {
// One layout string with the return value, names and widths it must give; names and widths run in
// parallel.
struct LayoutCase {
    const char *name;
    std::string layout;
    bool ok;
    std::vector<std::string> names;
    std::vector<int> widths;
};
// A name runs to the next comma and its width to the next semicolon or the end. In
// "a,10;bad;c,30;" the search after the first pair finds its comma behind "c", so the second name
// is "bad;c". Blanks stay part of a name, and text without a comma adds no column yet still counts
// as success.
const LayoutCase kLayouts[] = {
    {"two columns", "名字,120;积分,60;", true, {"名字", "积分"}, {120, 60}},
    {"last width runs to the end", "a,10;b,20", true, {"a", "b"}, {10, 20}},
    {"no comma inserts none", "名字", true, {}, {}},
    {"empty", "", true, {}, {}},
    {"blank names", " ,20; ,20;", true, {" ", " "}, {20, 20}},
    {"a name runs to the next comma", "a,10;bad;c,30;", true, {"a", "bad;c"}, {10, 30}},
    {"chat actions", "命令 ,70; ,20; 内容,210;", true, {"命令 ", " ", " 内容"}, {70, 20, 210}},
};
}  // namespace

class ColumnLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ColumnLayoutTest, InsertsEachNamedColumnWithItsWidth)
{
    const LayoutCase &c = GetParam();
    CWidgetParent parent;
    ASSERT_TRUE(parent.Make());
    CZListCtrl1 list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 102));
    EXPECT_EQ(list.InsertColumns(c.layout.c_str()), c.ok) << c.name;
    // The list's own count and the header's are checked apart, since the member could drift from
    // the columns really inserted.
    ASSERT_EQ(list.m_nColumnCount, static_cast<int>(c.names.size())) << c.name;
    ASSERT_EQ(list.GetHeaderCtrl()->GetItemCount(), static_cast<int>(c.names.size())) << c.name;
    for (size_t i = 0; i < c.names.size(); ++i) {
        // GetColumn copies the name into this buffer, so its size is handed over with it.
        char text[64] = {};
        LVCOLUMN col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = text;
        col.cchTextMax = sizeof text;
        ASSERT_TRUE(list.GetColumn(static_cast<int>(i), &col));
        EXPECT_EQ(std::string(text), c.names[i]) << c.name;
        EXPECT_EQ(col.cx, c.widths[i]) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Widgets, ColumnLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase> &info) {
                             // Test names may not hold blanks, so "two columns" becomes
                             // "two_columns". The cast to unsigned char matters because isalnum is
                             // undefined for negative values other than EOF.
                             std::string name = info.param.name;
                             for (char &ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

TEST(ZListCtrl, TheUserListLayoutGivesEighteenColumns)
{
    CWidgetParent parent;
    ASSERT_TRUE(parent.Make());
    CZListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 103));
    ASSERT_TRUE(list.InsertColumns(" ,20; ,20; ,20;桌号,30;昵称,85;积分,50;级别,70;银两,50;社团,70;职务,70;赢,35;平,35;"
                                   "输,35;胜率,50;逃跑率,50;掉线率,50;网速,50; 旁观对象,70;"));
    EXPECT_EQ(list.m_nColumnCount, 18);
    // Columns count from 0: number 4 is the fifth pair, 昵称 with 85, and 17 is the last one, with
    // 70.
    EXPECT_EQ(list.GetColumnWidth(4), 85);
    EXPECT_EQ(list.GetColumnWidth(17), 70);
    // The count restarts with every layout.
    ASSERT_TRUE(list.InsertColumns("x,5;"));
    EXPECT_EQ(list.m_nColumnCount, 1);
}

TEST(ZListCtrl1, AddItemTakesAListOfTexts)
{
    CWidgetParent parent;
    ASSERT_TRUE(parent.Make());
    CZListCtrl1 list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 104));
    // Created here, so its creation added full-row select and grid lines.
    EXPECT_EQ(list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
              static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
    ASSERT_TRUE(list.InsertColumns("命令 ,70; ,20; 内容,200;"));
    // The result is the index of the new row, so rows are appended. The "%s" must be stored as it
    // stands, not treated as a format.
    EXPECT_EQ(list.AddItem({"/hi", "", "%s向大家问好"}), 0);
    EXPECT_EQ(list.AddItem({"", ""}), 1);  // fewer texts: the rest stay empty
    // Five texts meet three columns; the third still lands in column 2 and the surplus does no
    // harm.
    EXPECT_EQ(list.AddItem(std::vector<CString>{"a", "b", "c", "extra", "more"}), 2);
    // An empty list of texts still makes a row, so the count reaches 4.
    EXPECT_EQ(list.AddItem(std::vector<CString>{}), 3);
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(Text(list, 0, 0), "/hi");
    EXPECT_EQ(Text(list, 0, 2), "%s向大家问好");
    EXPECT_EQ(Text(list, 1, 2), "");
    EXPECT_EQ(Text(list, 2, 2), "c");
    EXPECT_EQ(Text(list, 3, 0), "");
}

TEST(ZListCtrl, ButtonUpIsPassedOnAndHeaderClicksAreAnswered)
{
    CWidgetParent parent;
    ASSERT_TRUE(parent.Make());
    CZListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 150), &parent, 105));
    list.InsertColumns("a,100;b,100;");
    ::SendMessage(list.m_hWnd, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(33, 44));
    // Waits for the message, as the list may pass it on through the queue, and then expects key
    // state and position unchanged.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !parent.seen.empty(); }, 2000));
    EXPECT_EQ(parent.seen[0].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(parent.seen[0].wParam, static_cast<WPARAM>(MK_SHIFT));
    EXPECT_EQ(parent.seen[0].lParam, MAKELPARAM(33, 44));

    // The list takes its header's clicks: the parent hears nothing of them.
    CHeaderCtrl *header = list.GetHeaderCtrl();
    ::SendMessage(header->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 5));
    ::SendMessage(header->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
    // With two columns of 100 pixels, x 150 lies in the second, so the press and release make a
    // click on it. Other notifications may have reached the parent; only the two click codes must
    // be missing.
    for (UINT code : parent.notes) {
        EXPECT_NE(code, static_cast<UINT>(HDN_ITEMCLICK));
        EXPECT_NE(code, static_cast<UINT>(LVN_COLUMNCLICK));
    }
}

namespace {
struct DrawCase {
    DWORD stage;
    int row;
    bool selected;
    LRESULT result;
    COLORREF back;  // CLR_NONE: not set
};
// The control's and the row's stages only ask to be called for each cell, and the colours are set
// at the cell stage. Row 0 changes its background when selected, while row 2 has that same
// background without being selected.
const DrawCase kDraws[] = {
    {CDDS_PREPAINT, 0, false, CDRF_NOTIFYSUBITEMDRAW, CLR_NONE},
    {CDDS_ITEMPREPAINT, 0, false, CDRF_NOTIFYSUBITEMDRAW, CLR_NONE},
    {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, false, CDRF_DODEFAULT, RGB(92, 61, 226)},
    {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0, true, CDRF_DODEFAULT, RGB(183, 5, 5)},
    {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 2, false, CDRF_DODEFAULT, RGB(183, 5, 5)},
};
}  // namespace

TEST(ZListCtrl, CustomDrawColoursTheRows)
{
    CWidgetParent parent;
    ASSERT_TRUE(parent.Make());
    CZListCtrl list;
    // Created without WS_VISIBLE, so the stages come from the structures made below and not from
    // real painting.
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 300, 150), &parent, 106));
    list.InsertColumns("a,100;b,100;");
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, "row");
    for (const DrawCase &c : kDraws) {
        // Sets the state of the case's own row only; row 0 is thus still selected when the last
        // case asks about row 2.
        list.SetItemState(c.row, c.selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
        NMLVCUSTOMDRAW cd{};
        cd.nmcd.hdr.hwndFrom = list.m_hWnd;
        cd.nmcd.hdr.idFrom = 106;
        cd.nmcd.hdr.code = NM_CUSTOMDRAW;
        cd.nmcd.dwDrawStage = c.stage;
        cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(c.row);
        // A text colour the list does not use, so the black expected below can only have been set
        // by the handler.
        cd.clrText = RGB(1, 2, 3);
        cd.clrTextBk = CLR_NONE;
        // Goes to the parent as a control's own notification would; the parent hands it back to
        // the list, whose answer is returned here.
        const LRESULT r = parent.SendMessage(WM_NOTIFY, 106, reinterpret_cast<LPARAM>(&cd));
        EXPECT_EQ(r, c.result) << c.stage;
        EXPECT_EQ(cd.clrTextBk, c.back) << c.stage << " row " << c.row;
        if (c.back != static_cast<COLORREF>(CLR_NONE)) {
            EXPECT_EQ(cd.clrText, RGB(0, 0, 0));
        }
    }
}

TEST(CyyComboBox, KeepsTheEditSelectionAndReportsThePickedPhrase)
{
    CWidgetParent parent;
    ASSERT_TRUE(parent.Make());
    CyyComboBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 200, 120), &parent, 21));
    box.AddString("大家好");
    box.AddString("再见");
    box.SetWindowText("你好世界");
    // Positions count bytes: 2 to 6 covers the two middle characters of the four.
    box.SetEditSel(2, 6);
    ::SendMessage(box.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The button release made the box store the selection that its edit field had at that moment.
    EXPECT_EQ(box.m_wSelStart, 2);
    EXPECT_EQ(box.m_wSelEnd, 6);
    // Wipes the edit field's selection but not the stored one, so the focus notification has
    // something to restore.
    box.SetEditSel(0, 0);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(21, CBN_SETFOCUS), reinterpret_cast<LPARAM>(box.m_hWnd));
    EXPECT_EQ(box.GetEditSel(), static_cast<DWORD>(MAKELONG(2, 6)));

    box.SetCurSel(1);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(21, CBN_SELENDOK), reinterpret_cast<LPARAM>(box.m_hWnd));
    // One entry shows that neither SetCurSel nor the earlier button release reached the parent;
    // only the confirmed choice did.
    ASSERT_EQ(parent.seen.size(), 1u);
    // The parent records a message of this kind only as WM_CHAT_PHRASE, so this also fixes that
    // constant's number.
    EXPECT_EQ(parent.seen[0].message, static_cast<UINT>(WM_USER + 12));
    // The index of the picked phrase travels in wParam, here 1 for the second string.
    EXPECT_EQ(parent.seen[0].wParam, 1u);
    EXPECT_EQ(parent.seen[0].lParam, 0);
}

namespace {
struct StepCase {
    int y, height, step;
};
// The step is y * 63 / height in whole numbers, held at 63: 10 of 16 gives 39, and 18 of 16 would
// give 70 but stays at 63. A height of zero or less gives 63 without dividing.
const StepCase kSteps[] = {{18, 16, 63}, {10, 16, 39}, {2, 16, 7}, {0, 16, 0}, {2, 0, 63}, {2, -1, 63}, {1, -2, 63}};
}  // namespace

TEST(CGradientButton, GradientStepsAndTheGuardForFlatButtons)
{
    for (const StepCase &c : kSteps)
        EXPECT_EQ(CGradientButton::GradientStep(c.y, c.height), c.step) << c.y << "/" << c.height;
}

TEST(CGradientButton, DrawsEveryHeightFromZeroWithoutAFault)
{
    CWidgetParent parent;
    ASSERT_TRUE(parent.Make());
    CGradientButton button;
    ASSERT_TRUE(button.Create("取消", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 30), &parent, 2));
    // Asked for as a push button, it turns itself into an owner-drawn one, which is what makes
    // DrawItem get called.
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    CClientDC screen(nullptr);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap picture;
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&screen, 60, 24));
    // The old bitmap is kept so it can be put back at the end; a bitmap must not be deleted while
    // a device context holds it.
    CBitmap *old = memory.SelectObject(&picture);
    // All heights share one bitmap, wiped white before each pass, so the pixels read afterwards
    // come from the last pass, at 20.
    for (int height = 0; height <= 20; ++height) {
        memory.FillSolidRect(0, 0, 60, 24, RGB(255, 255, 255));
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = 2;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = button.m_hWnd;
        dis.hDC = memory.m_hDC;
        dis.rcItem = RECT{0, 0, 60, height};
        button.DrawItem(&dis);
    }
    // At 20 pixels the last row is step 63; the rows between follow 63 * y / 16.
    EXPECT_EQ(memory.GetPixel(30, 18), RGB(255 - 63 / 3, 255 - 63 / 3, 255 - 63 / 5));
    // Step 39 gives 39 / 3 = 13 and 39 / 5 = 7 in whole numbers, hence the colour (242, 242, 248).
    EXPECT_EQ(memory.GetPixel(30, 10), RGB(255 - 39 / 3, 255 - 39 / 3, 255 - 39 / 5));
    // The caption is drawn: some pixel of its middle band is darker than
    // any step of the gradient.
    int dark = 0;
    // The deepest gradient step leaves red and green at 255 - 21 = 234, so a value below 128 can
    // only come from the caption.
    for (int y = 4; y < 16; ++y)
        for (int x = 10; x < 50; ++x) {
            const COLORREF c = memory.GetPixel(x, y);
            dark += GetRValue(c) < 128 && GetGValue(c) < 128;
        }
    EXPECT_GT(dark, 0) << "no caption";
    memory.SelectObject(old);
}

TEST(ClassicListScreenshot, AListWithItsSortableHeader)
{
    HallConfig config("no-such-reslist.ini");
    config.DefaultFace = 1;
    // The global pointer is exchanged for a local object, so the old one has to return before that
    // object ends.
    HallConfig *saved = g_pHallConfig;
    g_pHallConfig = &config;
    {
        CWidgetParent parent;
        parent.framed = true;
        // The same rectangle as the list's, which puts the frame right around it.
        parent.framedRect = CRect(10, 10, 410, 210);
        ASSERT_TRUE(parent.Make(420, 220));
        CZListCtrl1 list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                                CRect(10, 10, 410, 210), &parent, 19056));
        CRecordingHeader header;
        ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->m_hWnd));
        CRect client;
        list.GetClientRect(&client);
        CString layout;
        // The first two columns take 70 + 20 = 90 pixels and the third gets the rest, so the
        // columns fill the width and leave no scroll bar for them in the picture.
        layout.Format("命令 ,70; ,20; 内容,%d;", client.Width() - 90);
        ASSERT_TRUE(list.InsertColumns(layout));
        const char *rows[][3] = {
            {"/hi", "", "%s向大家问好"},     {"", "", "%s向%s问好"},       {"", "", "%s向自己问好"},
            {"/bye", "", "%s向大家告别"},    {"", "", "%s挥手告别%s"},     {"", "", "%s独自离开了"},
            {"/laugh", "", "%s哈哈大笑"},    {"", "", "%s对着%s哈哈大笑"}, {"", "", "%s笑得前仰后合"},
            {"/thanks", "", "%s向大家致谢"}, {"", "", "%s感谢%s的帮助"},
        };
        for (const auto &row : rows)
            list.AddItem({row[0], row[1], row[2]});
        // Row 3 is "/bye", so the picture shows a selected row between plain ones.
        list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        header.SetSortImage(0, true, false);
        list.SetFocus();
        PaintNow(header);
        platform::test::PumpFor(100);
        const char *dir = std::getenv("HALL_PROGRAM_DIR");
        // The picture goes beside the program folder, or beside the current one when the variable
        // is not set.
        const std::string path = std::string(dir ? dir : ".") + "/../screenshots/ClassicList.png";
        EXPECT_TRUE(platform::test::GrabWindow(parent.m_hWnd, path.c_str()));
        header.UnsubclassWindow();
    }
    // Comes after the inner block, so the windows are gone before the configuration they were made
    // under is replaced.
    g_pHallConfig = saved;
}
