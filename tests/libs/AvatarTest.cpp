// The avatar library against a real web server on loopback: the default
// picture while loading and after each kind of bad answer, the downloaded
// picture in its box, once per run, hover and click reports, and stopping or
// releasing a slot while its download runs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Avatar/ZAvatarDownloader.h"
#include "Avatar/ZAvatarSystem.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"
#include "Ostrel/ZThreadSystem.h"
#include "ServerProcess.h"
#include "TempFolder.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/Icon.h"
#include "win32/Time.h"

namespace {

namespace fs = std::filesystem;
using platform::test::PumpUntil;

constexpr WORD kRed = rgb(255, 0, 0);
constexpr WORD kBlue = rgb(0, 0, 255);
// The main window's user box: at (47, 93), the cut (47, 54) - (84, 95).
struct Place {
    int x, y, left, top, right, bottom;
};
constexpr Place kBox{10, 20, 47, 54, 84, 95};  // a 37 x 41 box

// A listening loopback socket that never answers on its own: the connection
// is accepted by the kernel, the request never read until the test says.
class SilentServer {
public:
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = halltest::Loopback(0);
        socklen_t len = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_fd, 4) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        if (m_peer >= 0)
            ::close(m_peer);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Waits (bounded) for the download's connection.
    bool Accept()
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) != 1)
            return false;
        m_peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        return m_peer >= 0;
    }
    // The head of an answer without a size; its body follows in pieces.
    void AnswerChunked()
    {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\n\r\n";
        (void)!::write(m_peer, head.data(), head.size());
    }
    void Chunk(const std::string &bytes)
    {
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
        const std::string all = size + bytes + "\r\n";
        (void)!::write(m_peer, all.data(), all.size());
    }
    void Answer(const std::string &body)
    {
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        const std::string all = head + body;
        (void)!::write(m_peer, all.data(), all.size());
    }
    std::string Link(DWORD id) const
    {
        return "http://127.0.0.1:" + std::to_string(port) + "/avatar/" + std::to_string(id) + ".png";
    }
    int port = 0;

private:
    int m_fd = -1, m_peer = -1;
};

class AvatarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new halltest::ServerProcess({"--quiet"}); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_server->Ok()) << s_server->Stderr();
        m_web = s_server->dir.path + "/web/avatar";
        fs::create_directories(m_web);
        // The slots work in a folder of their own: the default pictures of the
        // program folder, the downloads beside them.
        fs::create_directories(m_dir("Avatar"));
        for (const char *name : {"boy.png", "girl.png"})
            fs::copy_file(platform::ProgramFolder() + "/Avatar/" + name, m_dir(std::string("Avatar/") + name));
        m_old = fs::current_path().string();
        ASSERT_EQ(::chdir(m_dir.path.c_str()), 0);
        ASSERT_EQ(m_threads.Init(2, 8), 0);
        ZAvatarSystem::SetThreadSystem(&m_threads);
        ASSERT_EQ(m_graph.Init(nullptr, 200, 200), S_OK);
    }
    void TearDown() override
    {
        ZAvatarSystem::SetLimits(ZAvatarSystem::kDefaultMaxBytes, ZAvatarSystem::kDefaultMaxWaitMs);
        ZAvatarSystem::SetClickHandler({});
        ZAvatarSystem::SetThreadSystem(nullptr);
        m_threads.Release();
        (void)::chdir(m_old.c_str());
    }

    // A fresh user id for each picture: the process keeps what it fetched.
    static DWORD NewId()
    {
        static DWORD next = 7000;
        return ++next;
    }
    std::string Link(DWORD id) const
    {
        return "http://127.0.0.1:" + std::to_string(s_server->webPort) + "/avatar/" + std::to_string(id) + ".png";
    }
    // A plain picture of `w` x `h` in one colour, as the web host serves it.
    void ServePicture(DWORD id, int w, int h, WORD colour)
    {
        ZSprite s(w, h);
        s.Clear(colour);
        ASSERT_TRUE(s.SavePNG((m_web + "/" + std::to_string(id) + ".png").c_str()));
    }
    void Serve(DWORD id, const std::string &bytes)
    {
        std::ofstream(m_web + "/" + std::to_string(id) + ".png", std::ios::binary) << bytes;
    }

    bool Draw(ZAvatarDownloader &slot, DWORD id, const std::string &link, BYTE sex = 1, BYTE opacity = 255,
              bool clickable = false)
    {
        m_graph.Clear(kBlue);
        return slot.Draw(&m_graph, link.c_str(), id, 1, sex, kBox.x, kBox.y, kBox.left, kBox.top, kBox.right,
                         kBox.bottom, opacity, clickable);
    }
    // Draws until the slot's download has ended (bounded).
    bool DrawUntilDone(ZAvatarDownloader &slot, DWORD id, const std::string &link, BYTE sex = 1)
    {
        bool shown = false;
        PumpUntil(
            [&] {
                shown = Draw(slot, id, link, sex);
                return !slot.IsDownloading();
            },
            10000);
        return Draw(slot, id, link, sex) || shown;
    }
    std::vector<WORD> Pixels()
    {
        const ZSprite *back = m_graph.GetBackScreen();
        return std::vector<WORD>(back->GetBits(), back->GetBits() + 200 * 200);
    }
    // What the default picture of `sex` looks like in the box.
    std::vector<WORD> DefaultPixels(BYTE sex)
    {
        ZAvatarDownloader plain;
        Draw(plain, 1, "", sex);
        // The picture is there: its middle covers the back.
        EXPECT_NE(m_graph.GetBackScreen()->GetPixel(28, 40), kBlue);
        return Pixels();
    }

    static halltest::ServerProcess *s_server;
    halltest::TempFolder m_dir{"avatar"};
    std::string m_web, m_old;
    ZThreadSystem m_threads;
    ZGraph m_graph;
};

halltest::ServerProcess *AvatarTest::s_server = nullptr;

TEST_F(AvatarTest, TheDefaultShowsWhileLoadingThenThePictureFillsItsBox)
{
    const DWORD id = NewId();
    ServePicture(id, 60, 60, kRed);
    ZAvatarDownloader slot;
    EXPECT_FALSE(Draw(slot, id, Link(id)));  // the first draw only starts the download
    EXPECT_EQ(Pixels(), DefaultPixels(1));
    ASSERT_TRUE(DrawUntilDone(slot, id, Link(id)));
    EXPECT_TRUE(slot.IsLoaded());
    // 60 x 60 scaled into 37 x 41: 37 x 37 at the box's top, (10, 20).
    const ZSprite *back = m_graph.GetBackScreen();
    const struct {
        int x, y;
        WORD colour;
    } points[] = {{10, 20, kRed},  {46, 56, kRed},  {28, 40, kRed}, {9, 30, kBlue},
                  {47, 30, kBlue}, {28, 19, kBlue}, {28, 57, kBlue}};
    for (const auto &p : points)
        EXPECT_EQ(back->GetPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(AvatarTest, APictureIsFetchedOncePerRun)
{
    const DWORD id = NewId();
    ServePicture(id, 37, 37, kRed);
    ZAvatarDownloader first;
    ASSERT_TRUE(DrawUntilDone(first, id, Link(id)));
    fs::remove(m_web + "/" + std::to_string(id) + ".png");
    ZAvatarDownloader second;
    EXPECT_TRUE(Draw(second, id, Link(id)));  // from the local file at once
    EXPECT_FALSE(second.IsDownloading());
}

TEST_F(AvatarTest, BadAnswersGiveTheDefaultForTheRun)
{
    std::string big = "\x89PNG\r\n\x1a\n";
    big.resize(ZAvatarSystem::kDefaultMaxBytes + 1, 'x');
    const struct {
        const char *what;
        std::string body;  // empty: nothing served (404)
        BYTE sex;
    } cases[] = {
        {"missing", "", 1},
        {"an error page", "<html><body>not here</body></html>", 0},
        {"too large", big, 1},
    };
    for (const auto &c : cases) {
        const DWORD id = NewId();
        if (!c.body.empty())
            Serve(id, c.body);
        ZAvatarDownloader slot;
        EXPECT_FALSE(DrawUntilDone(slot, id, Link(id), c.sex)) << c.what;
        EXPECT_EQ(Pixels(), DefaultPixels(c.sex)) << c.what;
        // Once failed, not fetched again this run, even once it is there.
        ServePicture(id, 37, 37, kRed);
        ZAvatarDownloader again;
        EXPECT_FALSE(Draw(again, id, Link(id), c.sex)) << c.what;
        EXPECT_FALSE(again.IsDownloading()) << c.what;
    }
    EXPECT_NE(DefaultPixels(0), DefaultPixels(1));  // a girl's and a boy's
    // A picture that would be a huge canvas.
    const DWORD id = NewId();
    ServePicture(id, 600, 20, kRed);
    ZAvatarDownloader slot;
    EXPECT_FALSE(DrawUntilDone(slot, id, Link(id)));
    EXPECT_FALSE(slot.IsLoaded());
}

TEST_F(AvatarTest, ALateAnswerGivesTheDefault)
{
    ZAvatarSystem::SetLimits(ZAvatarSystem::kDefaultMaxBytes, 100);
    SilentServer late;
    ASSERT_GT(late.port, 0);
    const DWORD id = NewId();
    ZAvatarDownloader slot;
    EXPECT_FALSE(Draw(slot, id, late.Link(id)));
    ASSERT_TRUE(late.Accept());
    const DWORD since = ::GetTickCount();
    PumpUntil(
        [&] {
            Draw(slot, id, late.Link(id));
            return ::GetTickCount() - since > 300;
        },
        5000);
    // The answer comes after the wait ran out.
    ZSprite s(37, 37);
    s.Clear(kRed);
    ASSERT_TRUE(s.SavePNG(m_dir("late.png").c_str()));
    std::ifstream in(m_dir("late.png"), std::ios::binary);
    late.Answer(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_FALSE(DrawUntilDone(slot, id, late.Link(id)));
    EXPECT_EQ(Pixels(), DefaultPixels(1));
}

TEST_F(AvatarTest, AnAnswerWithoutASizeIsCutAtTheLimit)
{
    ZAvatarSystem::SetLimits(1000, ZAvatarSystem::kDefaultMaxWaitMs);
    SilentServer endless;
    ASSERT_GT(endless.port, 0);
    const DWORD id = NewId();
    ZAvatarDownloader slot;
    Draw(slot, id, endless.Link(id));
    ASSERT_TRUE(endless.Accept());
    endless.AnswerChunked();
    endless.Chunk("\x89PNG\r\n\x1a\n" + std::string(2000, 'x'));
    // The answer never ends; the slot gives it up once past the limit.
    EXPECT_FALSE(DrawUntilDone(slot, id, endless.Link(id)));
    EXPECT_FALSE(slot.IsDownloading());
    EXPECT_EQ(Pixels(), DefaultPixels(1));
}

TEST_F(AvatarTest, StopAndReleaseWhileADownloadRuns)
{
    SilentServer silent;
    ASSERT_GT(silent.port, 0);
    const DWORD id = NewId();
    {
        ZAvatarDownloader slot;
        Draw(slot, id, silent.Link(id));
        ASSERT_TRUE(silent.Accept());
        ASSERT_TRUE(slot.IsDownloading());
        slot.Stop();
        EXPECT_FALSE(slot.IsDownloading());
        EXPECT_FALSE(Draw(slot, id, silent.Link(id)));
        EXPECT_FALSE(slot.IsDownloading());  // a stopped slot starts nothing
        EXPECT_EQ(Pixels(), DefaultPixels(1));

        // The stopped download gave the picture back: another slot fetches it.
        ServePicture(id, 37, 37, kRed);
        ZAvatarDownloader other;
        Draw(other, id, Link(id));
        EXPECT_TRUE(DrawUntilDone(other, id, Link(id)));
    }
    const DWORD next = NewId();
    SilentServer second;
    auto slot = std::make_unique<ZAvatarDownloader>();
    Draw(*slot, next, second.Link(next));
    ASSERT_TRUE(second.Accept());
    slot->Release();
    EXPECT_FALSE(slot->IsDownloading());
    EXPECT_EQ(slot->GetUserID(), 0u);
    // Destroyed while downloading: the worker is gone with it.
    Draw(*slot, next, second.Link(next));
    slot.reset();
}

TEST_F(AvatarTest, HoverAndClicksOnAClickableAvatarAreReported)
{
    std::vector<DWORD> clicks;
    ZAvatarSystem::SetClickHandler([&](DWORD userId) { clicks.push_back(userId); });
    const DWORD id = NewId();
    ServePicture(id, 60, 60, kRed);
    ZAvatarDownloader slot, still;
    DrawUntilDone(slot, id, Link(id));
    m_graph.Clear(kBlue);
    slot.Draw(&m_graph, Link(id).c_str(), id, 1, 1, kBox.x, kBox.y, kBox.left, kBox.top, kBox.right, kBox.bottom, 255,
              true);
    still.Draw(&m_graph, "", id, 1, 1, kBox.x, kBox.y, kBox.left, kBox.top, kBox.right, kBox.bottom, 255, false);
    // The picture covers (10, 20) - (47, 57).
    const struct {
        int x, y;
        bool over;
    } points[] = {{10, 20, true}, {46, 56, true}, {9, 20, false}, {47, 40, false}, {20, 19, false}, {20, 57, false}};
    for (const auto &p : points) {
        clicks.clear();
        EXPECT_EQ(slot.OnMouseMove(p.x, p.y), p.over) << p.x << "," << p.y;
        EXPECT_EQ(slot.IsMouseOver(), p.over) << p.x << "," << p.y;
        EXPECT_EQ(slot.OnLButtonDown(p.x, p.y), p.over) << p.x << "," << p.y;
        EXPECT_EQ(clicks, p.over ? std::vector<DWORD>{id} : std::vector<DWORD>{}) << p.x << "," << p.y;
        EXPECT_FALSE(still.OnMouseMove(p.x, p.y));
        EXPECT_FALSE(still.OnLButtonDown(p.x, p.y));
    }
    ZAvatarSystem::ChangeCursor(nullptr, true);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_HAND));
    ZAvatarSystem::ChangeCursor(nullptr, false);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(AvatarTest, OpacityBlendsTheAvatarOverTheBack)
{
    // As it is and scaled to the box.
    for (const int side : {37, 60}) {
        const DWORD id = NewId();
        ServePicture(id, side, side, kRed);
        ZAvatarDownloader slot;
        ASSERT_TRUE(DrawUntilDone(slot, id, Link(id)));
        const struct {
            BYTE opacity;
            bool red, blue;
        } cases[] = {{0, false, true}, {128, false, false}, {255, true, false}};
        for (const auto &c : cases) {
            Draw(slot, id, Link(id), 1, c.opacity);
            const WORD p = m_graph.GetBackScreen()->GetPixel(28, 40);
            EXPECT_EQ(p == kRed, c.red) << side << " " << int(c.opacity);
            EXPECT_EQ(p == kBlue, c.blue) << side << " " << int(c.opacity);
        }
    }
}

}  // namespace
