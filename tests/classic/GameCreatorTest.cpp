// The game creator: the parameter block it copies, its defaults, the game
// dialog it makes (plain, or the module's own from ordinal 4), and Release.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "DlgInfo.h"
#include "GameCreator.h"
#include "TempFolderTest.h"
#include "WndGame.h"
#include "platform/TestHooks.h"
#include "FrameFixture.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

namespace {

// Tests how a GameCreator holds its parameter block, builds the game dialog and takes a visit
// apart again. FilledParam provides a block whose marker pointers may be compared but not
// followed, and ParamWithoutObjects clears them for creators that make windows. The counting
// windows and CTestCreator write into one Counts object, declared before them so that it outlives
// them and can be read after they are deleted. The dialog tests write a configuration table into a
// temporary folder and load the module beforehand, because an importgame row without a loaded
// module yields no dialog.
template <typename T>
T *FakePointer(std::uintptr_t value)
{
    return reinterpret_cast<T *>(value);
}

GameCreator::_Param FilledParam()
{
    GameCreator::_Param p;
    // Zeroing the bytes gives unset fields and any padding a fixed value, which the memcmp in the
    // copy test depends on.
    std::memset(&p, 0, sizeof(p));
    p.ip = 0x7F000001u;
    p.port = 9100;
    // The 32 characters and the closing zero fill the 33-byte field exactly. One more character
    // would run into config.
    std::strcpy(p.password, "secret-password-of-32-bytes-long");
    std::strcpy(p.config, "gomoku\\config.txt");
    p.baseData.dwUserID = 4242;
    std::strcpy(p.baseData.szNickName, "player one");
    // The last slot is marked, as is the last byte of bReserved2 below, so that a copy that stops
    // short or is shifted shows up.
    p.baseData.dwBlack[Wirefold2::kMaxBlacklist - 1] = 0xB1ACu;
    p.pThreadSystem = FakePointer<ZThreadSystem>(0x1000);
    p.pDlgInfo = nullptr;
    p.pDlgMain = FakePointer<CDlgMain>(0x3000);
    std::strcpy(p.serverData.szName, "five-in-a-row 1");
    p.serverData.wNameID = 12;
    p.serverData.bReserved2[11] = 0x5A;
    return p;
}

// The block with no objects behind its pointers, for creators that make
// windows.
GameCreator::_Param ParamWithoutObjects()
{
    GameCreator::_Param p = FilledParam();
    p.pThreadSystem = nullptr;
    p.pDlgMain = nullptr;
    return p;
}

}  // namespace

TEST(GameCreatorParamTest, FieldsSitWhereTheModulesReadThem)
{
    struct Field {
        const char *name;
        std::size_t offset, size, expectedOffset, expectedSize;
    };
    using P = GameCreator::_Param;
    // Each offset is the sum of the sizes before it: password starts at 6, 6 + 33 = 39 is config,
    // and 39 + 33 = 72 is baseData. 72 + 512 = 584 is a multiple of 8, so the first pointer needs
    // no padding. The pointer sizes of 8 hold for a 64-bit build only.
    const Field fields[] = {
        {"ip", offsetof(P, ip), sizeof(P::ip), 0, 4},
        {"port", offsetof(P, port), sizeof(P::port), 4, 2},
        {"password", offsetof(P, password), sizeof(P::password), 6, 33},
        {"config", offsetof(P, config), sizeof(P::config), 39, 33},
        {"baseData", offsetof(P, baseData), sizeof(P::baseData), 72, 512},
        {"pThreadSystem", offsetof(P, pThreadSystem), sizeof(P::pThreadSystem), 584, 8},
        {"pDlgInfo", offsetof(P, pDlgInfo), sizeof(P::pDlgInfo), 592, 8},
        {"pDlgMain", offsetof(P, pDlgMain), sizeof(P::pDlgMain), 600, 8},
        {"pSprFace", offsetof(P, pSprFace), sizeof(P::pSprFace), 608, 8},
        {"pDlgChatFace", offsetof(P, pDlgChatFace), sizeof(P::pDlgChatFace), 616, 8},
        {"pPrivateChatMgr", offsetof(P, pPrivateChatMgr), sizeof(P::pPrivateChatMgr), 624, 8},
        {"serverData", offsetof(P, serverData), sizeof(P::serverData), 632, 472},
    };
    // Carries the end of the previous field. Every field must begin there, so a member added to
    // the block but not to this table appears as a gap.
    std::size_t end = 0;
    for (const Field &f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.offset, f.expectedOffset);
        EXPECT_EQ(f.size, f.expectedSize);
        EXPECT_EQ(f.offset, end) << "no padding before it";
        end = f.offset + f.size;
    }
    EXPECT_EQ(sizeof(P), 1104u);
    // The last field ends at 632 + 472 = 1104, the size of the whole block, so there is no padding
    // at the tail either.
    EXPECT_EQ(end, sizeof(P));
}

TEST(GameCreatorParamTest, ConstructorCopiesTheBlockWholeAndSetsTheDefaults)
{
    GameCreator::_Param p = FilledParam();
    GameCreator creator(p);
    std::memset(&p, 0xEE, sizeof(p));  // the copy is the creator's own

    // The expected block is built afresh because p has just been overwritten. Comparing all bytes
    // also covers the reserved fields that have no check of their own.
    const GameCreator::_Param want = FilledParam();
    EXPECT_EQ(std::memcmp(&creator.m_param, &want, sizeof(want)), 0);
    EXPECT_EQ(creator.m_param.ip, 0x7F000001u);
    EXPECT_EQ(creator.m_param.port, 9100);
    EXPECT_STREQ(creator.m_param.config, "gomoku\\config.txt");
    EXPECT_EQ(creator.m_param.baseData.dwUserID, 4242u);
    EXPECT_EQ(creator.m_param.baseData.dwBlack[Wirefold2::kMaxBlacklist - 1], 0xB1ACu);
    EXPECT_EQ(creator.m_param.pDlgMain, FakePointer<CDlgMain>(0x3000));
    EXPECT_EQ(creator.m_param.pSprFace, nullptr);
    EXPECT_EQ(creator.m_param.serverData.GetNameID(), 12);
    EXPECT_EQ(creator.m_param.serverData.bReserved2[11], 0x5A);

    EXPECT_EQ(creator.m_pClient, nullptr);
    EXPECT_EQ(creator.m_pWndHall, nullptr);
    EXPECT_EQ(creator.m_pDlgGame, nullptr);
    EXPECT_EQ(creator.m_pWndGame, nullptr);
    // The first four are the distances of the play window from the left, top, right and bottom
    // edges of the dialog's client area. The test with two visits derives the expected rectangle
    // from the same numbers.
    const long margins[] = {creator.m_nWndGameLeft, creator.m_nWndGameTop, creator.m_nWndGameRight,
                            creator.m_nWndGameBottom, creator.m_nWndGameRightEx};
    EXPECT_EQ(std::vector<long>(std::begin(margins), std::end(margins)), (std::vector<long>{0, 26, 287, 12, 8}));
    EXPECT_EQ(creator.m_bNoHall, 0);
    EXPECT_EQ(creator.m_nVideoMode, 0);
    EXPECT_EQ(creator.m_nOldWidth, 0);
    EXPECT_EQ(creator.m_nOldHeight, 0);
    EXPECT_EQ(creator.m_bVideoChanged, 0);
    // The library's own client is none: a module must make its own.
    Wirefold2::BaseUserData data{};
    EXPECT_EQ(creator.CreateClient(nullptr, WM_USER + 10, data), nullptr);
}

namespace {

// Tallies kept outside the counted objects, since most of the checks run after those objects have
// been deleted.
struct Counts {
    int loads = 0;
    int releases = 0;
    int playWindowsDeleted = 0;
    int dialogsDeleted = 0;
    int hallsDeleted = 0;
    int clientReleases = 0;
    std::vector<WPARAM> codes;
};

// Counts each call and hands it on to CWndGame, so the window still behaves like the library's.
// The destructor writes through the reference too, so the Counts object has to outlive the window.
class CCountingWndGame : public CWndGame {
public:
    CCountingWndGame(GameCreator *creator, ZGraph *graph, Counts &counts) : CWndGame(creator, graph), m_counts(counts)
    {
    }
    ~CCountingWndGame() override { ++m_counts.playWindowsDeleted; }
    long OnClientMsg(WPARAM code, LPARAM data) override
    {
        m_counts.codes.push_back(code);
        return CWndGame::OnClientMsg(code, data);
    }
    void LoadRes() override
    {
        ++m_counts.loads;
        CWndGame::LoadRes();
    }
    void ReleaseRes() override
    {
        ++m_counts.releases;
        CWndGame::ReleaseRes();
    }

private:
    Counts &m_counts;
};

class CCountingDlgGame : public CDlgGame {
public:
    CCountingDlgGame(GameCreator *creator, Counts &counts) : CDlgGame(creator, "dlgback.txt"), m_counts(counts) {}
    ~CCountingDlgGame() override { ++m_counts.dialogsDeleted; }

private:
    Counts &m_counts;
};

class CCountingHall : public CWndGameHall {
public:
    CCountingHall(GameCreator *creator, Counts &counts) : CWndGameHall(creator), m_counts(counts) {}
    ~CCountingHall() override { ++m_counts.hallsDeleted; }

private:
    Counts &m_counts;
};

// A module's creator: its own play window, which it frees itself.
class CTestCreator : public GameCreator {
public:
    CTestCreator(_Param &param, Counts &counts) : GameCreator(param), m_counts(counts) {}
    // Release has to run here, while the object is still a CTestCreator. From the base destructor
    // a virtual call would reach GameCreator's own ReleaseGameWnd, and the module's play window
    // would not be deleted.
    ~CTestCreator() override { Release(); }
    // Stores the window twice: m_pWndGame is the pointer the library works with, m_pOwnWndGame the
    // one that marks it as this creator's to delete.
    CWndGame *CreateGameWnd(ZGraph *graph) override
    {
        m_pOwnWndGame = new CCountingWndGame(this, graph, m_counts);
        m_pWndGame = m_pOwnWndGame;
        return m_pWndGame;
    }
    // The base part runs first, while the window object still exists. It does not delete the
    // object, so the delete here is the only one. Both pointers are then cleared, and a repeated
    // call deletes a null pointer, which does nothing.
    void ReleaseGameWnd() override
    {
        GameCreator::ReleaseGameWnd();
        delete m_pOwnWndGame;
        m_pOwnWndGame = nullptr;
        m_pWndGame = nullptr;
    }
    void ReleaseGameServerClient() override { ++m_counts.clientReleases; }

    CCountingWndGame *m_pOwnWndGame = nullptr;

private:
    Counts &m_counts;
};

}  // namespace

TEST(GameCreatorReleaseTest, ReleaseEndsTheVisitInOrderAndASecondFindsNothing)
{
    // The game dialog reads the sample game's configuration.
    frame_fixture::InProgramFolder here;
    Counts counts;
    GameCreator::_Param param = ParamWithoutObjects();
    {
        CTestCreator creator(param, counts);
        // The hall and the dialog are handed over to the creator: Release deletes both, so the
        // test must not.
        creator.m_pWndHall = new CCountingHall(&creator, counts);
        creator.m_pDlgGame = new CCountingDlgGame(&creator, counts);
        ASSERT_TRUE(creator.m_pDlgGame->Create(nullptr));
        CWndGame *play = creator.m_pWndGame;
        ASSERT_NE(play, nullptr) << "the dialog makes the play window";
        EXPECT_EQ(creator.m_pDlgGame->GetWndGame(), play);
        // The handles are copied out now because after Release the objects are gone and play
        // dangles, while IsWindow can still be asked about a plain handle.
        const HWND dialogWindow = creator.m_pDlgGame->GetSafeHwnd();
        const HWND playWindow = play->GetSafeHwnd();
        ASSERT_TRUE(::IsWindow(playWindow));
        EXPECT_EQ(::GetParent(playWindow), dialogWindow);
        EXPECT_EQ(::GetDlgCtrlID(playWindow), CDlgGame::IDC_WNDGAME);
        EXPECT_TRUE(play->IsLoad());
        EXPECT_EQ(counts.loads, 1);

        creator.Release();
        EXPECT_FALSE(::IsWindow(playWindow));
        EXPECT_FALSE(::IsWindow(dialogWindow));
        EXPECT_EQ(counts.releases, 1) << "the play window's resources go while the dialog exists";
        EXPECT_EQ(counts.playWindowsDeleted, 1);
        EXPECT_EQ(counts.dialogsDeleted, 1);
        EXPECT_EQ(counts.hallsDeleted, 1);
        // The hook is called although this test never made a client, so an override must cope with
        // having nothing to free.
        EXPECT_EQ(counts.clientReleases, 1);
        EXPECT_EQ(creator.m_pDlgGame, nullptr);
        EXPECT_EQ(creator.m_pWndHall, nullptr);
        EXPECT_EQ(creator.m_pWndGame, nullptr);

        // The pointers are null by now, so this call and the destructor's must leave the tallies
        // below at one.
        creator.Release();
    }  // and the destructor's
    EXPECT_EQ(counts.releases, 1);
    EXPECT_EQ(counts.playWindowsDeleted, 1);
    EXPECT_EQ(counts.dialogsDeleted, 1);
    EXPECT_EQ(counts.hallsDeleted, 1);
}

TEST(GameCreatorReleaseTest, LibrarysOwnPlayWindowKeepsItsObject)
{
    // The game dialog reads the sample game's configuration.
    frame_fixture::InProgramFolder here;
    GameCreator::_Param param = ParamWithoutObjects();
    GameCreator creator(param);
    CDlgGame *dlg = new CDlgGame(&creator, "back.txt");
    creator.m_pDlgGame = dlg;
    ASSERT_TRUE(dlg->Create(nullptr));
    CWndGame *play = creator.m_pWndGame;
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->IsLoad());
    creator.Release();
    // Unlike CTestCreator, the plain creator leaves the object and its pointer in place. Release
    // only unloads the resources and destroys the window.
    EXPECT_EQ(creator.m_pWndGame, play);
    EXPECT_FALSE(play->IsLoad());
    EXPECT_EQ(play->GetSafeHwnd(), nullptr);
    // Nobody else frees the library's plain play window.
    creator.m_pWndGame = nullptr;
    delete play;
}

TEST(GameCreatorReleaseTest, DialogWindowPerVisitHoldsTheSamePlayWindowAndRelaysEveryCode)
{
    // The game dialog reads the sample game's configuration.
    frame_fixture::InProgramFolder here;
    Counts counts;
    GameCreator::_Param param = ParamWithoutObjects();
    CTestCreator creator(param, counts);
    CDlgGame *dlg = new CCountingDlgGame(&creator, counts);
    creator.m_pDlgGame = dlg;
    // Both rounds use the same dialog and play window objects. Only their windows are made and
    // destroyed anew, which is what a player's second visit to a table needs.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_TRUE(dlg->Create(nullptr));
        EXPECT_TRUE(dlg->Create(nullptr)) << "a second Create keeps the window";
        EXPECT_TRUE(dlg->IsWindowVisible()) << "the visit's window shows";
        ASSERT_NE(creator.m_pOwnWndGame, nullptr);
        EXPECT_EQ(dlg->GetWndGame(), creator.m_pOwnWndGame);
        CRect rect;
        // The rectangle comes in screen coordinates and is converted to the dialog's client area
        // before it is compared. With a client area of 1000 by 700 the play window would span 0 to
        // 713 across and 26 to 688 down.
        creator.m_pOwnWndGame->GetWindowRect(rect);
        dlg->ScreenToClient(rect);
        CRect client;
        dlg->GetClientRect(client);
        EXPECT_EQ(rect, CRect(0, 26, client.right - 287, client.bottom - 12));

        // Without this the second round would start with the three codes of the first, and the
        // size awaited below would not match.
        counts.codes.clear();
        const WPARAM codes[] = {0x40040005, 0x40040006, 0x12345678};
        for (WPARAM code : codes)
            ::SendMessage(dlg->GetSafeHwnd(), WM_GSCLIENT_NOTIFY, code, 0);
        // Waits with a limit, so the check does not rely on the codes having arrived when
        // SendMessage returns. The comparison after it covers the whole sequence, so a lost,
        // doubled or reordered code fails.
        EXPECT_TRUE(platform::test::PumpUntil([&] { return counts.codes.size() == std::size(codes); }, 2000));
        EXPECT_EQ(counts.codes, std::vector<WPARAM>(std::begin(codes), std::end(codes)));

        ::SendMessage(dlg->GetSafeHwnd(), WM_CLOSE, 0, 0);
        // Closing destroys both windows but neither object, so m_pOwnWndGame may still be used
        // here and in the next round.
        EXPECT_EQ(dlg->GetSafeHwnd(), nullptr);
        EXPECT_EQ(creator.m_pOwnWndGame->GetSafeHwnd(), nullptr);
    }
    // Two visits, one load: destroying the window does not make the play window load its resources
    // again.
    EXPECT_EQ(counts.loads, 1) << "resources load once for the object";
    creator.Release();
    EXPECT_EQ(counts.dialogsDeleted, 1);
}

namespace {

const std::string kModuleDir = HALL_CLASSIC_MODULE_DIR;

// Gives each test a folder with a game subfolder and a block that names the table there. The
// block's path has no root and uses a backslash, yet has to lead to the file that WriteConfig
// writes under m_root.
class GameCreatorDialogTest : public TempFolderTest {
protected:
    GameCreatorDialogTest() : TempFolderTest("hall-creator") {}
    void SetUp() override
    {
        TempFolderTest::SetUp();
        platform::test::ClearShown();
        std::filesystem::create_directories(m_root + "/game");
        m_param = ParamWithoutObjects();
        std::strcpy(m_param.config, "game\\config.txt");
    }
    // A row is a name, a tab and a value. Opening the stream truncates the file, so each call
    // replaces the whole table.
    void WriteConfig(const std::string &rows) { std::ofstream(m_root + "/game/config.txt", std::ios::binary) << rows; }

    GameCreator::_Param m_param;
};

}  // namespace

TEST_F(GameCreatorDialogTest, OrdinalFourMakesTheModulesDialogOnlyWithImportGame)
{
    struct Case {
        const char *what;
        const char *module;  // loaded for the case (null: none)
        const char *rows;
        bool dialog;         // a dialog results
        bool modulesDialog;  // made by the module's ordinal 4
        const char *box;     // the message box shown (null: none)
    };
    // The main row names a .dll while the file loaded is the .so of the same base name. Once
    // importgame is set there is no falling back to the plain dialog: a module without ordinal 4
    // or one that is not loaded gives none at all. Only the unloaded module is reported in a
    // message box.
    const Case cases[] = {
        {"plain dialog without importgame", "GameDlgModule.so",
         "dlgBack\tdata\\game\\back.txt\nmain\tgame\\GameDlgModule.dll\n", true, false, nullptr},
        {"module's dialog", "GameDlgModule.so",
         "dlgBack\tdata\\game\\back.txt\nmain\tgame\\GameDlgModule.dll\nimportgame\t1\n", true, true, nullptr},
        {"module without ordinal 4", "GameDlgModuleNo4.so",
         "dlgBack\tdata\\game\\back.txt\nmain\tgame\\GameDlgModuleNo4.dll\nimportgame\t1\n", false, false, nullptr},
        {"module not loaded", nullptr, "dlgBack\tdata\\game\\back.txt\nmain\tgame\\GameDlgModule.dll\nimportgame\t1\n",
         false, false, "load qmt.dll fail!"},
        {"no dlgBack row", "GameDlgModule.so", "main\tgame\\GameDlgModule.dll\nimportgame\t1\n", false, false, nullptr},
        {"no configuration table", "GameDlgModule.so", nullptr, false, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The recorded boxes and the table outlast a case, so both are cleared first. For the case
        // with null rows the file then stays absent.
        platform::test::ClearShown();
        std::filesystem::remove(m_root + "/game/config.txt");
        if (c.rows)
            WriteConfig(c.rows);
        HMODULE module = c.module ? ::LoadLibrary((kModuleDir + "/" + c.module).c_str()) : nullptr;
        ASSERT_EQ(module != nullptr, c.module != nullptr);
        using MadeFn = int (*)();
        using OwnsFn = bool (*)(CDlgGame *);
        // Test helpers looked up in the module: one counts the dialogs it made, the other tells
        // whether a given dialog is one of them. Either pointer may be null, which the uses below
        // allow for.
        auto made = module ? reinterpret_cast<MadeFn>(::GetProcAddress(module, "TestModuleDialogsMade")) : nullptr;
        auto owns = module ? reinterpret_cast<OwnsFn>(::GetProcAddress(module, "TestModuleMadeDialog")) : nullptr;
        // Dialogs are counted as a difference, so the check does not depend on how many the module
        // had made before.
        const int madeBefore = made ? made() : 0;
        {
            // The creator lives in its own block because the code and the virtual table of a
            // dialog made by the module lie in that module, which is unloaded afterwards.
            GameCreator creator(m_param);
            CDlgGame *dlg = creator.CreateGameDlg();
            EXPECT_EQ(dlg != nullptr, c.dialog);
            // This also holds on failure: a refused dialog leaves the member null rather than
            // pointing at a half-made one.
            EXPECT_EQ(creator.m_pDlgGame, dlg);
            if (dlg) {
                EXPECT_EQ(dlg->GetCreator(), &creator);
                EXPECT_STREQ(dlg->GetDlgBack(), "data\\game\\back.txt");
                EXPECT_EQ(owns && owns(dlg), c.modulesDialog);
            }
            if (made) {
                EXPECT_EQ(made() - madeBefore, c.modulesDialog ? 1 : 0);
            }
            const auto boxes = platform::test::ShownMessageBoxes();
            // Has to stop the test on a mismatch, since boxes[0] is read next and would not exist
            // in an empty list.
            ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
            if (c.box) {
                EXPECT_EQ(boxes[0].text, c.box);
            }
        }  // the module's dialog goes before its module
        if (module) {
            // No reference of the creator's own keeps the module: one
            // FreeLibrary unloads it.
            ASSERT_TRUE(::FreeLibrary(module));
            EXPECT_EQ(::GetModuleHandle(c.module), nullptr);
        }
    }
}

TEST_F(GameCreatorDialogTest, ModalDialogIsAlwaysThePlainOne)
{
    HMODULE module = ::LoadLibrary((kModuleDir + "/GameDlgModule.so").c_str());
    ASSERT_NE(module, nullptr);
    auto made = reinterpret_cast<int (*)()>(::GetProcAddress(module, "TestModuleDialogsMade"));
    const int madeBefore = made();
    // The module is loaded and importgame is set, the combination for which CreateGameDlg takes
    // the module's dialog. The modal call must ignore it, so the module's count stays unchanged.
    WriteConfig("dlgBack\tback.txt\nmain\tgame\\GameDlgModule.dll\nimportgame\t1\n");
    {
        GameCreator creator(m_param);
        CDlgGame *dlg = creator.CreateGameDlg_Modal();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(creator.m_pDlgGame, dlg);
        EXPECT_STREQ(dlg->GetDlgBack(), "back.txt");
        EXPECT_EQ(made(), madeBefore);
    }
    WriteConfig("main\tgame\\GameDlgModule.dll\n");
    {
        GameCreator creator(m_param);
        // The modal dialog needs the dlgBack row as well. Without it the result is null, just as
        // for CreateGameDlg.
        EXPECT_EQ(creator.CreateGameDlg_Modal(), nullptr);
    }
    ::FreeLibrary(module);
}

TEST(GameCreatorTest, ShowInfoShowsAndHidesTheMainWindowsBox)
{
    CDlgInfo info;
    GameCreator::_Param param = ParamWithoutObjects();
    param.pDlgInfo = &info;
    GameCreator creator(param);
    creator.ShowInfo("connecting");
    EXPECT_TRUE(info.IsUsed());
    EXPECT_STREQ(info.GetInfoText(), "connecting");
    // A null text is the request to hide the box, not an empty message.
    creator.ShowInfo(nullptr);
    EXPECT_FALSE(info.IsUsed());
    // Without a box nothing happens.
    param.pDlgInfo = nullptr;
    // The creator made earlier copied its block, so clearing the pointer in param affects only
    // this new one.
    GameCreator none(param);
    none.ShowInfo("nothing");
}
