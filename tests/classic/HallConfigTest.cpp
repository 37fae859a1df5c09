// The site configuration from ResList.ini: every field, its limits and
// defaults, the server choice, the resolvers with their fall-back, the
// download servers, the page template and the skin files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HallConfig.h"
#include "TempFolder.h"
#include "IniHelper.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZNet2.h"
#include "mfc/ComboBox.h"
#include "mfc/Wnd.h"

namespace {

namespace fs = std::filesystem;

// Points the host folder at a fresh folder for one test.
class HallConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The text is copied into m_oldDir before setenv() runs, because changing the environment
        // may invalidate the pointer that getenv() returned.
        const char *old = std::getenv("HALL_PROGRAM_DIR");
        m_oldDir = old ? old : "";
        m_folder = std::make_unique<halltest::TempFolder>("hallconfig");
        ASSERT_FALSE(m_folder->path.empty());
        m_dir = m_folder->path;
        ::setenv("HALL_PROGRAM_DIR", m_dir.c_str(), 1);
        // Collects the debug lines for Logged(). The function holds `this`, so it must not outlive
        // the fixture; TearDown() takes it out first.
        Ostrel3::SetDebugSink([this](const char *line) { m_lines.emplace_back(line); });
    }
    void TearDown() override
    {
        Ostrel3::SetDebugSink(nullptr);
        // The resolver is shared by the whole process. A stub left in place would answer in later
        // tests too, including the one that expects the system's own resolver.
        SetHallResolver(nullptr);
        ::setenv("HALL_PROGRAM_DIR", m_oldDir.c_str(), 1);
        // Released only after the variable has been put back, so the host folder never points at a
        // folder that was already given up.
        m_folder.reset();
    }
    // Writes bytes as they are (literals here are GBK already).
    void Write(const std::string &relative, const std::string &text)
    {
        const fs::path p = fs::path(m_dir) / relative;
        // Lets a test name a file in a subfolder that does not exist yet, such as
        // "hall5/setting.ini".
        fs::create_directories(p.parent_path());
        // Binary mode keeps the line ends as written. The stream is a temporary that closes at the
        // end of the statement, so the file is complete before a HallConfig reads it. Writing the
        // same name again replaces the content.
        std::ofstream(p, std::ios::binary) << text;
    }
    bool Logged(const std::string &part) const
    {
        // Looks for the part in each line collected since SetUp() or since the test last cleared
        // m_lines.
        for (const std::string &line : m_lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<halltest::TempFolder> m_folder;
    std::string m_dir;
    std::string m_oldDir;
    std::vector<std::string> m_lines;
};

// The page ids count up from URL_INDEX=1 to URL_LOGINWEB=19, so every field has its own value and
// two swapped fields cannot go unnoticed.
const char kFullIni[] =
    "[GeneralInfo]\r\n"
    "ServerCount=2\r\nDefaultSort=7\r\nDefaultFace=5\r\niskdsite=1\r\nsoftver=701080\r\n"
    "CopyRight=版权所有\r\nSOFT_NAME=游戏大厅\r\nHALLDLG_NAME=大厅标题\r\nGAMEDLG_NAME=游戏标题\r\n"
    "WELCOME=欢迎\r\nTRAY_INFO_NAME=托盘\r\nHALL_ROOT_NAME=根\r\n"
    "urlGameClient=http://h/p?s=%d&p=%d&u=%d&k=%s\r\ndefaultEName=site.example\r\n"
    "URL_INDEX=1\r\nURL_FAQ=2\r\nURL_RULE=3\r\nURL_AD=4\r\nURL_MSG=5\r\nURL_BBS=6\r\nURL_REG=7\r\n"
    "URL_AVATAR=8\r\nURL_COFFER=9\r\nURL_PROP=10\r\nURL_SERVICE=11\r\nURL_MANAGE=12\r\nURL_SEX=13\r\n"
    "URL_PSW=14\r\nURL_SAFEGUARD=15\r\nURL_EPAY=16\r\nURL_SHOP=17\r\nURL_AVATARDL=18\r\nURL_LOGINWEB=19\r\n"
    "LocalGamenodename=特色游戏\r\nLocalGameCount=2\r\n"
    "LocalGameitem0=10\r\nLocalGamenewitem0=新\r\nLocalGameitem1=11\r\nLocalGamenewitem1=热\r\n"
    "URL_QVLOGIN=qv/login.htm\r\nLOGIN_QVSERVER=qv.example\r\n"
    "[Server0]\r\nServerCName=一区\r\nServerEName=main.example\r\nServerIP=10.0.0.1\r\nServerPort=7100\r\n"
    "[Server1]\r\nServerCName=二区\r\nServerEName=10.0.0.9\r\nServerIP=10.0.0.2\r\nServerPort=7200\r\n";

TEST_F(HallConfigTest, ReadsEveryField)
{
    Write("ResList.ini", kFullIni);
    HallConfig cfg("ResList.ini");
    EXPECT_TRUE(cfg.IsFileFound());
    EXPECT_EQ(cfg.ServerCount, 2);
    // The chosen server starts as the first one when there are servers; with none it is -1, as the
    // test of the missing file shows.
    EXPECT_EQ(cfg.index, 0);
    EXPECT_EQ(cfg.DefaultSort, 7);
    EXPECT_EQ(cfg.DefaultFace, 5);
    EXPECT_EQ(cfg.iskdsite, 1);
    EXPECT_EQ(cfg.softver, 701080);
    EXPECT_STREQ(cfg.CopyRight, "版权所有");
    EXPECT_STREQ(cfg.SOFT_NAME, "游戏大厅");
    EXPECT_STREQ(cfg.HALLDLG_NAME, "大厅标题");
    EXPECT_STREQ(cfg.GAMEDLG_NAME, "游戏标题");
    EXPECT_STREQ(cfg.WELCOME, "欢迎");
    EXPECT_STREQ(cfg.TRAY_INFO_NAME, "托盘");
    EXPECT_STREQ(cfg.HALL_ROOT_NAME, "根");
    EXPECT_STREQ(cfg.urlGameClient, "http://h/p?s=%d&p=%d&u=%d&k=%s");
    EXPECT_STREQ(cfg.defaultEName, "site.example");
    // Listed in the order of the keys in kFullIni, so entry i must hold i + 1. The loop below is
    // bounded by PAGE_ID_COUNT: raising that constant needs another entry here and in the ini
    // text, or the loop reads past the array.
    const int pages[] = {cfg.URL_INDEX,   cfg.URL_FAQ,    cfg.URL_RULE,     cfg.URL_AD,      cfg.URL_MSG,
                         cfg.URL_BBS,     cfg.URL_REG,    cfg.URL_AVATAR,   cfg.URL_COFFER,  cfg.URL_PROP,
                         cfg.URL_SERVICE, cfg.URL_MANAGE, cfg.URL_SEX,      cfg.URL_PSW,     cfg.URL_SAFEGUARD,
                         cfg.URL_EPAY,    cfg.URL_SHOP,   cfg.URL_AVATARDL, cfg.URL_LOGINWEB};
    for (int i = 0; i < HallConfig::PAGE_ID_COUNT; ++i)
        EXPECT_EQ(pages[i], i + 1) << "page id " << i;
    EXPECT_STREQ(cfg.LocalGamenodename, "特色游戏");
    EXPECT_EQ(cfg.LocalGameCount, 2);
    EXPECT_STREQ(cfg.LocalGame[0].item, "10");
    EXPECT_STREQ(cfg.LocalGame[0].newitem, "新");
    EXPECT_STREQ(cfg.LocalGame[1].item, "11");
    EXPECT_STREQ(cfg.LocalGame[1].newitem, "热");
    EXPECT_STREQ(cfg.URL_QVLOGIN, "qv/login.htm");
    EXPECT_STREQ(cfg.LOGIN_QVSERVER, "qv.example");
    // Not read from the ini text: this field stays empty until SetGameLoginUrl() fills it.
    EXPECT_STREQ(cfg.gameloginUrl, "");
    // The host folder's text already ends with a separator, so the file name is simply appended.
    EXPECT_EQ(std::string(cfg.path), IniHelper::GetHostFolder().Str() + "ResList.ini");
    ASSERT_EQ(cfg.GetServerNums(), 2);
    EXPECT_STREQ(cfg.GetServer(0)->ServerCName, "一区");
    EXPECT_STREQ(cfg.GetServer(0)->ServerEName, "main.example");
    EXPECT_STREQ(cfg.GetServer(0)->ServerIP, "10.0.0.1");
    EXPECT_EQ(cfg.GetServer(0)->ServerPort, 7100);
    EXPECT_EQ(cfg.GetServer(1)->ServerPort, 7200);
    // The first index past the end and a negative one both give null instead of a neighbouring
    // entry.
    EXPECT_EQ(cfg.GetServer(2), nullptr);
    EXPECT_EQ(cfg.GetServer(-1), nullptr);
}

// The messenger service's section: the host and the reply settings as
// written; missing ones stay empty (their users take the defaults).
TEST_F(HallConfigTest, ReadsTheMessengerServiceSection)
{
    Write("ResList.ini", std::string(kFullIni) +
                             "[Kellix]\r\nServiceHost=kellix.example:8443\r\nReplyAlphabet=0123456789abcdef\r\n"
                             "ReplyKey=" +
                             std::string(51, 'k') + "\r\n");
    HallConfig cfg("ResList.ini");
    EXPECT_STREQ(cfg.KELLIX_HOST, "kellix.example:8443");
    EXPECT_STREQ(cfg.REPLY_ALPHABET, "0123456789abcdef");
    // A value of 51 characters has to come back whole.
    EXPECT_EQ(std::string(cfg.REPLY_KEY), std::string(51, 'k'));
    Write("ResList.ini", kFullIni);
    // The file is read by the constructor, so the rewritten content needs a new object.
    HallConfig without("ResList.ini");
    EXPECT_STREQ(without.KELLIX_HOST, "");
    EXPECT_STREQ(without.REPLY_ALPHABET, "");
    EXPECT_STREQ(without.REPLY_KEY, "");
}

TEST_F(HallConfigTest, MissingFileGivesDefaultsAndALogLine)
{
    HallConfig cfg("ResList.ini");
    EXPECT_FALSE(cfg.IsFileFound());
    // The log has to say both that something is missing and which file it is.
    EXPECT_TRUE(Logged("不存在"));
    EXPECT_TRUE(Logged("ResList.ini"));
    EXPECT_EQ(cfg.index, -1);
    EXPECT_EQ(cfg.ServerCount, 0);
    EXPECT_EQ(cfg.DefaultSort, 0);
    EXPECT_EQ(cfg.DefaultFace, 0);
    EXPECT_EQ(cfg.URL_INDEX, 0);
    EXPECT_EQ(cfg.URL_LOGINWEB, 0);
    EXPECT_EQ(cfg.LocalGameCount, 0);
    EXPECT_STREQ(cfg.SOFT_NAME, "");
    EXPECT_STREQ(cfg.urlGameClient, "");
    EXPECT_EQ(cfg.GetServerNums(), 0);
    // Three different non-zero values, so that a failing call that wrote to an output, or cleared
    // one, would show in the checks below.
    DWORD ip = 1, ip2 = 2;
    WORD port = 3;
    EXPECT_EQ(cfg.LoadServerList(ip, port, 0, ip2), E_FAIL);
    EXPECT_EQ(ip, 1u);
    EXPECT_EQ(ip2, 2u);
    EXPECT_EQ(port, 3);
}

// Every text field keeps at most its size less the terminator.
TEST_F(HallConfigTest, LongTextsAreCutToTheirFields)
{
    // Longer than the largest field in the table below, so every one of them has to cut it.
    const std::string longText(300, 'x');
    std::string ini = "[GeneralInfo]\nServerCount=1\nLocalGameCount=1\n";
    const char *keys[] = {"CopyRight",      "SOFT_NAME",      "HALLDLG_NAME",   "GAMEDLG_NAME",     "WELCOME",
                          "TRAY_INFO_NAME", "HALL_ROOT_NAME", "urlGameClient",  "defaultEName",     "LocalGamenodename",
                          "URL_QVLOGIN",    "LOGIN_QVSERVER", "LocalGameitem0", "LocalGamenewitem0"};
    for (const char *key : keys)
        ini += std::string(key) + "=" + longText + "\n";
    ini += "[Server0]\nServerCName=" + longText + "\nServerEName=" + longText + "\nServerIP=" + longText + "\n";
    Write("ResList.ini", ini);
    HallConfig cfg("ResList.ini");
    struct Case {
        const char *name;
        const char *field;
        // The field's size in bytes with its terminator: a field of 20 must hold exactly 19 of the
        // 300 characters.
        std::size_t size;
    };
    const HallServerEntry *server = cfg.GetServer(0);
    // Fatal, because the table below reads the server's fields through this pointer.
    ASSERT_NE(server, nullptr);
    const Case cases[] = {
        {"CopyRight", cfg.CopyRight, 100},
        {"SOFT_NAME", cfg.SOFT_NAME, 20},
        {"HALLDLG_NAME", cfg.HALLDLG_NAME, 50},
        {"GAMEDLG_NAME", cfg.GAMEDLG_NAME, 50},
        {"WELCOME", cfg.WELCOME, 50},
        {"TRAY_INFO_NAME", cfg.TRAY_INFO_NAME, 50},
        {"HALL_ROOT_NAME", cfg.HALL_ROOT_NAME, 50},
        {"urlGameClient", cfg.urlGameClient, 100},
        {"defaultEName", cfg.defaultEName, 26},
        {"LocalGamenodename", cfg.LocalGamenodename, 20},
        {"URL_QVLOGIN", cfg.URL_QVLOGIN, 100},
        {"LOGIN_QVSERVER", cfg.LOGIN_QVSERVER, 100},
        {"LocalGameitem0", cfg.LocalGame[0].item, 20},
        {"LocalGamenewitem0", cfg.LocalGame[0].newitem, 20},
        {"ServerCName", server->ServerCName, 50},
        {"ServerEName", server->ServerEName, 30},
        {"ServerIP", server->ServerIP, 30},
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::strlen(c.field), c.size - 1) << c.name;

    // This text comes from a call and not from the file, but it is cut in the same way: of 300
    // characters 199 stay, which leaves room for the terminator.
    cfg.SetGameLoginUrl(CString(std::string(300, 'g')));
    EXPECT_EQ(std::strlen(cfg.gameloginUrl), 199u);
    // A shorter text after a long one has to replace it completely, with none of the earlier
    // letters left behind its end.
    cfg.SetGameLoginUrl("http://qv.example/gamelogin?t=1");
    EXPECT_STREQ(cfg.gameloginUrl, "http://qv.example/gamelogin?t=1");
}

// A two-byte character that would straddle the end of a field is left out
// whole.
TEST_F(HallConfigTest, GbkTextIsCutWithoutSplittingACharacter)
{
    // SOFT_NAME holds 19 bytes: "a" + 9 characters fit, ten characters do not.
    Write("ResList.ini",
          "[GeneralInfo]\nSOFT_NAME=a大厅大厅大厅大厅大厅\nTRAY_INFO_NAME=" + std::string(48, 'y') + "大\n");
    HallConfig cfg("ResList.ini");
    EXPECT_STREQ(cfg.SOFT_NAME, "a大厅大厅大厅大厅大");
    // The full 19 bytes are used, 1 + 9 * 2, so only the character that did not fit was lost.
    EXPECT_EQ(std::strlen(cfg.SOFT_NAME), 19u);
    // 48 bytes and a character of two do not fit 49: the character goes.
    EXPECT_EQ(std::string(cfg.TRAY_INFO_NAME), std::string(48, 'y'));
}

TEST_F(HallConfigTest, FeaturedGamesStopAtFive)
{
    std::string ini = "[GeneralInfo]\nLocalGameCount=7\n";
    // Writes the items 100 to 106. The fifth and last one kept is number 4 with the text "104".
    for (int i = 0; i < 7; ++i)
        ini += "LocalGameitem" + std::to_string(i) + "=" + std::to_string(100 + i) + "\n";
    Write("ResList.ini", ini);
    HallConfig cfg("ResList.ini");
    // The count never names more games than were read.
    EXPECT_EQ(cfg.LocalGameCount, 5);
    EXPECT_STREQ(cfg.LocalGame[4].item, "104");

    Write("ResList.ini", "[GeneralInfo]\nLocalGameCount=-3\nLocalGameitem0=1\n");
    HallConfig negative("ResList.ini");
    EXPECT_EQ(negative.LocalGameCount, 0);
    // A count of -3 is taken as 0, so the item is not read although its key is in the file.
    EXPECT_STREQ(negative.LocalGame[0].item, "");
}

// A choice within the range is kept; one outside it falls back to 0, or to -1 when there is no
// server. With three servers 2 stays 2, while 3, 7 and -1 all become 0. A count of -2 is treated
// like no servers.
TEST_F(HallConfigTest, SelectServerOverATableOfCases)
{
    struct Case {
        int servers;
        int choice;
        int expected;
    };
    const Case cases[] = {
        {0, 0, -1}, {0, 5, -1}, {0, -1, -1}, {3, 0, 0}, {3, 2, 2},   {3, 3, 0},
        {3, 7, 0},  {3, -1, 0}, {1, 1, 0},   {1, 0, 0}, {-2, 0, -1},
    };
    for (const Case &c : cases) {
        // Only the count is written, with no server sections: the choice depends on the number
        // alone.
        Write("ResList.ini", "[GeneralInfo]\nServerCount=" + std::to_string(c.servers) + "\n");
        HallConfig cfg("ResList.ini");
        // Checked before SelectServer() runs, to tell the starting value from the effect of the
        // choice.
        EXPECT_EQ(cfg.index, c.servers > 0 ? 0 : -1) << c.servers;
        cfg.SelectServer(c.choice);
        EXPECT_EQ(cfg.index, c.expected) << c.servers << " servers, choice " << c.choice;
    }
}

// Knows three fixed hosts and refuses the rest, so the test needs no network. The dotted text maps
// to itself, which gives the right address should it be handed to the resolver. `ip` is left alone
// when the answer is false.
bool StubResolver(const char *host, DWORD &ip)
{
    if (std::strcmp(host, "main.example") == 0) {
        ip = ZNet2::Str2IP("192.0.2.10");
        return true;
    }
    if (std::strcmp(host, "3d.example") == 0) {
        ip = ZNet2::Str2IP("192.0.2.33");
        return true;
    }
    if (std::strcmp(host, "10.0.0.9") == 0) {
        ip = ZNet2::Str2IP("10.0.0.9");
        return true;
    }
    return false;
}

TEST_F(HallConfigTest, LoadServerListResolvesAndFallsBack)
{
    Write("ResList.ini", "[GeneralInfo]\nServerCount=4\n"
                         "[Server0]\nServerEName=main.example\nServerIP=10.0.0.1\nServerPort=7100\n"
                         "[Server1]\nServerEName=10.0.0.9\nServerIP=10.0.0.2\nServerPort=7200\n"
                         "[Server2]\nServerEName=nowhere.invalid\nServerIP=10.0.0.3\nServerPort=7300\n"
                         "[Server3]\nServerEName=3d.example\nServerIP=10.0.0.4\nServerPort=7400\n");
    // Installed before the first LoadServerList() call, which is where the names are resolved.
    SetHallResolver(&StubResolver);
    HallConfig cfg("ResList.ini");
    struct Case {
        int index;
        const char *ip;
        const char *ip2;
        WORD port;
    };
    const Case cases[] = {
        {0, "192.0.2.10", "10.0.0.1", 7100},  // resolved host name
        {1, "10.0.0.9", "10.0.0.2", 7200},    // dotted address taken as written
        {2, "10.0.0.3", "10.0.0.3", 7300},    // unresolvable: ServerIP for both
        {3, "192.0.2.33", "10.0.0.4", 7400},  // a name that starts with a digit
    };
    for (const Case &c : cases) {
        // Fresh zeros for each case, so a result left over from the case before cannot pass for
        // this one.
        DWORD ip = 0, ip2 = 0;
        WORD port = 0;
        ASSERT_EQ(cfg.LoadServerList(ip, port, c.index, ip2), 0) << c.index;
        EXPECT_EQ(ip, ZNet2::Str2IP(c.ip)) << c.index;
        EXPECT_EQ(ip2, ZNet2::Str2IP(c.ip2)) << c.index;
        EXPECT_EQ(port, c.port) << c.index;
    }
    EXPECT_TRUE(Logged("无法解析域名:nowhere.invalid"));
    // Host byte order: 10.0.0.3 has 10 in the top byte.
    DWORD ip = 0, ip2 = 0;
    WORD port = 0;
    cfg.LoadServerList(ip, port, 2, ip2);
    // The address is 0x0A000003 in this order, and shifted right by 24 bits it leaves 10.
    EXPECT_EQ(ip >> 24, 10u);

    // With four servers, 4 is the first index past the end. A bad index must fail and leave all
    // three outputs as they were.
    for (int bad : {-1, 4, 100}) {
        DWORD a = 5, b = 6;
        WORD p = 7;
        EXPECT_EQ(cfg.LoadServerList(a, p, bad, b), E_FAIL) << bad;
        EXPECT_EQ(a, 5u);
        EXPECT_EQ(b, 6u);
        EXPECT_EQ(p, 7);
    }
}

TEST_F(HallConfigTest, LoadServerListFillsAComboBox)
{
    Write("ResList.ini", "[GeneralInfo]\nServerCount=3\n[Server0]\nServerCName=一区\n[Server1]\nServerCName=二区\n"
                         "[Server2]\nServerCName=三区\n");
    HallConfig cfg("ResList.ini");
    // Chosen before the box is filled, and not the first entry, so the selection checked at the
    // end cannot be a mere default.
    cfg.SelectServer(2);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CComboBox box;
    // A WS_CHILD window needs an existing parent, hence the popup above. Without CBS_SORT the box
    // keeps the order in which the names are added.
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 200, 150), &parent, 19062));
    EXPECT_EQ(cfg.LoadServerList(box), 0);
    ASSERT_EQ(box.GetCount(), 3);
    const char *names[] = {"一区", "二区", "三区"};
    for (int i = 0; i < 3; ++i) {
        CString text;
        box.GetLBText(i, text);
        EXPECT_EQ(text.Str(), names[i]);  // entry order
    }
    EXPECT_EQ(box.GetCurSel(), 2);
    // The child goes before its parent, and both windows are gone before their objects are.
    box.DestroyWindow();
    parent.DestroyWindow();
}

TEST_F(HallConfigTest, SystemResolverKnowsLocalhostAndDottedText)
{
    DWORD ip = 0;
    ASSERT_TRUE(HallResolve("127.0.0.1", ip));
    EXPECT_EQ(ip, 0x7F000001u);
    EXPECT_FALSE(HallResolve("", ip));
    // Names resolve through the system (here its hosts file: tests send no
    // queries off this machine).
    ASSERT_TRUE(HallResolve("localhost", ip));
    EXPECT_EQ(ip, 0x7F000001u);
}

TEST(PageTemplate, FillsItsFourFieldsInOrder)
{
    // The values go into the fields by position. The third is unsigned even under %d: 4000000000
    // does not fit a signed 32-bit number and must not come out negative.
    EXPECT_EQ(HallConfig::FillPageTemplate("http://h/p?s=%d&p=%d&u=%d&k=%s", 3, 18, 4000000000u, "ABC").Str(),
              "http://h/p?s=3&p=18&u=4000000000&k=ABC");
    // %ld, %i and %u are number fields just like %d, and the first value keeps its sign.
    EXPECT_EQ(HallConfig::FillPageTemplate("http://h/%ld/%i/%u/%s", -1, 0, 0, "").Str(), "http://h/-1/0/0/");
    // %% gives one percent sign and uses up no value, so the %d after it still takes the first.
    EXPECT_EQ(HallConfig::FillPageTemplate("100%% /%d", 1, 2, 3, "k").Str(), "100% /1");
    EXPECT_EQ(HallConfig::FillPageTemplate("", 1, 2, 3, "k").Str(), "");
    // A null template is treated like an empty one.
    EXPECT_EQ(HallConfig::FillPageTemplate(nullptr, 1, 2, 3, "k").Str(), "");
}

// Neither the template nor the values are ever a format: what is not one of
// the four fields stays as it was written.
TEST(PageTemplate, HostileTextStaysLiteral)
{
    // The position decides which value is used, not the letter: %s in the first place takes the
    // first number. %n is no field and is copied.
    EXPECT_EQ(HallConfig::FillPageTemplate("%s%n", 1, 2, 3, "k").Str(), "1%n");
    // The first four fields take 1, 2, 3 and the key "%s%n". With all values used, the second %s
    // stays as written, and so does the rest: "123" + "%s%n" + "%s%n%x%p%". The single % at the
    // end is kept as well.
    EXPECT_EQ(HallConfig::FillPageTemplate("%d%d%d%s%s%n%x%p%", 1, 2, 3, "%s%n").Str(), "123%s%n%s%n%x%p%");
    // A width, a flag or a precision makes a sequence something other than a field, so all three
    // are copied and no value is used.
    EXPECT_EQ(HallConfig::FillPageTemplate("a%08x%-5d%.3s", 1, 2, 3, "k").Str(), "a%08x%-5d%.3s");
    // The key is inserted as it is and not searched for fields again.
    EXPECT_EQ(HallConfig::FillPageTemplate("%d/%d/%d/%s", 1, 2, 3, "%d%n%s").Str(), "1/2/3/%d%n%s");
    // GBK text around the fields passes through unchanged.
    EXPECT_EQ(HallConfig::FillPageTemplate("游戏%d大厅%s", 5, 0, 0, "").Str(), "游戏5大厅0");
}

TEST_F(HallConfigTest, PageUrlUsesTheSiteNumber)
{
    Write("ResList.ini", "[GeneralInfo]\nDefaultSort=2\nurlGameClient=http://w/%d/%d/%d/%s\n");
    HallConfig cfg("ResList.ini");
    // The site number 2 is DefaultSort from the file; the page, the user and the key follow from
    // the call.
    EXPECT_EQ(cfg.GetPageUrl(18, 77, "KEY").Str(), "http://w/2/18/77/KEY");
    // A null key is written as empty text.
    EXPECT_EQ(cfg.GetPageUrl(1, 0, nullptr).Str(), "http://w/2/1/0/");
}

TEST_F(HallConfigTest, DownloadServers)
{
    Write("ResList.ini", "[DlServer]\nCount=3\nitem0=本地 http://a.example/dl/\nitem1=http://b.example/\n"
                         "item2=二号 http://c.example/x y\n");
    HallConfig cfg("ResList.ini");
    ASSERT_EQ(cfg.GetDlServerCount(), 3);
    HallDlServer item;
    ASSERT_TRUE(cfg.GetDlServer(0, item));
    // The text before the first blank is the label and everything after it the address.
    EXPECT_EQ(item.label.Str(), "本地");
    EXPECT_EQ(item.base.Str(), "http://a.example/dl/");
    ASSERT_TRUE(cfg.GetDlServer(1, item));  // no blank: the whole line is the base
    EXPECT_EQ(item.base.Str(), "http://b.example/");
    ASSERT_TRUE(cfg.GetDlServer(2, item));  // split at the first blank only
    EXPECT_EQ(item.base.Str(), "http://c.example/x y");
    // The count is 3, so 3 is the first index past the end; like a negative one it is refused.
    EXPECT_FALSE(cfg.GetDlServer(3, item));
    EXPECT_FALSE(cfg.GetDlServer(-1, item));

    Write("ResList.ini", "[DlServer]\nCount=-4\n");
    HallConfig negative("ResList.ini");
    EXPECT_EQ(negative.GetDlServerCount(), 0);
}

TEST_F(HallConfigTest, SkinFiles)
{
    Write("ResList.ini", "[GeneralInfo]\nDefaultFace=1\n");
    Write("hall5/setting.ini", "[GeneralInfo]\ndfcolor=清新绿\n");
    HallConfig cfg("ResList.ini");
    // The folder's number is DefaultFace, here 1, and the path continues with the same backslash
    // that ends the host folder.
    EXPECT_EQ(cfg.GetSkinTablePath().Str(), IniHelper::GetHostFolder().Str() + "hall1\\config.txt");
    EXPECT_TRUE(HallConfig::IsSkinPresent(1));  // skin 1 always exists
    // Present because its setting.ini was written above; nothing was written for skin 2.
    EXPECT_TRUE(HallConfig::IsSkinPresent(5));
    EXPECT_FALSE(HallConfig::IsSkinPresent(2));
    EXPECT_FALSE(HallConfig::IsSkinPresent(0));
    EXPECT_FALSE(HallConfig::IsSkinPresent(10));
    EXPECT_EQ(HallConfig::GetSkinName(5).Str(), "清新绿");
    // Emptied so that the line expected next can only come from asking for the name of skin 3.
    m_lines.clear();
    EXPECT_EQ(HallConfig::GetSkinName(3).Str(), "");
    EXPECT_TRUE(Logged("不存在"));

    // The choice goes back into the same file, under the same key.
    EXPECT_TRUE(cfg.SaveDefaultFace(5));
    // A new object reads the file again, so this checks what was saved and not a value that cfg
    // still holds.
    HallConfig reread("ResList.ini");
    EXPECT_EQ(reread.DefaultFace, 5);
}

TEST_F(HallConfigTest, IniHelperWorksInTheHostFolder)
{
    Write("a.ini", "[S]\nn=42\nt=文本\n");
    IniHelper ini;
    EXPECT_EQ(ini.GetInt("S", "n", "a.ini"), 42);
    EXPECT_EQ(ini.GetInt("S", "missing", "a.ini"), 0);
    char out[IniHelper::MAX_VALUE];
    // The result is the length in bytes: two characters of two bytes each give 4.
    EXPECT_EQ(ini.GetString("S", "t", "a.ini", out), 4u);
    EXPECT_STREQ(out, "文本");
    EXPECT_EQ(ini.GetString("S", "missing", "a.ini", out), 0u);
    // The buffer still held the text of the call before. A missing key has to empty it, not leave
    // the old text there.
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(ini.WriteInt("m", "S", "a.ini", -7));  // key before section
    // The key is new in a section that already exists, and a negative number has to survive being
    // written as text and read back.
    EXPECT_EQ(ini.GetInt("S", "m", "a.ini"), -7);
    const std::string folder = IniHelper::GetHostFolder().Str();
    // Fatal, because back() on an empty string is undefined.
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
}

}  // namespace
