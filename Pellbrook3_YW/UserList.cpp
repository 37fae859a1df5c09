/*
 * Shows the users of a game server in a list control and keeps a bounded copy of each listed user.
 * A row carries just the user ID as item data; painting and double clicks go from that ID to the
 * copy in m_users. AddUser and ChgUser both end in StoreUser, which copies the record under the
 * client's user lock, stores the copy and then fills or appends the row. OnCreate must have set up
 * columns, images and the level table before rows are filled, since FillRow writes by column
 * position.
 */
#include "UserList.h"

#include <cstdlib>
#include <cstring>

#include "GameCreator.h"
#include "GameModuleFile.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "mfc/Afx.h"
#include "UserRelation.h"
#include "UserStats.h"
#include "WndRightFrame.h"
#include "platform/ModuleExports.h"
#include "win32/File.h"
#include "win32/Icon.h"

using Wirefold2::GS_UserData;

namespace {

// Caption and width of each column in order. FillRow writes by these positions, so a column put in
// or taken out here has to move the indexes there too.
const char kColumns[] = " ,20; ,20; ,20;桌号,30;昵称,85;积分,50;级别,70;银两,50;社团,70;职务,70;赢,35;平,35;输,35;"
                        "胜率,50;逃跑率,50;掉线率,50;网速,50; 旁观对象,70;";
// The same with one more column at position 3, which pushes the table number and all after it one
// to the right; m_nShift carries that offset.
const char kColumnsWithBranch[] = " ,20; ,20; ,20;S,20;桌号,30;昵称,85;积分,50;级别,70;银两,50;社团,70;职务,70;赢,35;"
                                  "平,35;输,35;胜率,50;逃跑率,50;掉线率,50;网速,50; 旁观对象,70;";
const char kGradeTable[] = "Face\\Gradeicon.txt";

// The image list's icons, in the order of the images.
const UINT kIcons[] = {19021, 19022, 19028, 19031, 19030, 19029, 19020, 19217, 19256, 19036, 19271};

CString Number(long long value)
{
    CString s;
    s.Format("%lld", value);
    return s;
}

CString Percent(int value)
{
    CString s;
    s.Format("%d%c", value, '%');
    return s;
}

// A whole number (decimal, or hexadecimal with 0x), nothing else.
bool ParseMask(const char *text, DWORD &mask)
{
    if (!text || !*text)
        return false;
    char *end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    // strtoul takes a minus sign and wraps the value, so "-1" is refused by its first character.
    // The range check matters where unsigned long has 64 bits and a larger number would be cut by
    // the cast.
    if (*end || text[0] == '-' || value > 0xFFFFFFFFul)
        return false;
    mask = static_cast<DWORD>(value);
    return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CUserList, CZListCtrl)

BEGIN_MESSAGE_MAP(CUserList, CZListCtrl)
    ON_WM_CREATE()
    ON_MESSAGE(LVM_DELETEALLITEMS, OnDeleteAllItems)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDrawRows)
    ON_NOTIFY_REFLECT(NM_DBLCLK, OnRowDblClick)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRowRClick)
    ON_NOTIFY(HDN_ITEMCLICKA, 0, OnHeaderClick)
    ON_NOTIFY(HDN_ITEMCLICKW, 0, OnHeaderClick)
    ON_NOTIFY(HDN_ITEMDBLCLICKA, 0, OnHeaderDblClick)
    ON_NOTIFY(HDN_ITEMDBLCLICKW, 0, OnHeaderDblClick)
    ON_COMMAND(ID_COPY_NAME, OnCopyName)
    ON_COMMAND(ID_WATCH, OnWatch)
    ON_COMMAND(ID_PRIVATE_CHAT, OnPrivateChat)
    ON_COMMAND(ID_INVITE, OnInvite)
    ON_COMMAND(ID_ADD_FRIEND, OnAddFriend)
    ON_COMMAND_RANGE(ID_GM_KICK, ID_GM_END_GAME, OnGmCommand)
END_MESSAGE_MAP()

CUserList::CUserList(GameCreator *creator, UINT notifyMessage, const char *configPath, bool tableMode)
    : m_pCreator(creator), m_uNotify(notifyMessage), m_strConfig(configPath ? configPath : ""), m_bTableMode(tableMode)
{
    for (int i = 0; i < MAX_GRADES; ++i) {
        m_nGradeIcon[i] = -1;
        m_dwGradeMask[i] = 0;
    }
}

CUserList::~CUserList() = default;

// Null without a creator or before it has a client; the callers here test for that and go on
// without the client's facts.
Wirefold2::GameServerClient *CUserList::Client() const { return m_pCreator ? m_pCreator->m_pClient : nullptr; }

bool CUserList::IsMoneyGame() const
{
    const Wirefold2::GameServerClient *client = Client();
    return client && client->IsMoneyGame();
}

int CUserList::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CZListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The icons sit in columns 1 and 2, which a list view draws only with LVS_EX_SUBITEMIMAGES.
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
    LoadImages();
    const bool branch = g_pHallConfig && g_pHallConfig->DefaultSort == kBranchSite;
    // Must agree with the column text chosen on the next line, or FillRow would write values under
    // the wrong captions.
    m_nShift = branch ? 1 : 0;
    InsertColumns(branch ? kColumnsWithBranch : kColumns);
    if (GetHeaderCtrl() && GetHeaderCtrl()->GetItemCount() >= 2) {
        // Column 0 belongs to the item itself and shows nothing here, so it is given no width.
        SetColumnWidth(0, 0);
        SetColumnWidth(1, 18);
    }
    if (!m_menu.LoadMenu(IDM_USERLIST))
        Debug("CUserList: menu %d missing", IDM_USERLIST);
    if (GetHeaderCtrl())
        m_HeaderCtrl.SubclassWindow(GetHeaderCtrl()->m_hWnd);
    m_nSortColumn = INITIAL_SORT_COLUMN;
    m_bAscending = true;
    m_HeaderCtrl.SetSortImage(m_nSortColumn, m_bAscending);
    // The configuration names the level file in the row whose first cell is "level"; the server
    // type decides which columns of that file count. Without such a row the table stays unread and
    // the level column shows the table's fallback text.
    if (!m_level.IsInit() && !m_strConfig.IsEmpty()) {
        ZExcelTable config;
        if (config.Open(m_strConfig) == 0) {
            const int row = config.Find_Y(0, "level");
            const bool casino = m_pCreator && std::strcmp(m_pCreator->m_param.serverData.szType, "CasinoType") == 0;
            if (row >= 0)
                m_level.Init(config.GetData(1, row), casino);
        }
    }
    Sort();
    return 0;
}

void CUserList::LoadImages()
{
    const BOOL made = m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 4);
    ASSERT(made);
    if (!made)
        return;
    for (UINT id : kIcons) {
        HICON icon = ::LoadIcon(HallThisModule(), MAKEINTRESOURCE(id));
        if (!icon || m_images.Add(icon) < 0) {
            Debug("CUserList: icon %u missing", id);
            // An empty slot takes the missing icon's place, because images are used by index:
            // without it, losing the third icon would move the fourth from index 3 to 2 and all
            // later ones with it.
            m_images.SetImageCount(static_cast<UINT>(m_images.GetImageCount() + 1));
        }
    }
    // Comes after the fixed icons, so that the grade icons take the indexes behind them: with 11
    // fixed ones, the first grade icon added gets 11.
    LoadGrades();
    SetImageList(&m_images, LVSIL_SMALL);
}

void CUserList::LoadGrades()
{
    ZExcelTable table;
    if (table.Open(kGradeTable) != 0) {
        Debug("CUserList: %s missing", kGradeTable);
        return;
    }
    // The arrays hold 20 rows; further rows are not read. A row without its
    // three cells is no grade row.
    m_nGrades = 0;
    for (int row = 0; row < table.GetRowNums() && m_nGrades < MAX_GRADES; ++row) {
        if (table.GetColNums(row) < 3)
            continue;
        // The slot is taken before the row is checked. A row with a good mask but no usable icon
        // file therefore still matches in GradeImage, with image -1, and hides later rows from the
        // users it matches.
        const int i = m_nGrades++;
        DWORD mask = 0;
        if (!ParseMask(table.GetData(1, row), mask))
            continue;  // mask 0 and no icon: it matches everybody and shows nothing
        m_dwGradeMask[i] = mask;
        const char *file = table.GetData(2, row);
        if (!GameModuleFile::IsSafeRelativePath(file) || ::GetFileAttributes(file) == INVALID_FILE_ATTRIBUTES)
            continue;
        HICON icon = static_cast<HICON>(::LoadImage(nullptr, file, IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
        if (!icon)
            continue;
        // The image list keeps its own copy of the picture, so the loaded icon is destroyed right
        // after.
        m_nGradeIcon[i] = m_images.Add(icon);
        ::DestroyIcon(icon);
    }
}

// The first row whose mask bits are all in the rights wins, so the order of the file matters. With
// masks 0x6 and 0x2, rights 0x2 fail the first (0x2 & 0x6 is 0x2, not 0x6) and take the second,
// while rights 0x7 take the first. The result is -1 without a match or when the matching row has
// no icon.
int CUserList::GradeImage(DWORD rights) const
{
    for (int i = 0; i < m_nGrades; ++i)
        if ((rights & m_dwGradeMask[i]) == m_dwGradeMask[i])
            return m_nGradeIcon[i];
    return -1;
}

// Later tests overwrite earlier ones, so dropped outranks watching, and watching outranks playing,
// ready and seated. The last test lets the table speak for its players: somebody seated and ready
// at a table that plays is shown as playing, unless watching or dropped.
int CUserList::StatusImage(const GS_UserData &user, bool tablePlaying)
{
    int image = IMAGE_IDLE;
    if (user.wTableID != 0 && !user.IsPlaying())
        image = IMAGE_SEATED;
    if (user.IsReady())
        image = IMAGE_READY;
    if (user.IsPlaying())
        image = IMAGE_PLAYING;
    if (user.IsWatcher())
        image = IMAGE_WATCHING;
    if (user.IsDropped())
        image = IMAGE_DROPPED;
    if (tablePlaying && user.wTableID != 0 && user.bStation != 0 && !user.IsWatcher() && !user.IsDropped())
        image = IMAGE_PLAYING;
    return image;
}

// Returns a copy whose numbers can be used as indexes and whose names can be read as text. With
// 120 tables, table 130 becomes 0, meaning no table, and the seat then becomes 0 as well. While
// the number of tables is unknown (0), the table number is left as it came. Callers hold the
// client's user lock around the call when the record is the client's.
GS_UserData CUserList::Bounded(const GS_UserData &user) const
{
    GS_UserData u = user;
    const Wirefold2::GameServerClient *client = Client();
    const int tables = client ? client->GetRoomNums() : 0;
    if (tables > 0 && u.wTableID > tables)
        u.wTableID = 0;
    if (u.wTableID == 0 || u.bStation > Wirefold2::GS_GAMEROOM_MAXUSERS)
        u.bStation = 0;
    u.bFriendCount = u.bFriendCount > Wirefold2::kMaxFriends ? Wirefold2::kMaxFriends : u.bFriendCount;
    u.bBlackCount = u.bBlackCount > Wirefold2::kMaxBlacklist ? Wirefold2::kMaxBlacklist : u.bBlackCount;
    // The names are ended by force, since a field filled to its last byte would otherwise be read
    // past its end.
    u.szNickName[sizeof u.szNickName - 1] = '\0';
    u.szClubName[sizeof u.szClubName - 1] = '\0';
    u.szClubPost[sizeof u.szClubPost - 1] = '\0';
    return u;
}

// A watcher's bStation is the seat being watched, counted from 1, hence the - 1 into pUser. The
// text is empty for anybody not watching, for a table that does not play and for an empty seat.
// The name is copied into the CString before the room lock is released, as the seat may change
// afterwards.
CString CUserList::WatchedName(const GS_UserData &user) const
{
    Wirefold2::GameServerClient *client = Client();
    if (!client || !user.IsWatcher() || user.wTableID == 0 || user.bStation == 0)
        return CString();
    client->LockRoomData();
    CString name;
    const Wirefold2::GSC_RoomData *table = client->GetRoomData(user.wTableID);
    if (table && table->bPlaying && table->pUser[user.bStation - 1])
        name = table->pUser[user.bStation - 1]->szNickName;
    client->UnlockRoomData();
    return name;
}

// Refills the list with my row first and then the users that `keep` accepts. The user lock is held
// throughout, and SetMyUserData and StoreUser take it again inside, so it must allow nesting on
// one thread. FillRow takes the room lock while this one is held: code needing both must take the
// user lock first, or two threads could block each other.
void CUserList::FillMeFirst(Wirefold2::GameServerClient &client,
                            const std::function<bool(const Wirefold2::GS_UserData &user)> &keep)
{
    DeleteAllItems();
    client.LockUserList();
    Wirefold2::GS_UserData *me = client.GetMyUserData();
    SetMyUserData(me);
    AddUser(me);
    int pos = 0;
    // Position 0 both starts the walk and marks its end, which is why the test stands after the
    // body. My own record is skipped by address and by ID, as it already has its row.
    do {
        const Wirefold2::GS_UserData *user = client.GetUser(&pos);
        if (user && user != me && user->dwUserID != me->dwUserID && keep(*user))
            AddUser(user);
    } while (pos != 0);
    client.UnlockUserList();
}

void CUserList::SetMyUserData(const GS_UserData *me)
{
    // With null the old m_me stays in place, so readers must ask m_bHaveMe before they use it.
    m_bHaveMe = me != nullptr;
    if (!me)
        return;
    Wirefold2::GameServerClient *client = Client();
    if (client)
        client->LockUserList();
    m_me = Bounded(*me);
    if (client)
        client->UnlockUserList();
}

void CUserList::FillRow(int row, const GS_UserData &u, FillMode mode)
{
    const bool appended = mode == FILL_APPENDED;
    bool tablePlaying = false;
    // The table is asked only for FILL_ADDED; in the other modes the status icon rests on the
    // user's own flags alone.
    if (Wirefold2::GameServerClient *client = Client(); client && u.wTableID != 0 && mode == FILL_ADDED) {
        client->LockRoomData();
        const Wirefold2::GSC_RoomData *table = client->GetRoomData(u.wTableID);
        tablePlaying = table && table->bPlaying;
        client->UnlockRoomData();
    }
    int grade = GradeImage(u.dwRights);
    // The friend icon is a fallback: a grade icon, where there is one, takes its place.
    if (grade < 0 && m_bHaveMe && UserRelation(m_me, u.dwUserID) == USER_RELATION_FRIEND)
        grade = IMAGE_FRIEND;
    SetItem(row, 1, LVIF_IMAGE, nullptr, grade, 0, 0, 0);
    SetItem(row, 2, LVIF_IMAGE, nullptr, StatusImage(u, tablePlaying), 0, 0, 0);
    const int k = m_nShift;
    if (k)
        SetItemText(row, 3, Number(u.wBranch));
    SetItemText(row, 3 + k, u.wTableID ? Number(u.wTableID) : CString());
    SetItemText(row, 4 + k, u.szNickName);
    SetItemText(row, 5 + k, Number(u.lScore));
    SetItemText(row, 6 + k, m_level.GetUserLevel(u.lScore));
    // In a money game the score is the money, so this column repeats it.
    SetItemText(row, 7 + k, Number(IsMoneyGame() ? u.lScore : u.lSilver));
    SetItemText(row, 8 + k, u.szClubName);
    SetItemText(row, 9 + k, u.szClubPost);
    SetItemText(row, 10 + k, Number(u.dwWin));
    SetItemText(row, 11 + k, Number(appended ? UserDraws(u) : u.dwDraw));
    SetItemText(row, 12 + k, Number(u.dwLoss));
    SetItemText(row, 13 + k, Percent(appended ? UserGamesWinRate(u) : UserWinRate(u)));
    SetItemText(row, 14 + k, Percent(u.bEscapeRate));
    SetItemText(row, 15 + k, Percent(u.bDropRate));
    SetItemText(row, 16 + k, Number(u.wNetSpeed));
    // A refresh leaves the watched name as it was and so spares the room lock.
    if (mode != FILL_REFRESHED)
        SetItemText(row, 17 + k, WatchedName(u));
}

int CUserList::AppendRow(const GS_UserData &u, FillMode mode)
{
    // The user ID as item data ties the row to its copy: FindRow searches for it and RowUser reads
    // it back. The row goes to the end, and the list is not sorted again here.
    const int row = InsertItem(LVIF_IMAGE | LVIF_PARAM, GetItemCount(), "", 0, 0, -1, static_cast<LPARAM>(u.dwUserID));
    if (row < 0)
        return row;
    FillRow(row, u, mode);
    return row;
}

void CUserList::AddUser(const GS_UserData *user) { StoreUser(user, FILL_ADDED, FILL_ADDED); }

// A change for a user not yet listed adds the row, with draws and win rate computed the
// FILL_APPENDED way; a listed user is refreshed in place.
void CUserList::ChgUser(const GS_UserData *user) { StoreUser(user, FILL_REFRESHED, FILL_APPENDED); }

// The record may be the client's, so it is copied under the lock, and everything after works on
// the copy with the lock released here. `listed` is the fill mode for a user who has a row,
// `added` for one who has none.
void CUserList::StoreUser(const GS_UserData *user, FillMode listed, FillMode added)
{
    if (!user)
        return;
    Wirefold2::GameServerClient *client = Client();
    if (client)
        client->LockUserList();
    const GS_UserData u = Bounded(*user);
    if (client)
        client->UnlockUserList();
    if (IsMine(u.dwUserID))
        m_me = u;
    // Only a user with a copy has a row: the others need no search.
    const bool known = m_users.count(u.dwUserID) != 0;
    m_users[u.dwUserID] = u;
    const int row = known ? FindRow(u.dwUserID) : -1;
    // The row is also missing when an earlier insertion failed after the copy was stored; such a
    // user is appended now.
    if (row >= 0)
        FillRow(row, u, listed);
    else
        AppendRow(u, added);
}

// Catches the message itself, so the copies are dropped whoever empties the list; Default then
// lets the control delete its rows.
LRESULT CUserList::OnDeleteAllItems(WPARAM, LPARAM)
{
    m_users.clear();
    return Default();
}

void CUserList::DelUser(DWORD userId)
{
    const int row = FindRow(userId);
    if (row < 0)
        return;
    DeleteItem(row);
    m_users.erase(userId);
}

int CUserList::FindRow(DWORD userId) const
{
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = static_cast<LPARAM>(userId);
    return FindItem(&find);
}

// The pointer leads into m_users and is good until that entry is erased. Null for a row out of
// range, which covers the -1 of an empty selection, and for an ID without a copy.
const GS_UserData *CUserList::RowUser(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    const auto it = m_users.find(static_cast<DWORD>(GetItemData(row)));
    return it == m_users.end() ? nullptr : &it->second;
}

// The control hands the comparison two items' data, here user IDs, so this list goes along as the
// third argument to give access to the copies and the sort state.
void CUserList::Sort() { SortItems(IsMoneyGame() ? CompareMoney : CompareNormal, reinterpret_cast<DWORD_PTR>(this)); }

void CUserList::OnCustomDrawRows(NMHDR *pNMHDR, LRESULT *pResult)
{
    NMLVCUSTOMDRAW *cd = CellToDraw(pNMHDR, pResult);
    if (!cd)
        return;
    const int row = static_cast<int>(cd->nmcd.dwItemSpec);
    const bool selected = GetItemState(row, LVIS_SELECTED) != 0;
    const GS_UserData *u = RowUser(row);
    const int relation = u && m_bHaveMe ? UserRelation(m_me, u->dwUserID) : USER_RELATION_NONE;
    cd->clrText = RGB(255, 255, 255);
    // The first match decides: row 0, selection, the red right, then the relation. A friend with
    // GSR_RED is thus drawn in red on light blue, and a selected row looks the same whoever is in
    // it.
    if (row == 0)
        cd->clrTextBk = selected ? RGB(165, 211, 122) : RGB(165, 211, 182);
    else if (selected)
        cd->clrTextBk = RGB(49, 105, 198);
    else if (u && (u->dwRights & Wirefold2::GSR_RED)) {
        cd->clrText = RGB(255, 0, 0);
        cd->clrTextBk = RGB(165, 211, 222);
    } else if (relation == USER_RELATION_FRIEND) {
        cd->clrText = RGB(0, 0, 0);
        cd->clrTextBk = RGB(255, 255, 255);
    } else if (relation == USER_RELATION_UNWELCOME) {
        cd->clrText = RGB(0, 0, 0);
        cd->clrTextBk = RGB(188, 159, 0);
    } else
        cd->clrTextBk = RGB(107, 142, 198);
}

void CUserList::OnHeaderClick(NMHDR *pNMHDR, LRESULT *pResult)
{
    *pResult = 0;
    const auto *h = reinterpret_cast<const NMHEADER *>(pNMHDR);
    // The direction turns with each click, also when the column changes: from column 5 ascending,
    // a click on column 6 sorts that one descending.
    m_bAscending = !m_bAscending;
    m_nSortColumn = h->iItem;
    m_HeaderCtrl.SetSortImage(m_nSortColumn, m_bAscending);
    Sort();
}

void CUserList::OnHeaderDblClick(NMHDR *pNMHDR, LRESULT *pResult)
{
    *pResult = 0;
    m_nSortColumn = reinterpret_cast<const NMHEADER *>(pNMHDR)->iItem;
    // On the branch site a double click on column 4 asks the hall's right
    // frame for its per-branch user count.
    if (m_bTableMode || m_nSortColumn != 4 || !g_pHallConfig || g_pHallConfig->DefaultSort != kBranchSite)
        return;
    // The parent may be another kind of window; the cast then gives null and nothing happens.
    if (auto *frame = dynamic_cast<CWndRightFrame *>(GetParent()))
        frame->CalUserNums();
}

void CUserList::OnRowDblClick(NMHDR *, LRESULT *pResult)
{
    *pResult = 0;
    const GS_UserData *u = RowUser(GetNextItem(-1, LVNI_SELECTED));
    if (!u)
        return;
    const DWORD id = u->dwUserID;
    Wirefold2::GameServerClient *client = Client();
    // The client's record: it stays valid for the client's life, while the
    // row's copy goes with the row.
    const GS_UserData *record = client ? client->FindUser(id) : nullptr;
    if (CWnd *owner = GetParent()) {
        // Posted, not sent, so both are handled after this returns, the record before the ID. The
        // record is null without a client or when the client does not find the ID, so the receiver
        // has to test it.
        owner->PostMessage(m_uNotify, 1, reinterpret_cast<LPARAM>(record));
        // Seam: in hall mode the hall's grid highlights (table, seat) and
        // scrolls to it (ShowFind); the right frame's chat input is
        // addressed to the nickname (SetDstUser).
        owner->PostMessage(m_uNotify, 100, static_cast<LPARAM>(id));
    }
}
