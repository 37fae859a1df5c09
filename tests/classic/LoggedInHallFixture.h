// Halls of the demo's accounts logged in to its first gomoku server, made
// as the main window makes them, over a quiet main window. Their
// configuration files are the sample game's grid and its game dialog,
// without the module.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CWndGameHall.h"
#include "CWndHallView.h"
#include "FrameFixture.h"
#include "GameCreator.h"
#include "GridFiles.h"
#include "LoggedInClient.h"
#include "Ostrel/ZThreadSystem.h"
#include "PlainClientCreator.h"
#include "QuietHallMain.h"
#include "SuiteServer.h"
#include "platform/MenuTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace logged_in_hall {

class Fixture : public suite_server::WithSuiteServer<> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok());
        platform::test::ClearShown();
        platform::test::ClearShownPopups();
        ASSERT_TRUE(main.Create(CDlgMain::IDD, nullptr));
        main.ShowWindow(SW_SHOW);
        ASSERT_EQ(threads.Init(), 0);
        Config("config.txt", "gomoku\\table.txt", 2);
    }
    void TearDown() override
    {
        creators.clear();
        if (main.GetSafeHwnd())
            main.DestroyWindow();
        threads.Release();
    }
    // A configuration file of this test's folder: the sample game's rows with
    // this layout and seat count.
    std::string Config(const std::string &name, const std::string &layout, int seats)
    {
        return files.Write(name, "back\tgomoku\\back.orq\nnormal\tgomoku\\normal.orq\nplaying\tgomoku\\playing.orq\n"
                                 "lock\tgomoku\\lock.orq\nseat\tgomoku\\seat.orq\nlevel\tgomoku\\level.txt\n"
                                 "dlgBack\tgomoku\\dlgBack.txt\ntable_data\t" +
                                     layout + "\nmax_users\t" + std::to_string(seats) + "\n");
    }
    // A hall of `account` on the gomoku server named `server`, over the
    // configuration `config` ("": config.txt), logged in with its tables
    // and its grid.
    PlainClientCreator &Hall(const char *account, const std::string &config = "", const char *server = "五子棋一区")
    {
        GameCreator::_Param param{};
        const std::string path = config.empty() ? files.Hall("config.txt") : config;
        std::strncpy(param.config, path.c_str(), sizeof param.config - 1);
        param.ip = INADDR_LOOPBACK;
        param.port = static_cast<WORD>(s_server->GamePort(logged_in_client::kDemoGomoku));
        std::strncpy(param.password, "123456", sizeof param.password - 1);
        std::strncpy(param.baseData.szName, account, sizeof param.baseData.szName - 1);
        param.pThreadSystem = &threads;
        param.pDlgInfo = main.GetDlgInfo();
        param.pDlgMain = &main;
        std::strncpy(param.serverData.szName, server, sizeof param.serverData.szName - 1);
        param.serverData.wNameID = 12;
        creators.push_back(std::make_unique<PlainClientCreator>(param));
        PlainClientCreator &c = *creators.back();
        CWndGameHall *hall = c.CreateWndHall();
        EXPECT_NE(hall, nullptr);
        EXPECT_TRUE(hall->Create(server, WS_CHILD | WS_VISIBLE, RECT{0, 0, 760, 480}, &main, 87));
        EXPECT_TRUE(platform::test::PumpUntil(
            [&] {
                return hall->IsLoginOK() && hall->GetClient() && hall->GetClient()->GetRoomNums() >= 12 &&
                       hall->GetHallView().GetTableCount() > 0;
            },
            15000));
        return c;
    }

    frame_fixture::InProgramFolder here;
    hallview::GridFiles files;
    QuietHallMain main;
    ZThreadSystem threads;
    std::vector<std::unique_ptr<PlainClientCreator>> creators;
};

}  // namespace logged_in_hall
