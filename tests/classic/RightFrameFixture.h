// A right frame (the hall's or a game dialog's) standing alone in a test
// window: its creator's client is a walked client, and a skin configuration
// table of the test's is the hall's while it lives.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "GameCreator.h"
#include "HallConfig.h"
#include "Ostrel/ZGraph.h"
#include "UserList.h"
#include "WalkedClient.h"
#include "WndChat3.h"
#include "mfc/Wnd.h"
#include "win32/WinUser.h"

namespace right_frame {

class FrameHost : public CWnd {
public:
    BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 600), nullptr, 0); }
};

template <class Frame>
class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        config.DefaultFace = 1;
        old = g_pHallConfig;
        g_pHallConfig = &config;
        ASSERT_TRUE(host.Make());
        std::strcpy(param.config, "gomoku\\config.txt");
        creator = std::make_unique<GameCreator>(param);
        creator->m_pClient = &client;
    }
    void TearDown() override
    {
        frame.reset();
        creator->m_pClient = nullptr;
        host.DestroyWindow();
        g_pHallConfig = old;
    }
    // The frame made as a child `id` of the host at `rect`.
    Frame &MakeFrame(const char *name, const CRect &rect, UINT id)
    {
        frame = std::make_unique<Frame>(creator.get());
        EXPECT_TRUE(frame->Create(nullptr, name, WS_CHILD | WS_VISIBLE, rect, &host, id));
        return *frame;
    }
    // The user ids of the frame's list, in its order.
    std::vector<DWORD> Rows() const
    {
        std::vector<DWORD> ids;
        CUserList &list = frame->GetUserList();
        for (int r = 0; r < list.GetItemCount(); ++r)
            ids.push_back(static_cast<DWORD>(list.GetItemData(r)));
        return ids;
    }
    // The frame's fill over `users` with my own record at `mePos` of the
    // walk lists `rows`; each record is looked up once, all under the lock.
    void ExpectFill(const std::vector<Wirefold2::GS_UserData> &users, int mePos, const std::vector<DWORD> &rows,
                    const char *name)
    {
        client.users = users;
        client.mePos = mePos;
        client.lookUps = client.unlocked = 0;
        frame->FillUserList();
        EXPECT_EQ(Rows(), rows) << name;
        EXPECT_EQ(client.lookUps, static_cast<int>(users.size()) + 1) << name;
        EXPECT_EQ(client.unlocked, 0) << name;
    }
    // Each of the chat's five buttons is loaded and starts in the chat's own
    // part of the graph (the send button reaches past its edge).
    static void ExpectButtonsInChat(CWndChat3 &chat)
    {
        const RECT &in = chat.GetEngineRect();
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(chat.m_btn[i].IsLoaded()) << i;
            const RECT r = chat.m_btn[i].GetRect();
            EXPECT_TRUE(::PtInRect(&in, POINT{r.left, r.top})) << i << ": " << r.left << ", " << r.top;
        }
    }
    // The frame made on a graph it shares, `width` wide at `engine` there
    // and at `place` in the host, then moved to each of `heights`: each time
    // the chat's buttons lie in the chat's part of the graph. The frame's
    // pictures go back to the graph before it goes.
    void ExpectChatButtonsOnSharedGraph(const char *name, UINT id, POINT engine, POINT place, int width,
                                        std::initializer_list<int> heights)
    {
        ZGraph graph;
        ASSERT_EQ(graph.Init(nullptr, 1024, 768), 0);
        frame = std::make_unique<Frame>(creator.get());
        frame->SetGraph(&graph);
        const int first = *heights.begin();
        frame->SetEngineRect(RECT{engine.x, engine.y, engine.x + width, engine.y + first});
        ASSERT_TRUE(frame->Create(nullptr, name, WS_CHILD | WS_VISIBLE,
                                  CRect(place.x, place.y, place.x + width, place.y + first), &host, id));
        for (const int height : heights) {
            SCOPED_TRACE(height);
            frame->SetEngineRect(RECT{engine.x, engine.y, engine.x + width, engine.y + height});
            frame->MoveWindow(place.x, place.y, width, height);
            ASSERT_NO_FATAL_FAILURE(ExpectButtonsInChat(frame->GetChat()));
        }
        frame.reset();
    }

    HallConfig config{"no-such-list.ini"};
    HallConfig *old = nullptr;
    GameCreator::_Param param{};
    std::unique_ptr<GameCreator> creator;
    walked_client::WalkedClient client;
    FrameHost host;
    std::unique_ptr<Frame> frame;
};

}  // namespace right_frame
