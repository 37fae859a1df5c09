// The main window reads the remembered account and site when it is made and
// writes them back through its members.
#include <gtest/gtest.h>

#include "AccountFilesFixture.h"
#include "DlgMain.h"
#include "LoginFiles.h"

namespace {

class DlgMainFiles : public AccountFilesTest {};

TEST_F(DlgMainFiles, ConstructorReadsTheLastAccountAndSiteAndListsTheAccounts)
{
    UserData last;
    last.name = "玩家一";
    last.portal = 7;
    last.type = 1;
    ASSERT_TRUE(LoginFiles::SaveLastUserInfo(last));
    ASSERT_EQ(::mkdir((m_cwd + "/user").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((m_cwd + "/user/player1").c_str(), 0755), 0);

    CDlgMain dlg;
    EXPECT_EQ(dlg.GetUserData().name, "玩家一");
    EXPECT_EQ(dlg.GetUserData().portal, 7);
    EXPECT_EQ(dlg.GetUserData().type, 1);
    ASSERT_EQ(dlg.GetUserDirList().GetCount(), 1);
    EXPECT_EQ(dlg.GetUserDirList().GetAt(0), "player1");

    // A login from the host's argument list is never remembered.
    UserData fromHost = last;
    fromHost.name = "host";
    fromHost.type = 130;
    EXPECT_FALSE(dlg.SaveLastUserInfo(fromHost));
    UserData read;
    ASSERT_TRUE(dlg.LoadLastUserInfo(read));
    EXPECT_EQ(read.name, "玩家一");
    EXPECT_TRUE(dlg.SaveSiteInfo());
    EXPECT_TRUE(OnDisk("lastsite.dat"));
}

}  // namespace
