// Tree views: building and walking, insert orders (also sorted GBK texts),
// item data, images and state, opening and closing with a refusing parent,
// selection from the program, the mouse and the keys with their
// notifications, hit tests, deleting subtrees (their handles fail cleanly
// afterwards), sorting, scrolling a few hundred items, custom draw and
// drawing into a caller's DC, reflection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "mfc/DC.h"
#include "mfc/TreeCtrl.h"
#include "win32/Gdi.h"

using namespace ctltest;

namespace {

constexpr UINT kTree = 19000;

// What the tree tests read from a tree's selection, opening and deletion
// notifications.
struct TreeNote {
    // These stay zero or null for notifications that carry no tree item data, such as NM_CLICK.
    UINT action = 0;
    HTREEITEM oldItem = nullptr;
    HTREEITEM newItem = nullptr;
    LPARAM oldData = 0;
    LPARAM newData = 0;
    UINT newState = 0;

    // Copies the fields out, so a test can read them after the notification has returned. The cast
    // is made just for the listed codes, whose header is the start of an NMTREEVIEW; with other
    // codes it would read beyond the structure that was sent.
    static TreeNote Of(const NMHDR &hdr)
    {
        TreeNote note;
        switch (hdr.code) {
        case TVN_SELCHANGING:
        case TVN_SELCHANGED:
        case TVN_ITEMEXPANDING:
        case TVN_ITEMEXPANDED:
        case TVN_DELETEITEM: {
            const auto *nm = reinterpret_cast<const NMTREEVIEW *>(&hdr);
            note.action = nm->action;
            note.oldItem = nm->itemOld.hItem;
            note.newItem = nm->itemNew.hItem;
            note.oldData = nm->itemOld.lParam;
            note.newData = nm->itemNew.lParam;
            note.newState = nm->itemNew.state;
            break;
        }
        default: break;
        }
        return note;
    }
};

// Steers a tree through its notifications. A test sets the answer fields, acts on the tree, and
// then reads the counters and vectors or the notes kept by the base class. The answers stay in
// force until the test changes them.
class CTreeParent : public CRecordingParent<TreeNote> {
public:
    // While set, the matching notification is answered with 1, which the tree takes as a refusal.
    bool vetoExpanding = false;
    bool vetoSelChanging = false;
    LRESULT dblClkAnswer = 0;
    LRESULT rClickAnswer = 0;
    int contextMenus = 0;
    // Custom draw.
    LRESULT prepaintAnswer = CDRF_DODEFAULT;
    // Returned for CDDS_ITEMPREPAINT, as prepaintAnswer is for CDDS_PREPAINT. Other stages are
    // answered with CDRF_DODEFAULT.
    LRESULT itemAnswer = CDRF_DODEFAULT;
    std::vector<DWORD> stages;
    std::vector<HTREEITEM> drawnItems;
    std::vector<int> drawnLevels;
    // The item to draw in white on red; null recolours nothing.
    HTREEITEM recolour = nullptr;
    bool sawPostPaint = false;
    // Data of the items whose TVN_DELETEITEM arrived, and whether the
    // handle still answered then.
    std::vector<LPARAM> deletedData;
    // Set by TreeFixture::Make. While it is null, deletions are still listed in deletedData but
    // the handle check is left out.
    CTreeCtrl *tree = nullptr;
    std::vector<bool> deletedHandleAnswered;

    // Counts the menu message and still passes it on, so the base class handles it as before.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CONTEXTMENU)
            ++contextMenus;
        return CRecordingParent::WindowProc(message, wParam, lParam);
    }

protected:
    // Returns true when it has written *pResult and false when it leaves the notification
    // unanswered. TVN_DELETEITEM is recorded and then falls through to false, because these tests
    // watch deletions without answering them.
    bool Answer(NMHDR &hdr, LRESULT *pResult) override
    {
        if (hdr.code == NM_CUSTOMDRAW) {
            auto *cd = reinterpret_cast<NMTVCUSTOMDRAW *>(&hdr);
            stages.push_back(cd->nmcd.dwDrawStage);
            LRESULT answer = CDRF_DODEFAULT;
            if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
                answer = prepaintAnswer;
            if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                // For item stages dwItemSpec holds the item's handle. Handles and levels are
                // pushed together, so the two vectors line up as long as neither is cleared alone.
                drawnItems.push_back(reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec));
                drawnLevels.push_back(cd->iLevel);
                // The tree reads the colours back from this structure after the answer, so they
                // must be written here, before the item is drawn.
                if (recolour && reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec) == recolour) {
                    cd->clrTextBk = RGB(255, 0, 0);
                    cd->clrText = RGB(255, 255, 255);
                }
                answer = itemAnswer;
            }
            if (cd->nmcd.dwDrawStage == CDDS_POSTPAINT)
                sawPostPaint = true;
            *pResult = answer;
            return true;
        }
        if (hdr.code == TVN_DELETEITEM) {
            const auto *nm = reinterpret_cast<const NMTREEVIEW *>(&hdr);
            deletedData.push_back(nm->itemOld.lParam);
            // Asks the tree for the item's data in the middle of the deletion and compares it with
            // the value in the notification. A match shows that the handle is still valid while
            // the parent is being told.
            if (tree)
                deletedHandleAnswered.push_back(tree->GetItemData(nm->itemOld.hItem) ==
                                                static_cast<DWORD_PTR>(nm->itemOld.lParam));
        }
        if (hdr.code == TVN_ITEMEXPANDING && vetoExpanding) {
            *pResult = 1;
            return true;
        }
        if (hdr.code == TVN_SELCHANGING && vetoSelChanging) {
            *pResult = 1;
            return true;
        }
        if (hdr.code == NM_DBLCLK) {
            *pResult = dblClkAnswer;
            return true;
        }
        if (hdr.code == NM_RCLICK) {
            *pResult = rClickAnswer;
            return true;
        }
        return false;
    }
};

// A 16 x 16 picture of one colour.
HBITMAP SolidBitmap(COLORREF colour)
{
    // The bitmap is made to match the screen DC. A new memory DC starts with a monochrome bitmap,
    // so one made to match that DC would lose the colour.
    HDC screen = ::GetDC(nullptr);
    HBITMAP bm = ::CreateCompatibleBitmap(screen, 16, 16);
    HDC mem = ::CreateCompatibleDC(screen);
    // Kept so that the picture can be selected out again before the DC is deleted; a bitmap held
    // by one DC cannot be selected into another.
    HGDIOBJ old = ::SelectObject(mem, bm);
    const RECT r{0, 0, 16, 16};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(mem, &r, brush);
    ::DeleteObject(brush);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    // The caller owns the bitmap and must delete it.
    return bm;
}

// Gives each test a new parent window. The test calls Make itself, so it can choose the tree's
// style and size, and calls MakeImages after that if it needs pictures.
struct TreeFixture : ::testing::Test {
    CTreeParent parent;
    CTreeCtrl tree;
    CImageList images;
    void SetUp() override { ASSERT_TRUE(parent.Make(500, 400)); }
    // An ASSERT in a helper leaves only the helper, so a failed Create returns to the test with
    // parent.tree still null.
    void Make(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, const CRect &rc = CRect(0, 0, 240, 300))
    {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | style, rc, &parent, kTree));
        parent.tree = &tree;
    }
    // Adds four plain pictures: image 0 is red, 1 green, 2 blue and 3 yellow. The tree must exist
    // already, because the list is attached to it at the end.
    void MakeImages()
    {
        ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4));
        for (COLORREF c : {RGB(200, 40, 40), RGB(40, 160, 40), RGB(40, 80, 200), RGB(220, 180, 30)}) {
            HBITMAP bm = SolidBitmap(c);
            // The image list keeps its own copy of the picture, so the bitmap can be deleted
            // straight away.
            ImageList_Add(images.GetSafeHandle(), bm, nullptr);
            ::DeleteObject(bm);
        }
        tree.SetImageList(&images, TVSIL_NORMAL);
    }
    // Lists the texts of the direct children in sibling order, whether the parent is open or not.
    // TVI_ROOT gives the top level, and an item without children gives an empty vector.
    std::vector<std::string> Texts(HTREEITEM parentItem)
    {
        std::vector<std::string> v;
        for (HTREEITEM h = tree.GetChildItem(parentItem); h; h = tree.GetNextSiblingItem(h))
            v.push_back(tree.GetItemText(h).GetString());
        return v;
    }
    // The middle of the item's text in client coordinates, ready for a click. The item must be
    // visible: under a closed parent it has no rectangle and the expectation fails.
    CPoint LabelPoint(HTREEITEM h)
    {
        CRect r;
        EXPECT_TRUE(tree.GetItemRect(h, &r, TRUE));
        return r.CenterPoint();
    }
    // Clears the flag first, so the wait can only end with a post-paint notice from this repaint.
    // prepaintAnswer must include CDRF_NOTIFYPOSTPAINT, or that notice is not sent and the wait
    // runs out after 3000 ms.
    void Paint()
    {
        parent.sawPostPaint = false;
        tree.Invalidate();
        tree.UpdateWindow();
        ASSERT_TRUE(platform::test::PumpUntil([&] { return parent.sawPostPaint; }, 3000));
    }
};

}  // namespace

TEST_F(TreeFixture, BuildsAndWalksTheTree)
{
    Make();
    // Builds two top-level items, the root and solo. The root holds cards and chess, and cards
    // holds landlord, which makes the five items counted below.
    HTREEITEM root = tree.InsertItem("游戏大厅", 0, 0);
    ASSERT_NE(root, nullptr);
    HTREEITEM cards = tree.InsertItem("牌类游戏", 1, 1, root);
    HTREEITEM chess = tree.InsertItem("棋类游戏", 1, 1, root);
    HTREEITEM landlord = tree.InsertItem("斗地主", 2, 2, cards);
    HTREEITEM solo = tree.InsertItem("单机版", TVI_ROOT);
    EXPECT_EQ(tree.GetCount(), 5u);
    EXPECT_EQ(tree.GetRootItem(), root);
    EXPECT_EQ(tree.GetChildItem(TVI_ROOT), root);
    EXPECT_EQ(tree.GetNextSiblingItem(root), solo);
    EXPECT_EQ(tree.GetPrevSiblingItem(solo), root);
    EXPECT_EQ(tree.GetPrevSiblingItem(root), nullptr);
    EXPECT_EQ(tree.GetChildItem(root), cards);
    EXPECT_EQ(tree.GetNextSiblingItem(cards), chess);
    EXPECT_EQ(tree.GetNextSiblingItem(chess), nullptr);
    EXPECT_EQ(tree.GetParentItem(landlord), cards);
    // A top-level item has a null parent, not TVI_ROOT, although TVI_ROOT is accepted where a
    // parent is passed in.
    EXPECT_EQ(tree.GetParentItem(root), nullptr);
    EXPECT_EQ(tree.GetChildItem(chess), nullptr);
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(chess));
    EXPECT_EQ(std::string(tree.GetItemText(landlord).GetString()), "斗地主");
    EXPECT_EQ(Texts(root), (std::vector<std::string>{"牌类游戏", "棋类游戏"}));

    // Visible order follows what is open.
    EXPECT_EQ(tree.GetFirstVisibleItem(), root);
    // The root is still closed, so the walk steps over its children to the next top-level item.
    EXPECT_EQ(tree.GetNextVisibleItem(root), solo);
    EXPECT_EQ(tree.GetNextVisibleItem(cards), nullptr);  // not visible
    ASSERT_TRUE(tree.Expand(root, TVE_EXPAND));
    ASSERT_TRUE(tree.Expand(cards, TVE_EXPAND));
    std::vector<HTREEITEM> order;
    for (HTREEITEM h = tree.GetFirstVisibleItem(); h; h = tree.GetNextVisibleItem(h))
        order.push_back(h);
    // The walk goes depth first: an open item's children come right after it and before its next
    // sibling, so landlord stands between cards and chess.
    EXPECT_EQ(order, (std::vector<HTREEITEM>{root, cards, landlord, chess, solo}));
    EXPECT_EQ(tree.GetLastVisibleItem(), solo);
    EXPECT_EQ(tree.GetPrevVisibleItem(chess), landlord);
    EXPECT_EQ(tree.GetNextItem(landlord, TVGN_PARENT), cards);

    // The messages work from the handle alone.
    EXPECT_EQ(::SendMessage(tree.m_hWnd, TVM_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(::SendMessage(tree.m_hWnd, TVM_GETNEXTITEM, TVGN_ROOT, 0)), root);
}

TEST_F(TreeFixture, InsertOrdersIncludingSortedGbkTexts)
{
    Make();
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, int>>
            inserts;  // text, where: 0 last, 1 first, 2 sort, 3 after the first item
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"last", {{"甲", 0}, {"乙", 0}, {"丙", 0}}, {"甲", "乙", "丙"}},
        {"first", {{"甲", 1}, {"乙", 1}, {"丙", 1}}, {"丙", "乙", "甲"}},
        {"after", {{"甲", 0}, {"乙", 0}, {"丙", 3}}, {"甲", "丙", "乙"}},
        // GBK byte order: ASCII (letters without case) before two-byte
        // characters; 阿 B0A2 < 李 C0EE < 王 CDF5 < 张 D5C5.
        {"sort",
         {{"张三", 2}, {"b", 2}, {"阿强", 2}, {"王五", 2}, {"A", 2}, {"李四", 2}},
         {"A", "b", "阿强", "李四", "王五", "张三"}},
        // A sorted insert among unsorted items goes after the last item not above it.
        {"sort among", {{"张三", 0}, {"阿强", 0}, {"李四", 2}}, {"李四", "张三", "阿强"}},
    };
    // In the last row the sorted insert stops at the first item greater than the new text: 李
    // (C0EE) goes before 张 (D5C5), and the smaller 阿 (B0A2) further down is not reached.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so the items of earlier cases cannot affect the
        // order that Texts reads.
        HTREEITEM folder = tree.InsertItem(c.name);
        HTREEITEM first = nullptr;
        for (const auto &[text, where] : c.inserts) {
            // Code 3 uses the handle saved from an earlier insert, so it cannot be the first entry
            // of a case, where that handle is still null.
            HTREEITEM after = where == 0 ? TVI_LAST : where == 1 ? TVI_FIRST : where == 2 ? TVI_SORT : first;
            HTREEITEM h = tree.InsertItem(text, folder, after);
            ASSERT_NE(h, nullptr);
            // Remembers the item inserted first, which need not be the one that stands first in
            // the folder.
            if (!first)
                first = h;
        }
        EXPECT_EQ(Texts(folder), c.expected);
    }
    // Inserting after an item that is not a sibling, or under a dead parent, fails.
    HTREEITEM a = tree.InsertItem("甲");
    HTREEITEM b = tree.InsertItem("乙");
    HTREEITEM child = tree.InsertItem("子", a);
    // child belongs to a, so it cannot mark a place among the children of b.
    EXPECT_EQ(tree.InsertItem("错", b, child), nullptr);
    ASSERT_TRUE(tree.DeleteItem(a));
    EXPECT_EQ(tree.InsertItem("错", a), nullptr);
    // Deleting a took child with it, so the handle is dead as an insert position as well.
    EXPECT_EQ(tree.InsertItem("错", TVI_ROOT, child), nullptr);
}

TEST_F(TreeFixture, ItemDataImagesAndState)
{
    Make();
    MakeImages();
    // The mask lists which arguments count. Image and selected image differ (2 and 3), so a mix-up
    // of the two would show in the checks below.
    HTREEITEM h = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE, "张三丰", 2, 3,
                                  TVIS_BOLD, TVIS_BOLD, 0x1234, TVI_ROOT, TVI_LAST);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(tree.GetItemData(h), 0x1234u);
    int image = -1;
    int selected = -1;
    ASSERT_TRUE(tree.GetItemImage(h, image, selected));
    EXPECT_EQ(image, 2);
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(tree.GetItemState(h, TVIS_BOLD), static_cast<UINT>(TVIS_BOLD));
    EXPECT_EQ(tree.GetItemState(h, TVIS_EXPANDED), 0u);

    ASSERT_TRUE(tree.SetItemData(h, 77));
    ASSERT_TRUE(tree.SetItemImage(h, 1, 0));
    // The state is 0 and the mask is TVIS_BOLD, so bold is cleared and bits outside the mask are
    // left alone.
    ASSERT_TRUE(tree.SetItemState(h, 0, TVIS_BOLD));
    ASSERT_TRUE(tree.SetItemText(h, "李四(有座)"));
    EXPECT_EQ(tree.GetItemData(h), 77u);
    tree.GetItemImage(h, image, selected);
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(tree.GetItemState(h, TVIS_BOLD), 0u);
    EXPECT_EQ(std::string(tree.GetItemText(h).GetString()), "李四(有座)");
    // A text-only insert takes image 0.
    HTREEITEM plain = tree.InsertItem("单机版", h);
    tree.GetItemImage(plain, image, selected);
    EXPECT_EQ(image, 0);
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL)->GetSafeHandle(), images.GetSafeHandle());

    // A short buffer never splits a two-byte character.
    char buf[4] = {'x', 'x', 'x', 'x'};
    TVITEM it{};
    it.hItem = h;
    it.mask = TVIF_TEXT;
    it.pszText = buf;
    // Four bytes hold three bytes of text and the terminator. The first character takes two; the
    // second would need bytes three and four, so it is left out whole.
    it.cchTextMax = 4;
    ASSERT_TRUE(tree.GetItem(&it));
    EXPECT_STREQ(buf, "李");

    // State bits set by the program: selected shows but does not move the caret.
    ASSERT_TRUE(tree.SetItemState(plain, TVIS_SELECTED, TVIS_SELECTED));
    EXPECT_EQ(tree.GetItemState(plain, TVIS_SELECTED), static_cast<UINT>(TVIS_SELECTED));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    ASSERT_TRUE(tree.SetItemState(h, TVIS_EXPANDED, TVIS_EXPANDED));
    // Setting the expanded bit really opens the item, so its child becomes the next visible row.
    EXPECT_EQ(tree.GetNextVisibleItem(h), plain);

    // Looks.
    EXPECT_EQ(tree.SetBkColor(RGB(255, 255, 255)), static_cast<COLORREF>(-1));
    EXPECT_EQ(tree.GetBkColor(), RGB(255, 255, 255));
    tree.SetTextColor(RGB(1, 2, 3));
    EXPECT_EQ(tree.GetTextColor(), RGB(1, 2, 3));
    tree.SetItemHeight(24);
    EXPECT_EQ(tree.GetItemHeight(), 24);
    tree.SetIndent(25);
    EXPECT_EQ(tree.GetIndent(), 25u);
    CRect r;
    ASSERT_TRUE(tree.GetItemRect(plain, &r, FALSE));
    EXPECT_EQ(r.Height(), 24);
    // h is the only top-level item and fills row 0, so its child in row 1 starts one row height
    // down, at 24.
    EXPECT_EQ(r.top, 24);
}

TEST_F(TreeFixture, ExpandingCanBeRefusedAndNotifiesAroundTheChange)
{
    Make();
    HTREEITEM root = tree.InsertItem("站点", TVI_ROOT);
    HTREEITEM folder = tree.InsertItem("牌类", root);
    HTREEITEM game = tree.InsertItem("斗地主", folder);
    // A value to recognise in newData, which shows that the notification carries the item's own
    // data.
    tree.SetItemData(root, 5);
    // An item without children does not open.
    EXPECT_FALSE(tree.Expand(game, TVE_EXPAND));
    EXPECT_TRUE(parent.heard.Empty());

    // A refused expansion must send the asking notice once, send no second notice and leave the
    // item closed.
    parent.vetoExpanding = true;
    EXPECT_FALSE(tree.Expand(root, TVE_EXPAND));
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
    ASSERT_EQ(parent.Count(TVN_ITEMEXPANDING), 1);
    EXPECT_EQ(parent.Count(TVN_ITEMEXPANDED), 0);
    EXPECT_EQ(parent.Last(TVN_ITEMEXPANDING)->action, static_cast<UINT>(TVE_EXPAND));
    EXPECT_EQ(parent.Last(TVN_ITEMEXPANDING)->newItem, root);
    EXPECT_EQ(parent.Last(TVN_ITEMEXPANDING)->newData, 5);

    parent.vetoExpanding = false;
    parent.heard.Clear();
    // The refused attempt did not count as the first expansion, so both notices are sent here.
    // Toggling a closed item opens it.
    EXPECT_TRUE(tree.Expand(root, TVE_TOGGLE));
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
    EXPECT_TRUE(parent.heard.Matches({TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_EQ(parent.Last(TVN_ITEMEXPANDED)->newState & TVIS_EXPANDED, static_cast<UINT>(TVIS_EXPANDED));

    // Once expanded, the program's Expand changes the state silently.
    parent.heard.Clear();
    EXPECT_TRUE(tree.Expand(root, TVE_COLLAPSE));
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
    EXPECT_TRUE(parent.heard.Empty());
    // Opened again because the folder inside needs a visible row for the rectangles and clicks
    // below.
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));

    // The mouse on the button always asks, and a refusal keeps it open.
    ASSERT_TRUE(tree.Expand(folder, TVE_EXPAND));
    parent.heard.Clear();
    parent.vetoExpanding = true;
    CRect r;
    ASSERT_TRUE(tree.GetItemRect(folder, &r, FALSE));
    UINT flags = 0;
    CRect label;
    tree.GetItemRect(folder, &label, TRUE);
    // Half an indent to the left of the label lies in the button's column, as this tree has no
    // images between the two. The hit test that follows confirms the point, so a change of layout
    // fails there and not in the click.
    const CPoint button(label.left - 2 - static_cast<int>(tree.GetIndent()) / 2 - 2, r.CenterPoint().y);
    ASSERT_EQ(tree.HitTest(button, &flags), folder);
    ASSERT_EQ(flags, static_cast<UINT>(TVHT_ONITEMBUTTON));
    ASSERT_TRUE(platform::test::ClickAt(tree.m_hWnd, button.x, button.y));
    EXPECT_EQ(parent.Count(TVN_ITEMEXPANDING), 1);
    // The folder is open, so a click on its button asks to collapse. It had been expanded before
    // by the program, yet the notice still comes.
    EXPECT_EQ(parent.Last(TVN_ITEMEXPANDING)->action, static_cast<UINT>(TVE_COLLAPSE));
    EXPECT_EQ(tree.GetItemState(folder, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
    parent.vetoExpanding = false;
    ASSERT_TRUE(platform::test::ClickAt(tree.m_hWnd, button.x, button.y));
    EXPECT_EQ(tree.GetItemState(folder, TVIS_EXPANDED), 0u);
    // Both clicks asked, but only the second was allowed, so there is one completed notice since
    // the list was cleared.
    EXPECT_EQ(parent.Count(TVN_ITEMEXPANDED), 1);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);  // the button does not select

    // Closing an item that holds the selection moves the selection onto it.
    ASSERT_TRUE(tree.Expand(folder, TVE_EXPAND));
    // The selected item lies two levels below the root, so closing the root hides it through an
    // ancestor and not through its direct parent.
    ASSERT_TRUE(tree.SelectItem(game));
    parent.heard.Clear();
    ASSERT_TRUE(tree.Expand(root, TVE_COLLAPSE));
    EXPECT_EQ(tree.GetSelectedItem(), root);
    ASSERT_NE(parent.Last(TVN_SELCHANGED), nullptr);
    EXPECT_EQ(parent.Last(TVN_SELCHANGED)->oldItem, game);
}

TEST_F(TreeFixture, SelectionFromTheProgramNotifiesAndCanBeRefused)
{
    Make();
    HTREEITEM root = tree.InsertItem("站点");
    HTREEITEM a = tree.InsertItem("斗地主", root);
    HTREEITEM b = tree.InsertItem("升级", root);
    tree.SetItemData(a, 1);
    tree.SetItemData(b, 2);
    parent.heard.Clear();

    // The root is still closed at this point, so selecting a child has to open it as well.
    ASSERT_TRUE(tree.SelectItem(a));
    EXPECT_EQ(tree.GetSelectedItem(), a);
    EXPECT_EQ(tree.GetItemState(a, TVIS_SELECTED), static_cast<UINT>(TVIS_SELECTED));
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));  // opened to show it
    EXPECT_TRUE(parent.heard.Matches({TVN_SELCHANGING, TVN_SELCHANGED}));
    const auto *n = parent.Last(TVN_SELCHANGED);
    EXPECT_EQ(n->oldItem, nullptr);
    EXPECT_EQ(n->newItem, a);
    EXPECT_EQ(n->newData, 1);
    EXPECT_EQ(n->action, static_cast<UINT>(TVC_UNKNOWN));
    EXPECT_EQ(n->from, tree.m_hWnd);
    EXPECT_EQ(n->id, kTree);

    // The same item again: nothing changes, nothing is said.
    parent.heard.Clear();
    ASSERT_TRUE(tree.SelectItem(a));
    EXPECT_TRUE(parent.heard.Empty());

    ASSERT_TRUE(tree.SelectItem(b));
    // Fetched again, because the note read earlier was cleared from the list.
    n = parent.Last(TVN_SELCHANGED);
    EXPECT_EQ(n->oldItem, a);
    EXPECT_EQ(n->oldData, 1);
    EXPECT_EQ(n->newItem, b);
    EXPECT_EQ(tree.GetItemState(a, TVIS_SELECTED), 0u);

    parent.vetoSelChanging = true;
    parent.heard.Clear();
    // The refusal comes after the first notice and before any change, so the selection stays on b
    // and TVN_SELCHANGED is not sent.
    EXPECT_FALSE(tree.SelectItem(a));
    EXPECT_EQ(tree.GetSelectedItem(), b);
    EXPECT_TRUE(parent.heard.Matches({TVN_SELCHANGING}));
    parent.vetoSelChanging = false;

    // Null clears the selection.
    ASSERT_TRUE(tree.SelectItem(nullptr));
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree.GetItemState(b, TVIS_SELECTED), 0u);

    // Keys move the selection.
    ASSERT_TRUE(tree.SelectItem(root));
    parent.heard.Clear();
    // The visible rows are root, a and b. Down goes from the root to a, and End goes to b.
    tree.SendMessage(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(tree.GetSelectedItem(), a);
    EXPECT_EQ(parent.Last(TVN_SELCHANGED)->action, static_cast<UINT>(TVC_BYKEYBOARD));
    tree.SendMessage(WM_KEYDOWN, VK_END);
    EXPECT_EQ(tree.GetSelectedItem(), b);
    // Left does two different things: on a leaf it moves to the parent, and on the open root it
    // closes it. Right then opens the root again with the selection still on it.
    tree.SendMessage(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(tree.GetSelectedItem(), root);
    tree.SendMessage(WM_KEYDOWN, VK_LEFT);
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
    tree.SendMessage(WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
}

namespace {

// A key on a tree of a root with two children, the root open and the caret
// on `caretOn` (0 the root, 1 and 2 its children), and the notifications it
// sends, in order. A key that changes nothing still reports itself.
struct TreeKeyCase {
    const char *name;
    int caretOn;
    // State of the root when the key arrives. The closed case keeps the caret on the root, because
    // closing the root would move a caret off its children.
    bool rootOpen;
    UINT key;
    Sequence expected;
};

// GoogleTest finds this function by the type's namespace and prints the case's name instead of its
// raw bytes.
void PrintTo(const TreeKeyCase &c, std::ostream *os) { *os << c.name; }

const TreeKeyCase kTreeKeys[] = {
    {"down moves the caret", 0, true, VK_DOWN, {TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}},
    {"up on the first row", 0, true, VK_UP, {TVN_KEYDOWN}},
    {"end moves to the last row", 0, true, VK_END, {TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}},
    {"left on a child moves to its parent", 2, true, VK_LEFT, {TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}},
    {"left on an open item closes it", 0, true, VK_LEFT, {TVN_KEYDOWN, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}},
    {"right on a closed item opens it", 0, false, VK_RIGHT, {TVN_KEYDOWN, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}},
    {"right on an open item moves to its child", 0, true, VK_RIGHT, {TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}},
    {"right on a leaf", 1, true, VK_RIGHT, {TVN_KEYDOWN}},
};

}  // namespace

// Joins the tree fixture with the parameter source, so each key case runs in a test of its own
// with a new tree.
class TreeKeyTest : public TreeFixture, public ::testing::WithParamInterface<TreeKeyCase> {};

TEST_P(TreeKeyTest, SendsItsNotificationsInOrder)
{
    const TreeKeyCase &c = GetParam();
    Make();
    HTREEITEM root = tree.InsertItem("站点");
    HTREEITEM items[] = {root, tree.InsertItem("斗地主", root), tree.InsertItem("象棋", root)};
    // Opened by the program first, even for the closed case. That case therefore shows that a key
    // still sends the expanding notices for an item that was expanded before, unlike a repeated
    // Expand call.
    tree.Expand(root, TVE_EXPAND);
    ASSERT_TRUE(tree.SelectItem(items[c.caretOn]));
    if (!c.rootOpen)
        tree.Expand(root, TVE_COLLAPSE);
    // Drops what the setup caused, so the sequence compared below starts with the key.
    parent.heard.Clear();
    tree.SendMessage(WM_KEYDOWN, c.key);
    EXPECT_TRUE(parent.heard.Matches(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Tree, TreeKeyTest, ::testing::ValuesIn(kTreeKeys), CaseName());

TEST_F(TreeFixture, ClicksSelectAndNotify)
{
    Make();
    HTREEITEM root = tree.InsertItem("站点");
    HTREEITEM a = tree.InsertItem("斗地主(有座)", root);
    HTREEITEM b = tree.InsertItem("中国象棋(满座)", root);
    tree.Expand(root, TVE_EXPAND);
    parent.heard.Clear();

    const CPoint pb = LabelPoint(b);
    // The click goes to a child while nothing is selected, so it must make the whole change of
    // selection itself.
    ASSERT_TRUE(platform::test::ClickAt(tree.m_hWnd, pb.x, pb.y));
    EXPECT_EQ(tree.GetSelectedItem(), b);
    const auto *n = parent.Last(TVN_SELCHANGED);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->action, static_cast<UINT>(TVC_BYMOUSE));
    EXPECT_EQ(n->newItem, b);
    // The change comes before the click notice; the click's focus reaches
    // the parent where the window can take it.
    EXPECT_TRUE(parent.heard.Matches({Optional(NM_SETFOCUS), TVN_SELCHANGING, TVN_SELCHANGED, NM_CLICK}));

    // A click below the items changes nothing but is still reported.
    parent.heard.Clear();
    // Three rows end well above y = 280, and the tree is 300 high, so the point is inside the
    // window but below the items.
    ASSERT_TRUE(platform::test::ClickAt(tree.m_hWnd, 20, 280));
    EXPECT_EQ(tree.GetSelectedItem(), b);
    EXPECT_EQ(parent.Count(TVN_SELCHANGED), 0);
    EXPECT_EQ(parent.Count(NM_CLICK), 1);

    // Double click: the notice; unanswered it opens or closes the item.
    parent.heard.Clear();
    const CPoint pr = LabelPoint(root);
    // The double-click message is sent alone, without the first click of a real one, so the
    // selection is still on b until the item closes.
    tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pr.x, pr.y));
    EXPECT_EQ(parent.Count(NM_DBLCLK), 1);
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), root);  // closing moved the selection out of the closed part
    // A nonzero answer tells the tree that the parent dealt with the double click, so the closed
    // root must stay closed.
    parent.dblClkAnswer = 1;
    tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pr.x, pr.y));
    EXPECT_EQ(parent.Count(NM_DBLCLK), 2);
    EXPECT_EQ(tree.GetItemState(root, TVIS_EXPANDED), 0u);
    parent.dblClkAnswer = 0;
    // Opened again so that LabelPoint can find a rectangle for a, which has none while the root is
    // closed.
    tree.Expand(root, TVE_EXPAND);

    // Right click: the notice, then WM_CONTEXTMENU unless it was answered;
    // the selection stays (the handler selects what it wants).
    parent.heard.Clear();
    const CPoint pa = LabelPoint(a);
    tree.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pa.x, pa.y));
    EXPECT_EQ(parent.Count(NM_RCLICK), 1);
    EXPECT_EQ(parent.contextMenus, 1);
    EXPECT_EQ(tree.GetSelectedItem(), root);
    // With the notice answered, no second WM_CONTEXTMENU follows and the count stays at 1.
    parent.rClickAnswer = 1;
    tree.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pa.x, pa.y));
    EXPECT_EQ(parent.contextMenus, 1);
}

TEST_F(TreeFixture, HitTestsNameThePartOfTheRow)
{
    Make();
    MakeImages();
    HTREEITEM root = tree.InsertItem("站点", 0, 0);
    HTREEITEM child = tree.InsertItem("斗地主", 1, 1, root);
    tree.Expand(root, TVE_EXPAND);
    CRect row;
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(child, &row, FALSE));
    ASSERT_TRUE(tree.GetItemRect(child, &label, TRUE));
    EXPECT_EQ(row.top, label.top);
    EXPECT_EQ(row.Height(), label.Height());
    EXPECT_GT(label.left, 2 * static_cast<int>(tree.GetIndent()));  // two columns of indent, then the icon
    // One height in the middle of the child's row serves the cases on that row, so only x decides
    // which part is hit.
    const int y = row.CenterPoint().y;
    struct Case {
        CPoint pt;
        HTREEITEM item;
        UINT flags;
    };
    // Points are worked out from the measured row where they can be. Eight pixels left of the
    // label is the middle of a 16-pixel icon, and half a row above the child is in the root's row.
    // The fixed points rely on the 240 x 300 size: y = 250 is inside but below the rows, while y =
    // 400 and x = 300 are outside.
    const std::vector<Case> cases = {
        {CPoint(label.CenterPoint().x, y), child, TVHT_ONITEMLABEL},
        {CPoint(label.left - 8, y), child, TVHT_ONITEMICON},
        {CPoint(label.right + 10, y), child, TVHT_ONITEMRIGHT},
        {CPoint(3, y), child, TVHT_ONITEMINDENT},
        {CPoint(10, row.top - row.Height() / 2), root, TVHT_ONITEMBUTTON},
        {CPoint(20, 250), nullptr, TVHT_NOWHERE},
        {CPoint(20, -5), nullptr, TVHT_ABOVE},
        {CPoint(20, 400), nullptr, TVHT_BELOW},
        {CPoint(-3, 10), nullptr, TVHT_TOLEFT},
        {CPoint(300, 10), nullptr, TVHT_TORIGHT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x << "," << c.pt.y);
        UINT flags = 0;
        EXPECT_EQ(tree.HitTest(c.pt, &flags), c.item);
        EXPECT_EQ(flags, c.flags);
    }
    // TVHT_ONITEM is a combined mask of several parts of an item, so callers test it with & and do
    // not compare for equality.
    EXPECT_NE(TVHT_ONITEM & TVHT_ONITEMLABEL, 0u);
    TVHITTESTINFO info{};
    info.pt = label.CenterPoint();
    // The message answers twice: it returns the handle and also writes it into the structure.
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(::SendMessage(tree.m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))),
              child);
    EXPECT_EQ(info.hItem, child);
    // A closed item's children have no rectangle.
    tree.Expand(root, TVE_COLLAPSE);
    EXPECT_FALSE(tree.GetItemRect(child, &row, FALSE));
}

TEST_F(TreeFixture, DeletingASubtreeInvalidatesItsHandles)
{
    Make();
    // The root holds folder and chess, folder holds a and b, and b holds bServer. Deleting folder
    // therefore removes four of the six items, over three levels.
    HTREEITEM root = tree.InsertItem("站点");
    HTREEITEM folder = tree.InsertItem("牌类", root);
    HTREEITEM a = tree.InsertItem("斗地主", folder);
    HTREEITEM b = tree.InsertItem("升级", folder);
    HTREEITEM bServer = tree.InsertItem("升级一区", b);
    HTREEITEM chess = tree.InsertItem("棋类", root);
    tree.SetItemData(folder, 10);
    tree.SetItemData(a, 11);
    tree.SetItemData(b, 12);
    tree.SetItemData(bServer, 13);
    // Puts the selection deep inside the part to be deleted, so the deletion has to find it a new
    // place.
    ASSERT_TRUE(tree.SelectItem(bServer));
    parent.heard.Clear();

    ASSERT_TRUE(tree.DeleteItem(folder));
    EXPECT_EQ(tree.GetCount(), 2u);
    // Children first, each while its handle still answers.
    EXPECT_EQ(parent.deletedData, (std::vector<LPARAM>{11, 13, 12, 10}));
    // One entry for each deletion above. The order 11, 13, 12, 10 is a, then bServer before its
    // parent b, and the folder last.
    EXPECT_EQ(parent.deletedHandleAnswered, (std::vector<bool>{true, true, true, true}));
    // The selection went to the next item at the deleted item's place.
    EXPECT_EQ(tree.GetSelectedItem(), chess);
    const auto *n = parent.Last(TVN_SELCHANGED);
    ASSERT_NE(n, nullptr);
    // The old selection's item is already deleted, so the notice names no old item and hands out
    // no dead handle.
    EXPECT_EQ(n->oldItem, nullptr);
    EXPECT_EQ(n->newItem, chess);

    // Each call on a dead handle must give its empty or failing answer: 0, an empty text, null or
    // FALSE. The whole subtree is tried, not just the item that was passed to DeleteItem.
    for (HTREEITEM dead : {folder, a, b, bServer}) {
        EXPECT_EQ(tree.GetItemData(dead), 0u);
        EXPECT_EQ(std::string(tree.GetItemText(dead).GetString()), "");
        EXPECT_FALSE(tree.SetItemText(dead, "x"));
        EXPECT_FALSE(tree.SetItemData(dead, 1));
        EXPECT_EQ(tree.GetItemState(dead, 0xFFFF), 0u);
        EXPECT_EQ(tree.GetChildItem(dead), nullptr);
        EXPECT_EQ(tree.GetNextSiblingItem(dead), nullptr);
        EXPECT_EQ(tree.GetParentItem(dead), nullptr);
        EXPECT_FALSE(tree.DeleteItem(dead));
        EXPECT_FALSE(tree.Expand(dead, TVE_EXPAND));
        EXPECT_FALSE(tree.SelectItem(dead));
        EXPECT_FALSE(tree.EnsureVisible(dead));
        CRect r;
        EXPECT_FALSE(tree.GetItemRect(dead, &r, TRUE));
        EXPECT_EQ(tree.InsertItem("x", dead), nullptr);
    }
    EXPECT_EQ(tree.GetChildItem(root), chess);

    // New items never get an old handle back.
    HTREEITEM fresh = tree.InsertItem("新", root);
    for (HTREEITEM dead : {folder, a, b, bServer})
        EXPECT_NE(fresh, dead);

    // deletedData is kept apart from the base class's list, so clearing heard alone would leave
    // the four earlier entries in it.
    parent.deletedData.clear();
    parent.heard.Clear();
    ASSERT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetRootItem(), nullptr);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    // Root, chess and fresh were the items left.
    EXPECT_EQ(parent.deletedData.size(), 3u);
    EXPECT_EQ(tree.GetItemData(root), 0u);
}

namespace {
// Gets the data of two items, not their handles. A negative result puts a first, so returning -1
// for the greater value sorts from high to low.
int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM) { return a > b ? -1 : a < b ? 1 : 0; }
// Claims that a comes first whichever way round a pair is given, which contradicts itself and is
// no valid ordering.
int CALLBACK NeverEqual(LPARAM, LPARAM, LPARAM) { return -1; }
}  // namespace

TEST_F(TreeFixture, SortsChildrenByTextOrByTheCallersOrder)
{
    Make();
    HTREEITEM root = tree.InsertItem("站点");
    const char *names[] = {"张三", "阿强", "b", "李四", "A"};
    for (int i = 0; i < 5; ++i) {
        HTREEITEM h = tree.InsertItem(names[i], root);
        // The data is the index in names: 张三 0, 阿强 1, b 2, 李四 3 and A 4. Sorting from high to low
        // therefore gives the names in reverse.
        tree.SetItemData(h, static_cast<DWORD_PTR>(i));
    }
    ASSERT_TRUE(tree.SortChildren(root));
    EXPECT_EQ(Texts(root), (std::vector<std::string>{"A", "b", "阿强", "李四", "张三"}));
    TVSORTCB sort{root, ByDataDescending, 0};
    ASSERT_TRUE(tree.SortChildrenCB(&sort));
    EXPECT_EQ(Texts(root), (std::vector<std::string>{"A", "李四", "b", "阿强", "张三"}));
    // A comparison that is no order still keeps every item once.
    sort.lpfnCompare = NeverEqual;
    ASSERT_TRUE(tree.SortChildrenCB(&sort));
    // No particular order can be expected from such a comparison, so both lists are sorted and
    // only their contents are compared. A lost or doubled item would show.
    std::vector<std::string> texts = Texts(root);
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected(names, names + 5);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    // The top level sorts too.
    tree.InsertItem("阿", TVI_ROOT, TVI_FIRST);
    ASSERT_TRUE(tree.SortChildren(TVI_ROOT));
    EXPECT_EQ(Texts(TVI_ROOT), (std::vector<std::string>{"阿", "站点"}));
}

TEST_F(TreeFixture, ScrollsThroughAFewHundredItems)
{
    // A window 160 pixels high holds just a few of the 301 rows, so the tree has to scroll.
    Make(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 200, 160));
    HTREEITEM root = tree.InsertItem("站点");
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 300; ++i)
        items.push_back(tree.InsertItem(("游戏服务器" + std::to_string(i)).c_str(), root));
    ASSERT_EQ(tree.GetCount(), 301u);
    tree.Expand(root, TVE_EXPAND);
    // Confirms that the view is a small part of the list before the scrolling checks rely on it.
    const UINT page = tree.GetVisibleCount();
    ASSERT_GT(page, 3u);
    ASSERT_LT(page, 20u);
    EXPECT_EQ(tree.GetFirstVisibleItem(), root);

    ASSERT_TRUE(tree.EnsureVisible(items[250]));
    CRect r;
    // The rectangle is in client coordinates, so a top of at least 0 and a bottom within the
    // client area mean that the row is wholly in view.
    ASSERT_TRUE(tree.GetItemRect(items[250], &r, FALSE));
    CRect client;
    tree.GetClientRect(&client);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, client.bottom);
    EXPECT_EQ(tree.HitTest(r.CenterPoint()), items[250]);
    // Kept as the reference for the line scroll below, which must move the top row by exactly one
    // visible item.
    HTREEITEM first = tree.GetFirstVisibleItem();
    EXPECT_NE(first, root);

    tree.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(tree.GetFirstVisibleItem(), tree.GetNextVisibleItem(first));
    tree.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(tree.GetFirstVisibleItem(), root);
    tree.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(tree.GetLastVisibleItem(), items.back());
    ASSERT_TRUE(tree.GetItemRect(items.back(), &r, FALSE));
    EXPECT_LE(r.bottom, client.bottom);
    // The high word holds the wheel's turn. A positive value scrolls up, so the last row, which
    // was in view, moves out below the lower edge.
    tree.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    ASSERT_TRUE(tree.GetItemRect(items.back(), &r, FALSE));
    EXPECT_GT(r.bottom, client.bottom);  // three rows up
    ASSERT_TRUE(tree.SelectSetFirstVisible(items[100]));
    EXPECT_EQ(tree.GetFirstVisibleItem(), items[100]);

    // Deleting the items above keeps the rest in view.
    for (int i = 0; i < 290; ++i)
        ASSERT_TRUE(tree.DeleteItem(items[static_cast<size_t>(i)]));
    // Items 0 to 289 are gone, among them the one at the top of the view. The root and ten items
    // remain, and the scroll position has to be brought back so that a whole row still starts at
    // 0.
    ASSERT_TRUE(tree.GetItemRect(tree.GetFirstVisibleItem(), &r, FALSE));
    EXPECT_EQ(r.top, 0);
    ASSERT_TRUE(tree.GetItemRect(items.back(), &r, FALSE));
    EXPECT_LE(r.bottom, client.bottom);
    EXPECT_GT(r.bottom, client.bottom - 2 * r.Height());  // no empty page below the last item
}

TEST_F(TreeFixture, CustomDrawStagesAndColours)
{
    Make();
    MakeImages();
    tree.SetBkColor(RGB(255, 255, 255));
    HTREEITEM root = tree.InsertItem("游戏大厅", 0, 0);
    HTREEITEM cards = tree.InsertItem("牌类游戏", 1, 1, root);
    HTREEITEM game = tree.InsertItem("斗地主(有座)", 2, 2, cards);
    tree.InsertItem("中国象棋(满座)", 3, 3, root);
    tree.InsertItem("单机版", TVI_ROOT);
    tree.SetItemState(cards, TVIS_BOLD, TVIS_BOLD);
    tree.Expand(root, TVE_EXPAND);
    tree.Expand(cards, TVE_EXPAND);
    // The first answer asks for a notice per item and for one after the whole paint. Without the
    // first flag drawnItems would stay empty, and without the second Paint would wait in vain.
    parent.prepaintAnswer = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    // Asks for a further notice after each item, which gives the five CDDS_ITEMPOSTPAINT stages
    // counted below.
    parent.itemAnswer = CDRF_NOTIFYPOSTPAINT;
    parent.recolour = game;
    Paint();
    ASSERT_FALSE(parent.stages.empty());
    EXPECT_EQ(parent.stages.front(), static_cast<DWORD>(CDDS_PREPAINT));
    EXPECT_EQ(parent.stages.back(), static_cast<DWORD>(CDDS_POSTPAINT));
    EXPECT_EQ(parent.drawnItems.size(), 5u);
    // The rows are root, cards, game, the chess item and the top-level item. Index 2 is therefore
    // game, and its level is 2 because levels start at 0.
    EXPECT_EQ(parent.drawnItems[2], game);
    EXPECT_EQ(parent.drawnLevels[2], 2);
    EXPECT_EQ(std::count(parent.stages.begin(), parent.stages.end(), static_cast<DWORD>(CDDS_ITEMPOSTPAINT)), 5);

    // The tree draws itself into a caller's DC (WM_PAINT with the DC in wParam).
    CRect client;
    tree.GetClientRect(&client);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bm = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
    HGDIOBJ old = ::SelectObject(mem, bm);
    // Cleared so that the count after the next paint covers the drawing into the memory DC alone.
    parent.drawnItems.clear();
    // SendMessage returns when the drawing is done, so the pixels can be read at once without
    // pumping.
    tree.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(mem), 0);
    EXPECT_EQ(parent.drawnItems.size(), 5u);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(game, &label, TRUE));
    EXPECT_EQ(::GetPixel(mem, label.left + 1, label.top + 1), RGB(255, 0, 0));  // the custom back colour
    // A point in the lower right corner, away from the five rows, shows the back colour set at the
    // start.
    EXPECT_EQ(::GetPixel(mem, client.right - 3, client.bottom - 3), RGB(255, 255, 255));
    CRect icon;
    ASSERT_TRUE(tree.GetItemRect(root, &icon, TRUE));
    // Eight pixels left of the label is the middle of the 16-pixel icon, and the root was inserted
    // with image 0.
    EXPECT_EQ(::GetPixel(mem, icon.left - 8, icon.CenterPoint().y), RGB(200, 40, 40));  // image 0
    ::SelectObject(mem, old);
    ::DeleteObject(bm);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);

    // Skipping the default drawing leaves the background.
    parent.prepaintAnswer = CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTPAINT;
    parent.drawnItems.clear();
    // The post-paint flag is kept beside CDRF_SKIPDEFAULT, because Paint waits for that notice
    // even when no item is drawn.
    Paint();
    EXPECT_TRUE(parent.drawnItems.empty());

    // Item notices are no longer asked for, so the picture taken below shows the tree's own
    // drawing, with a selection and a fuller list.
    parent.prepaintAnswer = CDRF_NOTIFYPOSTPAINT;
    parent.recolour = nullptr;
    tree.SetFocus();
    tree.SelectItem(game);
    tree.InsertItem("升级", 2, 2, cards);
    for (int i = 0; i < 12; ++i)
        tree.InsertItem(("游戏服务器" + std::to_string(i) + "(有座)").c_str(), 3, 3, root);
    Paint();
    // Saves the parent window with the tree inside it. The path is relative to the working
    // directory, and the test checks that the picture was taken, not what it shows.
    EXPECT_TRUE(platform::test::GrabWindow(parent.m_hWnd, "build/screenshots/TreeCtrl.png"));
}

namespace {

// A tree that takes its own expanding notices (as skinned trees do).
class CReflectingTree : public CTreeCtrl {
public:
    int expanding = 0;
    int expanded = 0;
    // Copied into the result of the expanding notice; TRUE keeps the item closed.
    BOOL refuse = FALSE;

protected:
    // A plain reflected handler marks the notice as handled, so it does not go on to the parent.
    // That is why the test expects the parent's counters to stay at 0.
    afx_msg void OnItemExpanding(NMHDR *, LRESULT *result)
    {
        ++expanding;
        *result = refuse;
    }
    afx_msg void OnItemExpanded(NMHDR *, LRESULT *result)
    {
        ++expanded;
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, OnItemExpanded)
END_MESSAGE_MAP()

// A parent that hears expanding notices through its message map.
class CMapParent : public CNoteParent {
public:
    int expanding = 0;
    int expanded = 0;

protected:
    afx_msg void OnExpanding(NMHDR *, LRESULT *) { ++expanding; }
    afx_msg void OnExpanded(NMHDR *, LRESULT *) { ++expanded; }
    DECLARE_MESSAGE_MAP()
};

// The 7 is the control id these entries listen to. The test must create its trees with the same
// id, or the counters stay at 0 for the wrong reason.
BEGIN_MESSAGE_MAP(CMapParent, CNoteParent)
    ON_NOTIFY(TVN_ITEMEXPANDING, 7, OnExpanding)
    ON_NOTIFY(TVN_ITEMEXPANDED, 7, OnExpanded)
END_MESSAGE_MAP()

}  // namespace

TEST(TreeCtrlReflectionTest, ReflectedNotificationsReachTheTreeFirst)
{
    CMapParent parent;
    ASSERT_TRUE(parent.Make());
    CReflectingTree tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), &parent, 7));
    HTREEITEM root = tree.InsertItem("站点");
    tree.InsertItem("斗地主", root);
    tree.refuse = TRUE;
    // The refused attempt counts in expanding alone and the allowed one in both, which gives 2 and
    // 1 on the tree.
    EXPECT_FALSE(tree.Expand(root, TVE_EXPAND));
    EXPECT_EQ(tree.expanding, 1);
    tree.refuse = FALSE;
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_EQ(tree.expanding, 2);
    EXPECT_EQ(tree.expanded, 1);
    EXPECT_EQ(parent.expanding, 0);
    EXPECT_EQ(parent.expanded, 0);
    // Without the tree's own entries the parent's map hears them.
    CTreeCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 100, 100), &parent, 7));
    HTREEITEM top = plain.InsertItem("站点");
    plain.InsertItem("斗地主", top);
    // This tree has the same parent and id as the first one, and differs in having no reflected
    // handlers. The parent's counters going from 0 to 1 therefore come from that difference.
    EXPECT_TRUE(plain.Expand(top, TVE_EXPAND));
    EXPECT_EQ(parent.expanding, 1);
    EXPECT_EQ(parent.expanded, 1);
}

TEST(TreeCtrlClassTest, ClassNameMakesATree)
{
    CTreeParent parent;
    ASSERT_TRUE(parent.Make());
    CWnd wnd;
    // A bare CWnd made from the class name, so the tree has to work through window messages
    // without help from CTreeCtrl.
    ASSERT_TRUE(wnd.Create(WC_TREEVIEW, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &parent, 12));
    TVINSERTSTRUCT ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    // pszText is not const because the same structure is also used to read texts back; an insert
    // only reads it.
    ins.item.pszText = const_cast<char *>("服务列表");
    ins.item.lParam = 42;
    auto h = reinterpret_cast<HTREEITEM>(::SendMessage(wnd.m_hWnd, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, TVM_GETCOUNT, 0, 0), 1);
    // A CTreeCtrl member takes the window over and reads it.
    CTreeCtrl member;
    // Attaches a CTreeCtrl to the existing window. The item and its data were put in beforehand by
    // message, so reading them shows that they belong to the window and not to the C++ object.
    ASSERT_TRUE(member.SubclassWindow(wnd.m_hWnd));
    EXPECT_EQ(member.GetItemData(h), 42u);
    EXPECT_EQ(std::string(member.GetItemText(h).GetString()), "服务列表");
    // Lets go of the window before wnd destroys it, so that member no longer stands in its message
    // path.
    member.UnsubclassWindow();
    // A destroyed tree's calls fail cleanly.
    HWND dead = wnd.m_hWnd;
    // The handle was copied first, so a message can still be sent to it after the window is gone.
    wnd.DestroyWindow();
    EXPECT_EQ(::SendMessage(dead, TVM_GETCOUNT, 0, 0), 0);
}
