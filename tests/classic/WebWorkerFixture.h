// A web worker's test: the thread system it runs on, the window that keeps
// the states it posts, the worker itself, and a local HTTPS server that
// answers each request with the next reply queued.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Ostrel/ZThreadSystem.h"
#include "StateWindow.h"
#include "TlsReplyServer.h"
#include "mfc/Wnd.h"
#include "win32/WinUser.h"

namespace web_worker {

template <class Worker>
class Fixture : public ::testing::Test {
protected:
    static constexpr int kPumpMs = 20000;

    // `title` names the states' window.
    explicit Fixture(const char *title) : m_title(title) {}
    void SetUp() override
    {
        ASSERT_EQ(m_threads.Init(), 0);
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, m_title, WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    }
    void TearDown() override
    {
        m_window.DestroyWindow();
        m_threads.Release();
    }

    // Starts the server: a request takes the next queued reply, and `rest`
    // once none is left. False when it does not listen.
    bool StartServer(const halltest::TlsReply &rest)
    {
        m_server = std::make_unique<halltest::TlsReplyServer>([this, rest](const std::string &) {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_replies.empty())
                return rest;
            const halltest::TlsReply r = m_replies.front();
            m_replies.erase(m_replies.begin());
            return r;
        });
        return m_server->Ok();
    }
    // Queues a reply; the server's threads take them under the lock.
    void Queue(const halltest::TlsReply &reply)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_replies.push_back(reply);
    }
    // The headers of `request` that `wanted` names, in the order they came.
    static std::vector<std::string> HeadersAmong(const halltest::TlsReplyServer::Request &request,
                                                 const std::vector<std::string> &wanted)
    {
        std::vector<std::string> seen;
        for (const std::string &h : request.headers)
            for (const std::string &w : wanted)
                if (h == w)
                    seen.push_back(h);
        return seen;
    }

    const char *m_title;
    ZThreadSystem m_threads;
    StateWindow m_window;
    Worker m_request;
    // The replies outlive the server whose threads take them; the server
    // goes before the worker.
    std::mutex m_lock;
    std::vector<halltest::TlsReply> m_replies;
    std::unique_ptr<halltest::TlsReplyServer> m_server;
};

}  // namespace web_worker
