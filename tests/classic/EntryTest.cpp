// The host's calls into the classic hall: the argument list, the main
// window's creation and release, the exported names and the password key.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "CommandLineLogin.h"
#include "DlgMain.h"
#include "HallConfig.h"
#include "platform/ProgramFolder.h"
#include "win32/Module.h"

namespace {

// Exercises the login argument list and the password encoding directly, then looks up the host
// functions in the built library and calls them to create, query and release the main dialog.
// MakeList supplies the lists in the order user name, password, server name, and takes at most
// three entries because it indexes a three-element table unchecked. CreateDlgMain and
// ReleaseDlgMain share the global g_pHallConfig, so each test that creates a dialog also releases
// it. A list passed in must live as long as the dialog reads it, since the login keeps its
// address.
CStringArray MakeList(int entries)
{
    const char *texts[] = {"player1", "123456", "象棋一区"};
    CStringArray list;
    for (int i = 0; i < entries; ++i)
        list.Add(texts[i]);
    return list;
}

TEST(CommandLineLogin, OverZeroToThreeEntries)
{
    struct Case {
        int entries;
        bool enabled;
        bool server;
        const char *name;
        const char *password;
        const char *serverName;
    };
    // Two entries are the least that switch the login on. With one, the stored name is not handed
    // out either: GetUserName is empty although the list holds player1.
    const Case cases[] = {
        {0, false, false, "", "", ""},
        {1, false, false, "", "", ""},
        {2, true, false, "player1", "123456", ""},
        {3, true, true, "player1", "123456", "象棋一区"},
    };
    for (const Case &c : cases) {
        CStringArray list = MakeList(c.entries);
        CommandLineLogin login;
        EXPECT_EQ(login.Enable(&list), c.enabled) << c.entries;
        EXPECT_EQ(login.IsEnabled(), c.enabled) << c.entries;
        EXPECT_EQ(login.HasServerName(), c.server) << c.entries;
        EXPECT_EQ(login.GetUserName().Str(), c.name) << c.entries;
        EXPECT_EQ(login.GetPassword().Str(), c.password) << c.entries;
        EXPECT_EQ(login.GetServerName().Str(), c.serverName) << c.entries;
        // Index 3 is one past the longest list and -1 lies before its start. Both give an empty
        // text, also on a login that was never enabled.
        EXPECT_EQ(login.GetEntry(3).Str(), "");
        EXPECT_EQ(login.GetEntry(-1).Str(), "");
    }
}

TEST(CommandLineLogin, KeepsTheHostsArrayAndIgnoresShortLists)
{
    CommandLineLogin login;
    EXPECT_FALSE(login.Enable(nullptr));
    CStringArray two = MakeList(2);
    ASSERT_TRUE(login.Enable(&two));
    EXPECT_EQ(login.args, &two);  // not copied
    // A shorter list later changes nothing.
    CStringArray one = MakeList(1);
    EXPECT_FALSE(login.Enable(&one));
    EXPECT_EQ(login.args, &two);
    // The host may grow its list: the third entry is read when asked.
    two.Add("象棋二区");
    EXPECT_TRUE(login.HasServerName());
    EXPECT_EQ(login.GetServerName().Str(), "象棋二区");
    login.Disable();
    EXPECT_FALSE(login.IsEnabled());
}

TEST(Encode, IsThirtyTwoUpperCaseHexDigits)
{
    struct Case {
        const char *text;
        const char *md5;
    };
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"123456", "E10ADC3949BA59ABBE56E057F20F883E"},
    };
    for (const Case &c : cases) {
        char out[33];
        // The filler is neither a hex digit nor a zero, so a byte that Encode leaves unwritten,
        // the terminator included, fails the checks below.
        std::memset(out, '#', sizeof(out));
        CDlgMain::Encode(out, c.text);
        EXPECT_STREQ(out, c.md5) << c.text;
        EXPECT_EQ(out[32], '\0');
        // Lower-case a to f would fail here. The cast to unsigned char keeps isdigit defined
        // should a byte be negative.
        for (int i = 0; i < 32; ++i)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(out[i])) || (out[i] >= 'A' && out[i] <= 'F'));
    }
    char out[33];
    CDlgMain::Encode(out, nullptr);  // null counts as the empty text
    EXPECT_STREQ(out, "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(HostCalls, AreExportedUnderPlainNames)
{
    const std::string path = platform::ProgramFolder() + "/Pellbrook3.so";
    HMODULE module = LoadLibrary(path.c_str());
    ASSERT_NE(module, nullptr);
    // A function exported only under a mangled C++ name is not found by these strings and gives a
    // null pointer.
    for (const char *name : {"CreateDlgMain", "ReleaseDlgMain", "LoadServerList", "LoadServerListBox"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    FreeLibrary(module);
}

TEST(HostCalls, CreateAndReleaseTwice)
{
    CStringArray list = MakeList(3);
    CDlgMain *dlg = CreateDlgMain(&list);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->GetCommandLineLogin().IsEnabled());
    EXPECT_TRUE(dlg->GetCommandLineLogin().HasServerName());
    // The constructor read the program folder's configuration.
    ASSERT_NE(g_pHallConfig, nullptr);
    EXPECT_GT(g_pHallConfig->ServerCount, 0);
    EXPECT_EQ(g_pHallConfig->index, 0);
    DWORD ip = 0, ip2 = 0;
    WORD port = 0;
    EXPECT_EQ(LoadServerList(ip, port, 1, ip2), 0);
    EXPECT_EQ(ip, 0x7F000001u);
    EXPECT_EQ(LoadServerList(ip, port, g_pHallConfig->ServerCount, ip2), E_FAIL);

    ReleaseDlgMain();
    EXPECT_EQ(g_pHallConfig, nullptr);
    // Once the configuration is released even index 0 fails, so a late call gets an error code.
    EXPECT_EQ(LoadServerList(ip, port, 0, ip2), E_FAIL);
    ReleaseDlgMain();  // nothing left: nothing happens
    EXPECT_EQ(g_pHallConfig, nullptr);
}

TEST(HostCalls, ShortListsLeaveTheLoginOff)
{
    for (int entries : {0, 1}) {
        CStringArray list = MakeList(entries);
        CDlgMain *dlg = CreateDlgMain(&list);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->GetCommandLineLogin().IsEnabled()) << entries;
        // A later list of two switches it on.
        CStringArray two = MakeList(2);
        // The new list is declared inside the round and the dialog is released at the round's end,
        // so the kept address stays valid.
        dlg->SetCommamdLineArray(&two);
        EXPECT_TRUE(dlg->GetCommandLineLogin().IsEnabled());
        EXPECT_FALSE(dlg->GetCommandLineLogin().HasServerName());
        ReleaseDlgMain();
    }
}

TEST(HostCalls, MembersBeforeTheFirstConnection)
{
    CStringArray list;
    CDlgMain *dlg = CreateDlgMain(&list);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetMSClient(), nullptr);
    EXPECT_EQ(dlg->GetKellixRequest(), nullptr);
    EXPECT_EQ(dlg->GetBossKey(), 'G');
    dlg->SetBossKey('q');
    EXPECT_EQ(dlg->GetBossKey(), 'Q');
    // Number 300 answers with one space and 10 with an empty text, so a caller testing only for
    // emptiness would take the first for a name.
    EXPECT_EQ(dlg->GetGameName(300).Str(), " ");
    EXPECT_EQ(dlg->GetGameName(10).Str(), "");
    EXPECT_FALSE(dlg->SendGMData("hello"));  // no client
    EXPECT_EQ(dlg->GetUserData().id, 0u);
    // The cast makes the call go through a const dialog, so GetUserData has to work there too.
    EXPECT_EQ(static_cast<const CDlgMain *>(dlg)->GetUserData().logined, 0);
    EXPECT_EQ(dlg->GetSiteData().proxyType, 0u);
    // The skin table of the configured skin names the frame file.
    EXPECT_FALSE(dlg->GetNameFromConfig("txt_dlgback").IsEmpty());
    EXPECT_EQ(dlg->GetNameFromConfig("txt_dlgback").Str(), "hall1\\main\\dlgmain.txt");
    EXPECT_EQ(dlg->GetNameFromConfig("no_such_key").Str(), "");
    ReleaseDlgMain();
}

}  // namespace
