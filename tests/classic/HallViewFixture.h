// The table grid on its own: a parent window, a creator whose configuration
// table the test writes (rows of the sample gomoku game unless replaced),
// and the grid window drawing on a graph of its own. Configuration files
// live in a folder of this process under the program folder: the creator's
// configuration path holds at most 32 bytes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "CWndHallView.h"
#include "FrameFixture.h"
#include "GridFiles.h"
#include "GameCreator.h"
#include "Ostrel/ZGraph.h"
#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace hallview {

inline Rows GomokuRows()
{
    return {{"back", "gomoku\\back.orq"}, {"normal", "gomoku\\normal.orq"}, {"playing", "gomoku\\playing.orq"},
            {"lock", "gomoku\\lock.orq"}, {"seat", "gomoku\\seat.orq"},     {"table_data", "gomoku\\table.txt"},
            {"max_users", "2"},           {"level", "gomoku\\level.txt"}};
}

class GridCreator : public GameCreator {
public:
    using GameCreator::GameCreator;
    // The client belongs to the test.
    ~GridCreator() override { m_pClient = nullptr; }
};

class HallViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "grid", WS_POPUP, CRect(0, 0, 1000, 700), nullptr, 0));
        parent.ShowWindow(SW_SHOWNA);
    }
    void TearDown() override
    {
        view.reset();
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
        creator.reset();
    }
    // A grid of w x h over the configuration `rows`, on a server named `server`.
    CWndHallView &MakeView(const Rows &rows, int w, int h, const char *server = "五子棋一区",
                           const char *configName = "config.txt")
    {
        GameCreator::_Param param{};
        const std::string config = files.WriteRows(configName, rows);
        std::strncpy(param.config, config.c_str(), sizeof param.config - 1);
        std::strncpy(param.serverData.szName, server, sizeof param.serverData.szName - 1);
        param.pSprFace = sprFace;
        creator = std::make_unique<GridCreator>(param);
        view = std::make_unique<CWndHallView>(creator.get());
        EXPECT_TRUE(
            view->Create(nullptr, "HallView", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, w, h), &parent, 10));
        platform::test::PumpFor(2);
        return *view;
    }
    ZSprite *Screen() { return view->GetGraph()->GetBackScreen(); }

    frame_fixture::InProgramFolder here;
    GridFiles files;
    CWnd parent;
    ZFaceSpr *sprFace = nullptr;
    std::unique_ptr<GridCreator> creator;
    std::unique_ptr<CWndHallView> view;
};

}  // namespace hallview
