// The classic chat window in a host window of its own, over an offline
// game-server client whose rights the test sets, on the installed chat page.
// The player's nickname holds a tag, so that every place it is shown must
// escape it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "FrameFixture.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "WndChat3.h"
#include "mfc/Wnd.h"
#include "platform/TestHooks.h"

namespace wndchat3 {

constexpr int kLoadMs = 20000;
constexpr DWORD kChat = CWndChat3::kRightChat;
constexpr DWORD kMarkup = CWndChat3::kRightMarkup;
constexpr const char *kNick = "我<i>";

class ChatHost : public CWnd {
public:
    BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 500), nullptr, 0); }
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Make());
        std::strcpy(param.config, "gomoku\\config.txt");
        std::strcpy(param.baseData.szNickName, kNick);
        creator = std::make_unique<GameCreator>(param);
        client.GetMyUserData()->dwRights = kChat;
        Make();
    }
    void TearDown() override
    {
        Destroy();
        creator->m_pClient = nullptr;
        host.DestroyWindow();
    }

    // The window over the offline client, at `place` in the host, once its
    // page has loaded; a test may give the creator another client after.
    void Make(bool tableMode = false, const CRect &place = CRect(0, 0, 280, 380))
    {
        Destroy();
        creator->m_pClient = &client;
        chat = NewWindow(tableMode, place);
        ASSERT_TRUE(chat);
    }
    // Another window of the same creator in the host (null when it could
    // not be made or its page did not load).
    std::unique_ptr<CWndChat3> NewWindow(bool tableMode, const CRect &place)
    {
        auto made = std::make_unique<CWndChat3>(creator.get(), nullptr, tableMode);
        if (!made->Create(nullptr, "chat3", WS_CHILD | WS_VISIBLE, place, &host, 40))
            return nullptr;
        CWebChat &view = made->m_wndChat;
        if (!platform::test::PumpUntil([&] { return !view.GetBusy() && std::string(view.GetLocationName()) == "chat"; },
                                       kLoadMs))
            return nullptr;
        return made;
    }
    void Destroy()
    {
        if (chat && chat->m_hWnd)
            chat->DestroyWindow();
        chat.reset();
    }

    // The page's lines once everything queued has run.
    std::string Lines() { return LinesOf(*chat); }
    static std::string LinesOf(CWndChat3 &window)
    {
        window.m_wndChat.GetSelectData();
        CString html;
        if (!window.m_wndChat.RunScript("document.getElementById('chat').innerHTML", &html))
            return "<no answer>";
        return html.Str();
    }
    void Clear()
    {
        chat->m_wndChat.ClearChatList();
        chat->m_nFlood = 0;
    }
    std::string Input()
    {
        CString text;
        chat->m_edtChat.GetWindowText(text);
        return text.Str();
    }
    // The window's rectangle on the screen.
    CRect OnScreen()
    {
        CRect r;
        chat->GetWindowRect(&r);
        return r;
    }

    frame_fixture::InProgramFolder folder;
    GameCreator::_Param param{};
    std::unique_ptr<GameCreator> creator;
    Wirefold2::GameServerClient client{nullptr, 0};
    ChatHost host;
    std::unique_ptr<CWndChat3> chat;
};

}  // namespace wndchat3
