// The built five-in-a-row module loaded as the hall loads it, by the name its
// configuration table gives, and its four entries called.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "DlgGame.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "WndGame.h"
#include "WndGomoku.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/Error.h"
#include "win32/Module.h"

namespace {

using CreateFn = GameCreator *(*)(GameCreator::_Param *);
using GetVerFn = DWORD (*)();
using ReleaseFn = void (*)(GameCreator **);

class GomokuModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "main" of data/gomoku/config.txt, under the program folder.
        const std::string path = platform::ProgramFolder() + "/gomoku\\gomoku.dll";
        m_module = LoadLibrary(path.c_str());
        ASSERT_NE(m_module, nullptr) << path << ": error " << GetLastError();
        m_create = reinterpret_cast<CreateFn>(GetProcAddress(m_module, MAKEINTRESOURCE(1)));
        m_getVer = reinterpret_cast<GetVerFn>(GetProcAddress(m_module, MAKEINTRESOURCE(2)));
        m_release = reinterpret_cast<ReleaseFn>(GetProcAddress(m_module, MAKEINTRESOURCE(3)));
        m_createDlg = reinterpret_cast<CreateGameDlgFn>(GetProcAddress(m_module, MAKEINTRESOURCE(4)));
        ASSERT_NE(m_create, nullptr);
        ASSERT_NE(m_getVer, nullptr);
        ASSERT_NE(m_release, nullptr);
        ASSERT_NE(m_createDlg, nullptr);
    }
    void TearDown() override
    {
        if (m_module) {
            EXPECT_TRUE(FreeLibrary(m_module));
        }
    }

    HMODULE m_module = nullptr;
    CreateFn m_create = nullptr;
    GetVerFn m_getVer = nullptr;
    ReleaseFn m_release = nullptr;
    CreateGameDlgFn m_createDlg = nullptr;
};

TEST_F(GomokuModule, StatesVersion1001)
{
    EXPECT_EQ(m_getVer(), 1001u);
    EXPECT_EQ(GetProcAddress(m_module, MAKEINTRESOURCE(5)), nullptr);
}

TEST_F(GomokuModule, ItsCreatorMakesAClientOfVersion1001AndItsOwnWindows)
{
    GameCreator::_Param param{};
    param.port = 7104;
    std::strcpy(param.config, "gomoku\\config.txt");
    param.baseData.dwUserID = 42;
    GameCreator *creator = m_create(&param);
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(creator->m_param.port, 7104);
    EXPECT_STREQ(creator->m_param.config, "gomoku\\config.txt");

    Wirefold2::GameServerClient *client = creator->CreateClient(nullptr, WM_GSCLIENT_NOTIFY, param.baseData);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(creator->m_pClient, client);
    EXPECT_EQ(client->GetVersion(), 1001u);
    EXPECT_EQ(client->GetMyUserData()->dwUserID, 42u);

    CWndGame *wnd = creator->CreateGameWnd(nullptr);
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(creator->m_pWndGame, wnd);
    EXPECT_STREQ(wnd->GetRuntimeClass()->m_lpszClassName, "CWndGomoku");
    EXPECT_EQ(wnd->GetCreator(), creator);

    CDlgGame *dlg = m_createDlg(creator, "gomoku\\dlgback.txt");
    ASSERT_NE(dlg, nullptr);
    EXPECT_STREQ(dlg->GetRuntimeClass()->m_lpszClassName, "CDlgGomoku");
    EXPECT_TRUE(dlg->IsKindOf(RUNTIME_CLASS(CDlgGame)));
    EXPECT_EQ(dlg->GetCreator(), creator);
    EXPECT_EQ(std::string(dlg->GetDlgBack()), "gomoku\\dlgback.txt");
    creator->m_pDlgGame = dlg;

    // Release frees the client, the play window and the dialog; a second
    // call finds nothing left.
    creator->Release();
    EXPECT_EQ(creator->m_pClient, nullptr);
    EXPECT_EQ(creator->m_pWndGame, nullptr);
    EXPECT_EQ(creator->m_pDlgGame, nullptr);
    creator->Release();

    m_release(&creator);
    EXPECT_EQ(creator, nullptr);
}

TEST_F(GomokuModule, ADestroyedCreatorFreesWhatItMade)
{
    GameCreator::_Param param{};
    GameCreator *creator = m_create(&param);
    ASSERT_NE(creator, nullptr);
    // A second client replaces the first; the last one and the play window
    // go with the creator (the leak checker of the sanitizer build sees the
    // rest).
    Wirefold2::GameServerClient *first = creator->CreateClient(nullptr, WM_GSCLIENT_NOTIFY, param.baseData);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(creator->CreateClient(nullptr, WM_GSCLIENT_NOTIFY, param.baseData), nullptr);
    ASSERT_NE(creator->CreateGameWnd(nullptr), nullptr);
    m_release(&creator);
    EXPECT_EQ(creator, nullptr);
}

// The library's CreateGameDlg with the installed configuration table, whose
// row "importgame" sends it to ordinal 4; the dialog's window holds the
// module's play window.
TEST_F(GomokuModule, TheInstalledConfigurationGivesTheModulesDialogWithItsPlayWindow)
{
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(platform::ProgramFolder());
    GameCreator::_Param param{};
    std::strcpy(param.config, "gomoku\\config.txt");
    GameCreator *creator = m_create(&param);
    ASSERT_NE(creator, nullptr);
    CDlgGame *dlg = creator->CreateGameDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(creator->m_pDlgGame, dlg);
    EXPECT_STREQ(dlg->GetRuntimeClass()->m_lpszClassName, "CDlgGomoku");
    EXPECT_EQ(std::string(dlg->GetDlgBack()), "gomoku\\dlgBack.txt");
    ASSERT_TRUE(dlg->Create(nullptr));
    ASSERT_NE(dlg->GetWndGame(), nullptr);
    EXPECT_EQ(dlg->GetWndGame(), creator->m_pWndGame);
    EXPECT_STREQ(dlg->GetWndGame()->GetRuntimeClass()->m_lpszClassName, "CWndGomoku");
    EXPECT_TRUE(::IsWindow(dlg->GetWndGame()->GetSafeHwnd()));
    platform::test::PumpFor(50);
    const std::string shot = platform::ProgramFolder() + "/../screenshots/CDlgGomoku.png";
    EXPECT_TRUE(platform::test::GrabWindow(dlg->GetSafeHwnd(), shot.c_str()));
    m_release(&creator);
    EXPECT_EQ(creator, nullptr);
    std::filesystem::current_path(old);
}

// The game dialog's settings button: the player chooses whether the last
// stone is marked. With no game on its board the window lets the dialog
// close.
TEST_F(GomokuModule, ItsSettingsAskWhetherTheLastStoneIsMarked)
{
    GameCreator::_Param param{};
    GameCreator *creator = m_create(&param);
    ASSERT_NE(creator, nullptr);
    auto *wnd = static_cast<CWndGomoku *>(creator->CreateGameWnd(nullptr));
    ASSERT_NE(wnd, nullptr);
    EXPECT_TRUE(wnd->IsLastMarked());
    EXPECT_TRUE(wnd->CanClose());
    for (const int answer : {IDNO, IDYES, IDNO}) {
        platform::test::ClearShown();
        platform::test::AnswerNextMessageBox(answer);
        wnd->ConfigGame();
        ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(wnd->IsLastMarked(), answer == IDYES);
    }
    m_release(&creator);
}

TEST_F(GomokuModule, NullArgumentsMakeNothing)
{
    EXPECT_EQ(m_create(nullptr), nullptr);
    m_release(nullptr);
    GameCreator *none = nullptr;
    m_release(&none);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
