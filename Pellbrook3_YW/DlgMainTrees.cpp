// The game and service trees of the main hall window, built from the main
// server's server tree, with the local game table, the game icons and the
// game-name map.
//
// Tree items never hold pointers into the client's server tree: an item's
// data is the node id tagged with kNodeTag (0 for items without a node), and
// every reader looks the node up again under the list's lock (GetItemNode),
// so items stay harmless when the client or its tree is released and built
// anew.
#include "DlgMain.h"

#include "GameModuleFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "Linkhaven25/MainServerClient.h"
#include "Ostrel/Debug.h"
#include "platform/Dbcs.h"
#include "platform/ModuleExports.h"
#include "platform/PathMap.h"
#include "win32/File.h"
#include "win32/Icon.h"

using Wirefold2::ServerData;

namespace {

// The fixed images of the tree image list.
enum : int {
    IMAGE_ROOT = 0,        // icon 19219
    IMAGE_UNDER_ROOT = 1,  // icon 19253
    IMAGE_DEFAULT = 2,     // icon 19035, also: game not installed
    IMAGE_SERVICE = 3,     // icon 19036
    IMAGE_SERVER = 4,      // icon 19220
    IMAGE_CASINO = 5,      // icon 19004
};
constexpr UINT kFixedIcons[] = {19219, 19253, 19035, 19036, 19220, 19004};
constexpr UINT kOffLineIcons[] = {19219, 19035, 19003, 19004, 19005};

constexpr WORD kServicePageId = 1024;
constexpr WORD kFirstGameId = 6;
constexpr WORD kLastGameId = 500;
constexpr WORD kSiteRootDir = 1;
constexpr WORD kFeaturedDir = 12;
constexpr WORD kRootNodeId = 1;  // parent id of the nodes directly under the site root
constexpr const char *kCasinoKind = "CasinoType";
constexpr const char *kFeaturedName = "特色游戏";
constexpr const char *kOffLineName = "单机版";
constexpr int kExpandedGameItems = 8;
constexpr int kExpandedServiceItems = 4;
constexpr int kFeaturedCopySubtrees = 5;
constexpr int kFeaturedCopyTexts = 3;

// Item data: the node id with this bit set; 0 for an item without a node.
constexpr DWORD_PTR kNodeTag = 0x10000;

// Commands of the game tree's menu (menu 19007, sub-menu 5).
constexpr UINT kMenuTree = 19007;
constexpr int kTreeSubMenu = 5;
constexpr UINT kCmdComeIn = 32844;
constexpr UINT kCmdDownload = 32845;
constexpr UINT kCmdShousuo = 32846;

// A text field of a node, read within its array.
template <std::size_t N>
CString FieldText(const char (&field)[N])
{
    return CString(field, static_cast<int>(strnlen(field, N)));
}

bool IsSiteRoot(const ServerData &n) { return n.IsDir() && n.GetParentID() == 0 && n.GetDirID() == kSiteRootDir; }

bool IsServicePage(const ServerData &n)
{
    return n.GetNameID() == kServicePageId && n.bPage != 0 && FieldText(n.szName).Find(kOffLineName) < 0;
}

bool IsGameId(WORD id) { return id >= kFirstGameId && id <= kLastGameId; }
bool IsGame(const ServerData &n) { return IsGameId(n.GetNameID()) && n.GetPort() == 0; }
bool IsGameServer(const ServerData &n) { return IsGameId(n.GetNameID()) && n.GetPort() != 0; }

// Games above 500 and their servers stay out of the tree and the table;
// service ids (1024) are not games.
bool IsLeftOut(const ServerData &n) { return n.GetNameID() > kLastGameId && n.GetNameID() != kServicePageId; }

DWORD_PTR NodeData(const ServerData &n) { return kNodeTag | n.GetID(); }

// A server's folder text may only name a folder under the program folder:
// relative, one or more safe components ("chess", "games\chess"), no drive,
// no "..", no empty component.
bool IsSafeFolder(const CString &folder) { return GameModuleFile::IsSafeRelativePath(folder.View()); }

bool FileExists(const CString &path) { return !path.IsEmpty() && ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// The tree image list with the given icons of this library, in order; an
// icon that cannot be loaded leaves a blank image, so the numbers hold.
template <std::size_t N>
std::unique_ptr<CImageList> NewTreeImages(const UINT (&icons)[N])
{
    auto images = std::make_unique<CImageList>();
    images->Create(16, 16, ILC_COLOR24 | ILC_MASK, 32, 32);
    for (UINT id : icons) {
        HICON icon = ::LoadIcon(HallThisModule(), MAKEINTRESOURCE(id));
        if (!icon || images->Add(icon) < 0) {
            Debug("CDlgMain::ResetImageList() icon %u missing", id);
            images->SetImageCount(static_cast<UINT>(images->GetImageCount() + 1));
        }
    }
    return images;
}

void UseTreeImages(std::unique_ptr<CImageList> &current, std::unique_ptr<CImageList> fresh, CTreeCtrl &game,
                   CTreeCtrl &service)
{
    game.SetImageList(fresh.get(), TVSIL_NORMAL);
    service.SetImageList(fresh.get(), TVSIL_NORMAL);
    current = std::move(fresh);
}

// Holds the client's server-tree lock for a scope (nothing without a client).
class TreeLock {
public:
    explicit TreeLock(Wirefold2::MainServerClient *client) : m_list(client ? client->GetList() : nullptr)
    {
        if (m_list)
            m_list->Lock();
    }
    ~TreeLock()
    {
        if (m_list)
            m_list->Unlock();
    }
    TreeLock(const TreeLock &) = delete;
    TreeLock &operator=(const TreeLock &) = delete;
    Wirefold2::ServerDataList *List() const { return m_list; }

private:
    Wirefold2::ServerDataList *m_list;
};

// Every item of the subtree under `item` (itself included) whose data is `data`.
void CollectItems(const CTreeCtrl &tree, HTREEITEM item, DWORD_PTR data, std::vector<HTREEITEM> &out)
{
    if (tree.GetItemData(item) == data)
        out.push_back(item);
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        CollectItems(tree, child, data, out);
}

HTREEITEM FindItem(const CTreeCtrl &tree, HTREEITEM item, DWORD_PTR data)
{
    for (; item; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemData(item) == data)
            return item;
        if (HTREEITEM found = FindItem(tree, tree.GetChildItem(item), data))
            return found;
    }
    return nullptr;
}

// The item inserted for node `nodeId` among items[begin, end) (their nodes
// beside them), else `otherwise`.
HTREEITEM InsertedItemOf(const std::vector<HTREEITEM> &items, const std::vector<WORD> &nodes, std::size_t begin,
                         std::size_t end, WORD nodeId, HTREEITEM otherwise)
{
    for (std::size_t i = begin; i < end; ++i)
        if (nodes[i] == nodeId)
            return items[i];
    return otherwise;
}

HTREEITEM InsertNodeItem(CTreeCtrl &tree, const CString &text, int image, DWORD_PTR data, HTREEITEM parent,
                         HTREEITEM after)
{
    return tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, image, image, 0, 0,
                           static_cast<LPARAM>(data), parent, after);
}

// The folder text of a game or game server when it may become a path, else
// empty; the first refused one of a build is logged.
CString GameFolder(const ServerData &n, bool &refusalLogged)
{
    if (!IsGame(n) && !IsGameServer(n))
        return CString();
    const CString folder = FieldText(n.szFolder);
    if (IsSafeFolder(folder))
        return folder;
    if (!folder.IsEmpty() && !refusalLogged) {
        Debug("CDlgMain::UpdateGameList() 游戏目录不安全：%s", folder.GetString());
        refusalLogged = true;
    }
    return CString();
}

// The game icon of a game's configuration table into the list: its image,
// or -1 when there is none.
int AddGameIcon(CImageList &images, const char *iconPath)
{
    if (!iconPath[0] || !FileExists(iconPath))
        return -1;
    HICON icon = static_cast<HICON>(::LoadImage(nullptr, iconPath, IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    if (!icon)
        return -1;
    const int added = images.Add(icon);
    ::DestroyIcon(icon);
    return added;
}

HTREEITEM ItemUnderCursor(const CTreeCtrl &tree)
{
    POINT pt{};
    if (!tree.GetSafeHwnd() || !::GetCursorPos(&pt))
        return nullptr;
    tree.ScreenToClient(&pt);
    return tree.HitTest(CPoint(pt.x, pt.y));
}

// The tree panel for the window's client size.
void LayOutTrees(CDlgMain &dlg)
{
    const CSize client = dlg.GetClientSize();
    dlg.ChangeSize_GameList(client.cx, client.cy);
}

}  // namespace

// ---- building ------------------------------------------------------------------

void CDlgMain::InitGameList()
{
    const DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
    m_treeGame.ModifyStyle(0, style);
    m_treeService.ModifyStyle(0, style);
    m_treeGame.SetBkColor(RGB(255, 255, 255));
    LayOutTrees(*this);
    std::memset(m_iconPaths, 0, sizeof m_iconPaths);
}

void CDlgMain::InitOffLineGameList()
{
    m_treeGame.ShowWindow(SW_HIDE);
    UseTreeImages(m_pImageList, NewTreeImages(kOffLineIcons), m_treeGame, m_treeService);
    m_treeGame.DeleteAllItems();
    HTREEITEM root = m_treeGame.InsertItem(m_pHallConfig ? m_pHallConfig->HALL_ROOT_NAME : "", IMAGE_ROOT, IMAGE_ROOT);
    HTREEITEM offLine = m_treeGame.InsertItem(kOffLineName, root);
    m_treeGame.Expand(root, TVE_EXPAND);
    m_treeGame.Expand(offLine, TVE_EXPAND);
    LayOutTrees(*this);
}

void CDlgMain::ResetImageList() { UseTreeImages(m_pImageList, NewTreeImages(kFixedIcons), m_treeGame, m_treeService); }

void CDlgMain::UpdateGameList()
{
    for (LocalGameEntry &entry : m_localGames)
        entry = LocalGameEntry{};
    m_nLocalGames = 0;
    m_treeGame.MoveWindow(0, 0, 0, 0);
    ResetImageList();
    m_treeGame.DeleteAllItems();

    std::vector<HTREEITEM> items;
    {
        TreeLock lock(GetTreeClient());
        Wirefold2::ServerDataList *list = lock.List();
        const int nodes = list ? list->GetCount() : 0;
        // Item 0 is the root; the others follow the server list, with the
        // node id of each beside it for the parent look-up.
        items.assign(static_cast<std::size_t>(nodes) + 1, nullptr);
        std::vector<WORD> itemNodes(items.size(), 0);

        int pos = 0;
        while (ServerData *n = list ? list->GetServerData(&pos) : nullptr) {
            if (IsSiteRoot(*n))
                items[0] = m_treeGame.InsertItem(FieldText(n->szName), IMAGE_ROOT, IMAGE_ROOT);
        }
        HTREEITEM root = items[0] ? items[0] : TVI_ROOT;

        std::map<int, int> gameImages;  // game id -> image loaded in this build
        HTREEITEM featuredParent = nullptr;
        HTREEITEM featuredGames[HallConfig::MAX_LOCALGAME] = {};
        bool refusalLogged = false;
        std::size_t count = 1;
        pos = 0;
        while (ServerData *n = list ? list->GetServerData(&pos) : nullptr) {
            if (n->GetDirID() == kSiteRootDir || IsServicePage(*n) || IsLeftOut(*n))
                continue;
            const WORD id = n->GetNameID();
            const HTREEITEM parent = n->GetParentID() == kRootNodeId
                                         ? root
                                         : InsertedItemOf(items, itemNodes, 1, count, n->GetParentID(), root);

            const CString folder = GameFolder(*n, refusalLogged);
            int image = IMAGE_DEFAULT;
            bool notInstalled = false;
            if (IsGame(*n)) {
                if (m_nLocalGames < MAX_LOCALGAMES) {
                    LocalGameEntry &entry = m_localGames[m_nLocalGames++];
                    entry.name = FieldText(n->szName);
                    entry.nameId = id;
                    if (!folder.IsEmpty())
                        entry.configPath = folder + "\\config.txt";
                }
                const auto made = gameImages.find(id);
                const int added = made != gameImages.end() ? made->second : AddGameIcon(*m_pImageList, GetIconPath(id));
                if (added >= 0) {
                    image = added;
                    gameImages[id] = added;
                } else {
                    notInstalled = true;
                }
            } else if (IsGameServer(*n)) {
                for (int i = 0; i < m_nLocalGames; ++i) {
                    LocalGameEntry &entry = m_localGames[i];
                    if (entry.nameId == id) {
                        entry.configPath = folder.IsEmpty() ? CString() : folder + "\\config.txt";
                        entry.playingPath = folder.IsEmpty() ? CString() : folder + "\\playing.orq";
                        break;
                    }
                }
                image = FieldText(n->szKind) == kCasinoKind ? IMAGE_CASINO : IMAGE_SERVER;
            }

            CString text = FieldText(n->szName);
            if (!n->IsDir() && id != kServicePageId)
                text += "(" + GetUserDescribe(n->GetUsers(), n->GetMaxUsers()) + ")";
            else if (n->IsDir() && notInstalled)
                text += "(未安装)";
            if (text.Find(kFeaturedName) >= 0)
                text = m_pHallConfig ? m_pHallConfig->LocalGamenodename : "";

            int shown = image;
            if (id == kServicePageId && n->bPage != 0)
                shown = IMAGE_SERVICE;
            else if (n->GetParentID() == kRootNodeId)
                shown = IMAGE_UNDER_ROOT;

            const DWORD_PTR data = NodeData(*n);
            HTREEITEM item = InsertNodeItem(m_treeGame, text, shown, data, parent, TVI_LAST);
            items[count] = item;
            itemNodes[count] = n->GetID();
            ++count;

            // The featured folder gets copies of the featured games (the
            // nodes after it in the list) and of their servers.
            if (n->GetDirID() == kFeaturedDir) {
                featuredParent = item;
            } else if (featuredParent) {
                const int k = GetLocalGameID(n);
                if (k >= 0 && IsGameServer(*n)) {
                    if (featuredGames[k])
                        InsertNodeItem(m_treeGame, text, shown, data, featuredGames[k], TVI_LAST);
                } else if (k >= 0 && n->GetDirID() != 0 && n->GetPort() == 0) {
                    featuredGames[k] = InsertNodeItem(m_treeGame, text, shown, data, featuredParent,
                                                      k == 0 ? TVI_FIRST : TVI_LAST);
                }
            }
        }
        items.resize(count);
    }

    InitGameNameList();
    for (std::size_t i = 0; i < items.size() && i < static_cast<std::size_t>(kExpandedGameItems); ++i) {
        if (items[i])
            m_treeGame.Expand(items[i], TVE_EXPAND);
    }
    LayOutTrees(*this);
    UpdateGameServerUsers();
}

void CDlgMain::UpdateServiceList()
{
    ResetImageList();
    m_treeService.DeleteAllItems();
    TreeLock lock(GetTreeClient());
    Wirefold2::ServerDataList *list = lock.List();
    if (!list)
        return;
    const CString rootName = CString(m_pHallConfig ? m_pHallConfig->HALL_ROOT_NAME : "") + "服务列表";
    HTREEITEM root = TVI_ROOT;
    std::vector<HTREEITEM> items;
    std::vector<WORD> itemNodes;
    int pos = 0;
    while (ServerData *n = list->GetServerData(&pos)) {
        if (IsSiteRoot(*n)) {
            root = m_treeService.InsertItem(rootName, IMAGE_ROOT, IMAGE_ROOT);
            items.push_back(root);
            itemNodes.push_back(0);
            continue;
        }
        if (!IsServicePage(*n))
            continue;
        const HTREEITEM parent = n->GetParentID() == kRootNodeId
                                     ? root
                                     : InsertedItemOf(items, itemNodes, 0, items.size(), n->GetParentID(), root);
        items.push_back(
            InsertNodeItem(m_treeService, FieldText(n->szName), IMAGE_SERVICE, NodeData(*n), parent, TVI_LAST));
        itemNodes.push_back(n->GetID());
    }
    for (std::size_t i = 0; i < items.size() && i < static_cast<std::size_t>(kExpandedServiceItems); ++i)
        m_treeService.Expand(items[i], TVE_EXPAND);
}

void CDlgMain::UpdateGameServerUsers()
{
    {
        TreeLock lock(GetTreeClient());
        Wirefold2::ServerDataList *list = lock.List();
        int pos = 0;
        while (ServerData *n = list ? list->GetServerData(&pos) : nullptr) {
            HTREEITEM item = FindGameTreeItem(TVI_ROOT, n);
            if (!item)
                continue;
            const WORD id = n->GetNameID();
            const CString name = FieldText(n->szName);
            CString text = name;
            if (id == 0) {
                const int bracket = name.Find(']');
                if (bracket > 0)
                    text = name.Mid(bracket + 1);
            } else if (id != kServicePageId && n->GetPort() != 0) {
                text += "(" + GetUserDescribe(n->GetUsers(), n->GetMaxUsers()) + ")";
            } else if (IsGame(*n)) {
                // A game that is not installed keeps saying so.
                int image = 0;
                int selected = 0;
                if (m_treeGame.GetItemImage(item, image, selected) && image == IMAGE_DEFAULT)
                    text += "(未安装)";
            }
            if (text.Find(kFeaturedName) >= 0)
                text = m_pHallConfig ? m_pHallConfig->LocalGamenodename : "";
            m_treeGame.SetItemText(item, text);

            // The featured copies live in the root's later subtrees.
            std::vector<HTREEITEM> copies;
            HTREEITEM first = m_treeGame.GetChildItem(m_treeGame.GetRootItem());
            HTREEITEM sub = first ? m_treeGame.GetNextSiblingItem(first) : nullptr;
            for (int s = 0; sub && s < kFeaturedCopySubtrees; ++s, sub = m_treeGame.GetNextSiblingItem(sub))
                CollectItems(m_treeGame, sub, NodeData(*n), copies);
            int labelled = 0;
            for (HTREEITEM copy : copies) {
                if (copy == item)
                    continue;
                if (labelled++ == kFeaturedCopyTexts)
                    break;
                m_treeGame.SetItemText(copy, text);
            }
        }
    }
    if (HTREEITEM root = m_treeGame.GetRootItem())
        m_treeGame.SetItemText(root, m_pHallConfig ? m_pHallConfig->HALL_ROOT_NAME : "");
}

void CDlgMain::ShowIcon()
{
    std::memset(m_iconPaths, 0, sizeof m_iconPaths);
    for (int i = 0; i < m_nLocalGames; ++i) {
        const LocalGameEntry &entry = m_localGames[i];
        if (entry.nameId < ICON_FIRST_ID || entry.nameId >= ICON_FIRST_ID + ICON_COUNT || entry.configPath.IsEmpty())
            continue;
        ZExcelTable config;
        if (config.Open(entry.configPath) != 0)
            continue;
        const int row = config.Find_Y(0, "icon");
        if (row >= 0)
            platform::CopyCut(m_iconPaths[entry.nameId - ICON_FIRST_ID], ICON_PATH, config.GetData(1, row));
    }
    UpdateGameList();
}

// ---- the local game table and the name map ------------------------------------

void CDlgMain::InitGameNameList()
{
    m_mapGameName.clear();
    for (int i = 0; i < m_nLocalGames; ++i)
        m_mapGameName.emplace(m_localGames[i].nameId, m_localGames[i].name);
}

CString CDlgMain::GetGameName(int nameId)
{
    if (nameId >= 300)
        return CString(" ");
    const auto it = m_mapGameName.find(nameId);
    return it == m_mapGameName.end() ? CString() : it->second;
}

int CDlgMain::GetLocalGameID(const ServerData *node, bool)
{
    if (!node || !m_pHallConfig)
        return -1;
    const int count = std::min<int>(m_pHallConfig->LocalGameCount, HallConfig::MAX_LOCALGAME);
    for (int k = 0; k < count; ++k) {
        const char *item = m_pHallConfig->LocalGame[k].item;
        char *end = nullptr;
        const long value = std::strtol(item, &end, 10);
        if (end != item && *end == '\0' && value == node->GetNameID())
            return k;
    }
    return -1;
}

bool CDlgMain::HasThisGame(WORD nameId)
{
    for (int i = 0; i < m_nLocalGames; ++i) {
        const LocalGameEntry &entry = m_localGames[i];
        if (entry.nameId == nameId && FileExists(entry.configPath) && FileExists(entry.playingPath))
            return true;
    }
    return false;
}

const char *CDlgMain::GetIconPath(int nameId) const
{
    if (nameId < ICON_FIRST_ID || nameId >= ICON_FIRST_ID + ICON_COUNT)
        return "";
    return m_iconPaths[nameId - ICON_FIRST_ID];
}

CString CDlgMain::GetUserDescribe(DWORD users, DWORD maxUsers)
{
    const unsigned long long nine = static_cast<unsigned long long>(maxUsers) * 9 / 10;
    return CString(users > nine ? "满座" : "有座");
}

// ---- items and nodes ---------------------------------------------------------------

HTREEITEM CDlgMain::FindGameTreeItem(HTREEITEM from, const ServerData *node)
{
    if (!node || !from)
        return nullptr;
    const HTREEITEM start = from == TVI_ROOT ? m_treeGame.GetRootItem() : from;
    return FindItem(m_treeGame, start, NodeData(*node));
}

ServerData *CDlgMain::GetItemNode(const CTreeCtrl &tree, HTREEITEM item)
{
    Wirefold2::MainServerClient *client = GetTreeClient();
    if (!item || !client)
        return nullptr;
    const DWORD_PTR data = tree.GetItemData(item);
    if (!(data & kNodeTag))
        return nullptr;
    return client->GetList()->GetNode(static_cast<WORD>(data & 0xFFFF));
}

// ---- web navigation ------------------------------------------------------------

void CDlgMain::NavigateWeb(const CString &url, bool compare)
{
    if (url.IsEmpty() || (compare && url == m_strLastWebUrl))
        return;
    m_strLastWebUrl = url;
    m_web.Navigate(url);
}

// A selection that arrives without an old item (the tree picking an item by
// itself, as after a rebuild) for the page the pane shows is not loaded
// again, and the memory is cleared so that the next choice of it loads it.
void CDlgMain::NavigateFromTree(const CString &url, bool compare, bool withoutOldItem)
{
    if (withoutOldItem && url == m_strLastWebUrl) {
        m_strLastWebUrl.Empty();
        return;
    }
    NavigateWeb(url, compare);
}

bool CDlgMain::GetGameTreePage(HTREEITEM item, CString &url)
{
    if (!m_pHallConfig)
        return false;
    const HallConfig &config = *m_pHallConfig;
    TreeLock lock(GetTreeClient());
    const ServerData *n = GetItemNode(m_treeGame, item);
    if (!n) {
        url = config.GetPageUrl(config.URL_INDEX, 0, "");
        return true;
    }
    const WORD id = n->GetNameID();
    if (!n->IsDir()) {
        if (id < kFirstGameId || id > kServicePageId || n->GetPort() == 0)
            return false;
    } else if (n->IsUrl() || id == 0) {
        return false;
    }
    if (id == kServicePageId) {
        url = config.GetPageUrl(config.URL_INDEX, 0, "");
    } else {
        url = config.GetPageUrl(config.URL_RULE, 0, "");
        url.AppendFormat("&nameid=%d", id);
    }
    return true;
}

bool CDlgMain::GetServiceTreePage(HTREEITEM item, bool click, CString &url, bool &compare)
{
    compare = true;
    if (!m_pHallConfig)
        return false;
    const HallConfig &config = *m_pHallConfig;
    TreeLock lock(GetTreeClient());
    const ServerData *n = GetItemNode(m_treeService, item);
    if (!n) {
        url = config.GetPageUrl(config.URL_INDEX, 0, "");
        compare = false;
        return true;
    }
    if (!n->IsDir())
        return false;
    if (n->IsUrl()) {
        if (click)
            return false;
        char key[33] = {};
        Encode(key, m_UserData.password);
        url = config.GetPageUrl(n->bPage, GetTreeClient()->GetUserID(), key);
        return true;
    }
    // The tree holds service pages only, so a folder here is a page (1024).
    if (n->GetNameID() != kServicePageId)
        return false;
    url = config.GetPageUrl(config.URL_INDEX, 0, "");
    return true;
}

// ---- notifications and the tree menu ---------------------------------------------

HTREEITEM CDlgMain::SelectItemUnderCursor(CTreeCtrl &tree)
{
    HTREEITEM item = ItemUnderCursor(tree);
    if (item)
        tree.SelectItem(item);
    return item;
}

void CDlgMain::OnNMClickTreeGame(NMHDR *, LRESULT *pResult)
{
    SelectItemUnderCursor(m_treeGame);
    *pResult = 0;
}

void CDlgMain::OnNMRClickTreeGame(NMHDR *, LRESULT *pResult)
{
    *pResult = 0;
    HTREEITEM item = SelectItemUnderCursor(m_treeGame);
    if (!item)
        return;
    CMenu menu;
    if (!menu.LoadMenu(kMenuTree))
        return;
    CMenu *popup = menu.GetSubMenu(kTreeSubMenu);
    if (!popup)
        return;
    {
        TreeLock lock(GetTreeClient());
        const ServerData *n = GetItemNode(m_treeGame, item);
        std::vector<UINT> removed;
        if (!n)
            removed = {kCmdComeIn, kCmdShousuo};
        else if (IsGameServer(*n))
            removed = {kCmdDownload};
        else if (n->GetNameID() > 5 && n->GetPort() == 0)
            removed = {kCmdComeIn};
        else if (n->GetNameID() == 0)
            removed = {kCmdComeIn, kCmdDownload};
        for (UINT command : removed)
            popup->RemoveMenu(command, MF_BYCOMMAND);
    }
    // The menu opens where the pointer is, in screen coordinates.
    POINT pt{};
    ::GetCursorPos(&pt);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
    *pResult = 1;
}

void CDlgMain::OnTvnSelchangedTreeGame(NMHDR *pNMHDR, LRESULT *pResult)
{
    *pResult = 0;
    const auto *change = reinterpret_cast<const NMTREEVIEW *>(pNMHDR);
    CString url;
    if (GetGameTreePage(change->itemNew.hItem, url))
        NavigateFromTree(url, true, change->itemOld.hItem == nullptr);
}

void CDlgMain::OnTvnItemexpandedTreeGame(NMHDR *, LRESULT *pResult) { *pResult = 0; }

void CDlgMain::OnNMClickTreeService(NMHDR *, LRESULT *pResult)
{
    *pResult = 0;
    HTREEITEM item = SelectItemUnderCursor(m_treeService);
    if (!item)
        return;
    CString url;
    bool compare = true;
    if (GetServiceTreePage(item, true, url, compare))
        NavigateWeb(url, compare);
}

void CDlgMain::OnNMRClickTreeService(NMHDR *, LRESULT *pResult)
{
    SelectItemUnderCursor(m_treeService);
    *pResult = 0;
}

void CDlgMain::OnTvnSelchangedTreeService(NMHDR *pNMHDR, LRESULT *pResult)
{
    *pResult = 0;
    const auto *change = reinterpret_cast<const NMTREEVIEW *>(pNMHDR);
    CString url;
    bool compare = true;
    if (GetServiceTreePage(change->itemNew.hItem, false, url, compare))
        NavigateFromTree(url, compare, change->itemOld.hItem == nullptr);
}

void CDlgMain::OnTreeShousuo()
{
    if (HTREEITEM item = m_treeGame.GetSelectedItem())
        m_treeGame.Expand(item, TVE_TOGGLE);
}
