/*
 * Holds the message strings the server sends, the routine that puts a number into one of them, and
 * a ready-made demo setup. The strings are constants, and those with "{n}" are meant to pass
 * through Fill before they are sent. The demo functions only append to or fill in the Config they
 * are given: one builds the tree of folders and game servers with the table settings of each
 * server, the others add goods and a notice. Tree and settings are tied together by node id, so an
 * id changed in one place has to change in the other.
 */
#include "Texts.h"

#include <cstring>

#include "Config.h"

namespace platform_server {

namespace text {
const char *const kLoginFail = "用户名或密码错误，请重新输入。";
const char *const kLoginRetry = "登录失败次数过多，请稍后再试。";
const char *const kLoginBusy = "服务器正忙，请稍后再试。";
const char *const kLoginOk = "登录成功。";
// Despite its name this one is for an account that logged in elsewhere. Removal by an
// administrator has its own texts, kGsCut for the server and kGsKickedRemind for a table.
const char *const kKicked = "您的帐号已在别处登录，您已被迫下线。";
const char *const kNotLoggedIn = "请先登录。";
const char *const kBankAmount = "请输入正确的数值！";
const char *const kBankNoCoins = "您身上的E币不足。";
const char *const kBankNoBalance = "您的银行存款不足。";
const char *const kBankDeposited = "存款成功，您存入了{n}E币。";
const char *const kBankWithdrawn = "取款成功，您取出了{n}E币。";
const char *const kCardBad = "卡号或密码错误。";
const char *const kCardUsed = "此卡已经使用过了。";
const char *const kCardFilled = "充值成功，您的帐户增加了{n}E币。";
const char *const kCardBusy = "上一张卡正在处理，请稍候。";
const char *const kCardLocked = "充值卡密码错误次数过多，请稍后再试。";
const char *const kFriendSelf = "不能添加自己为好友。";
const char *const kFriendUnknown = "该用户不存在。";
const char *const kFriendAlready = "对方已经是您的好友了。";
const char *const kFriendFull = "您的好友已经满了，请先删除不常用的好友。";
const char *const kFriendAdded = "添加好友成功！";
const char *const kServerShutdown = "服务器正在维护，请稍后再登录。";
const char *const kGsLoginFail = "用户名或密码错误，不能进入游戏服务器。";
const char *const kGsScoreLow = "您的分数不满足本服务器的要求。";
const char *const kGsNoRight = "您没有进入本服务器的权限。";
const char *const kGsFull = "服务器人数已满。";
const char *const kGsVersionLow = "您的游戏版本过低，请更新游戏。";
const char *const kGsElsewhere = "您的帐号已在别处进入本游戏服务器。";
const char *const kGsCut = "您已被管理员请出游戏服务器。";
const char *const kGsMutedLine = "您已经被管理员禁言！";
const char *const kGsNoChatRight = "您没有发言的权限。";
const char *const kGsPrivateTooLong = "私聊消息超过{n}字节，没有发出。";
const char *const kGsKickedRemind = "您已被请出第{n}桌。";
const char *const kGsMutedRemind = "您已被禁言。";
const char *const kGsUnmutedRemind = "您的禁言已解除。";
const char *const kGsGameEnded = "管理员结束了本桌的游戏。";
const char *const kGsNoCoins = "您的E币不足，不能购买道具。";
const char *const kGsNoGoods = "您没有这个道具。";

std::string Fill(const char *tmpl, long long n)
{
    // Works on a copy, so the shared template stays as it is. Fill(kGsKickedRemind, 7) swaps the
    // three characters "{n}" for "7"; a text without the mark comes back unchanged, and a second
    // mark would stay in the text.
    std::string s = tmpl;
    if (const auto p = s.find("{n}"); p != std::string::npos)
        s.replace(p, 3, std::to_string(n));
    return s;
}
}  // namespace text

namespace demo {

const char *const kNickNames[4] = {"快乐玩家", "象棋高手", "斗地主王", "游客小明"};
const char *const kGmNickName = "管理员";

namespace {
// Starts from a zeroed record, so whatever a caller does not set afterwards stays 0 or empty. The
// node id doubles as the server id, which is why a copied node must have both changed.
Wirefold2::ServerData Node(WORD id, WORD parent, const char *name)
{
    Wirefold2::ServerData n{};
    n.wNodeID = id;
    n.wParentID = parent;
    n.wServerID = id;
    Wirefold2::wire::CopyText(n.szName, sizeof n.szName, name);
    return n;
}
// Callers pass sizeof of the destination, so `dst` has to be an array member; for a pointer,
// sizeof would give the size of the pointer.
void Text(char *dst, std::size_t size, const char *s) { Wirefold2::wire::CopyText(dst, size, s); }
}  // namespace

// Builds the nodes as local values first and appends them in one go at the end, because their
// order in cfg.nodes matters and does not follow the ids: 11 and 12 stand before 8. Every parent
// is listed before its children.
void AddDemoTree(Config &cfg)
{
    const DWORD loopback = 0x7f000001;
    auto root = Node(1, 0, "游戏大厅");
    root.bDir = 1, root.wDirID = 1;
    auto cards = Node(2, 1, "棋牌游戏");
    cards.bDir = 1;
    auto chess = Node(3, 2, "中国象棋");
    chess.bDir = 1, chess.wNameID = chess.wPortID = 10, chess.wGameType = 20, chess.bKind = 0;
    Text(chess.szFolder, sizeof chess.szFolder, "chess");
    Text(chess.szGameName, sizeof chess.szGameName, "中国象棋");
    auto chess1 = Node(4, 3, "象棋一区");
    chess1.wNameID = chess1.wPortID = 10, chess1.wGameType = 20, chess1.bKind = 1;
    chess1.dwAddr = loopback, chess1.wPort = 7101, chess1.dwMaxUsers = 200, chess1.dwUsers = 12;
    Text(chess1.szFolder, sizeof chess1.szFolder, "chess");
    Text(chess1.szGameName, sizeof chess1.szGameName, "中国象棋");
    Text(chess1.szServerName, sizeof chess1.szServerName, "象棋一区");
    // The copy keeps parent 3, folder, game name, address and user limit of the first chess
    // server. What must differ is set again below: both ids, both names, the port and the user
    // count.
    auto chess2 = chess1;
    chess2.wNodeID = chess2.wServerID = 5;
    Text(chess2.szName, sizeof chess2.szName, "象棋二区");
    Text(chess2.szServerName, sizeof chess2.szServerName, "象棋二区");
    chess2.wPort = 7102, chess2.dwUsers = 180;
    auto ddz = Node(6, 2, "斗地主");
    ddz.bDir = 1, ddz.wNameID = ddz.wPortID = 11, ddz.wGameType = 21;
    Text(ddz.szFolder, sizeof ddz.szFolder, "ddz");
    Text(ddz.szGameName, sizeof ddz.szGameName, "斗地主");
    auto ddz1 = Node(7, 6, "斗地主一区");
    // Currency 2 and amount 10 appear again in cfg.games[7] below as currency and minCoins, so a
    // change here belongs there too.
    ddz1.wNameID = ddz1.wPortID = 11, ddz1.wGameType = 21, ddz1.bKind = 1, ddz1.dwCurrency = 2, ddz1.dwPrice = 10;
    ddz1.dwAddr = loopback, ddz1.wPort = 7103, ddz1.dwMaxUsers = 300, ddz1.dwUsers = 41;
    Text(ddz1.szFolder, sizeof ddz1.szFolder, "ddz");
    Text(ddz1.szKind, sizeof ddz1.szKind, "CasinoType");
    Text(ddz1.szGameName, sizeof ddz1.szGameName, "斗地主");
    Text(ddz1.szServerName, sizeof ddz1.szServerName, "斗地主一区");
    auto gomoku = Node(11, 2, "五子棋");
    gomoku.bDir = 1, gomoku.wNameID = gomoku.wPortID = 12, gomoku.wGameType = 22;
    Text(gomoku.szFolder, sizeof gomoku.szFolder, "gomoku");
    Text(gomoku.szGameName, sizeof gomoku.szGameName, "五子棋");
    auto gomoku1 = Node(12, 11, "五子棋一区");
    gomoku1.wNameID = gomoku1.wPortID = 12, gomoku1.wGameType = 22, gomoku1.bKind = 1;
    gomoku1.dwAddr = loopback, gomoku1.wPort = 7104, gomoku1.dwMaxUsers = 120;
    Text(gomoku1.szFolder, sizeof gomoku1.szFolder, "gomoku");
    Text(gomoku1.szGameName, sizeof gomoku1.szGameName, "五子棋");
    Text(gomoku1.szServerName, sizeof gomoku1.szServerName, "五子棋一区");
    auto featured = Node(8, 1, "特色游戏");
    featured.bDir = 1, featured.wDirID = 12;
    auto help = Node(9, 1, "帮助中心");
    help.bDir = 1, help.wNameID = 1024, help.bPage = 3, help.bKind = 3;
    auto site = Node(10, 1, "官方网站");
    site.bDir = 1, site.wNameID = 1024, site.bPage = 5, site.bUrl = 1, site.bKind = 2, site.bLink = 1;
    Text(site.szUrl, sizeof site.szUrl, "http://127.0.0.1/");
    // The games come before the featured folder: the nodes after it are the
    // featured games.
    for (const auto &n : {root, cards, chess, chess1, chess2, ddz, ddz1, gomoku, gomoku1, featured, help, site})
        cfg.nodes.push_back(n);
    // Chess tables have two seats, the card game three and costs E-coins.
    for (WORD id : {WORD(4), WORD(5)}) {
        // The keys are the node ids given above, 4 and 5 for the two chess servers, and not the
        // name id 10 they share.
        auto &g = cfg.games[id];
        g.tables = 30, g.seats = 2, g.startCount = 2;
        g.welcome = "欢迎来到中国象棋！";
    }
    // Node 7 is the card server ddz1; its folder node 6 gets no table settings.
    auto &g = cfg.games[7];
    // The start count equals the seats, so by these settings a game needs all three players.
    g.tables = 30, g.seats = 3, g.startCount = 3, g.currency = 2, g.minCoins = 10;
    g.notice = "斗地主一区：文明游戏，禁止作弊。";
    // 五子棋: two players at each of 60 tables.
    auto &five = cfg.games[12];
    five.tables = 60, five.seats = 2, five.startCount = 2;
}

void AddDemoGoods(Config &cfg)
{
    // The values are positional and must keep the field order of the goods record. Entries are
    // appended, so a second call would list the goods twice.
    cfg.goods.push_back({1, 1, 10, "鲜花", "送给对方一朵鲜花。"});
    cfg.goods.push_back({2, 1, 5, "鸡蛋", "向对方扔一个鸡蛋。"});
    cfg.goods.push_back({3, 2, 50, "喇叭", "在大厅里喊一句话。"});
}

void AddDemoNotices(Config &cfg)
{
    Wirefold2::wire::Notice n;
    n.text = "欢迎来到游戏大厅！";
    // The length counts bytes without the closing zero, not characters: these 9 characters take 2
    // bytes each in GBK, so 18. The field has 8 bits, which limits a text to 255 bytes, and the
    // literal must stay the same as the one assigned to `text`.
    n.length = static_cast<std::uint8_t>(std::strlen("欢迎来到游戏大厅！"));
    n.link = "http://127.0.0.1/notice.html";
    n.style[0] = 1, n.style[1] = 0, n.style[2] = 0;
    cfg.notices.push_back(n);
}

}  // namespace demo
}  // namespace platform_server
