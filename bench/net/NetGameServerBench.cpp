// One game server with 1,000 clients on 250 tables of four: how long a hall
// chat line takes to reach every client (target: p99 under 50 ms on
// loopback), how many seat changes per second the server confirms, and the
// server's peak RSS (target: under 300 MB). The clients are raw frame
// connections on one Asio thread so that the server is what is measured.
#include <benchmark/benchmark.h>

#include <asio.hpp>

#include <algorithm>

#include "Harness.h"
#include "Linkhaven25/GameMessages.h"
#include "OpenFileLimit.h"
#include "ProcessStatus.h"

namespace wire = Wirefold2::wire;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// A raw frame connection that lives on the handlers of one io_context and takes no locks. Send
// queues a frame and Pump writes the queue, while Read keeps itself going and hands decoded frames
// to onFrame, which the benchmark swaps between its phases. Pending handlers hold a shared_ptr to
// the client, so it must be owned by one, or shared_from_this throws.
struct Client : std::enable_shared_from_this<Client> {
    Client(asio::io_context &io, int i) : sock(io), index(i) {}
    tcp::socket sock;
    int index;
    std::uint32_t id = 0;
    std::vector<std::uint8_t> in = std::vector<std::uint8_t>(65536);
    wire::FrameDecoder decoder;
    // Encoded frames waiting to go out; the front one is in flight while writing is set. A deque
    // keeps references to its elements valid on push_back, so Send may append while async_write
    // still reads the front buffer.
    std::deque<std::vector<std::uint8_t>> out;
    bool writing = false;
    std::function<void(Client &, wire::Frame &)> onFrame;

    void Send(std::uint16_t type, const wire::Payload &p)
    {
        std::vector<std::uint8_t> f;
        wire::AppendFrame(f, type, p);
        out.push_back(std::move(f));
        Pump();
    }
    // Starts a write when none is under way. The completion handler removes the written frame and
    // calls Pump again, so frames leave in the order of Send; two overlapping async_write calls on
    // one socket could mix their bytes.
    void Pump()
    {
        if (writing || out.empty())
            return;
        writing = true;
        auto self = shared_from_this();
        asio::async_write(sock, asio::buffer(out.front()), [self](const asio::error_code &ec, std::size_t) {
            self->writing = false;
            if (ec)
                return;
            self->out.pop_front();
            self->Pump();
        });
    }
    void Read()
    {
        auto self = shared_from_this();
        sock.async_read_some(asio::buffer(in), [self](const asio::error_code &ec, std::size_t got) {
            if (ec)
                return;
            std::size_t used = 0;
            wire::Frame f;
            // A read can end in the middle of a frame or carry several. Next is drained before the
            // rest is fed: if 100 bytes came in and Feed took 60, the next Feed starts at offset
            // 60.
            while (used < got) {
                used += self->decoder.Feed(self->in.data() + used, got - used);
                while (self->decoder.Next(f) == wire::FrameDecoder::Result::kFrame)
                    if (self->onFrame)
                        self->onFrame(*self, f);
            }
            self->Read();
        });
    }
};

// Takes the samples by value because it sorts them. The index is p times the count, cut to a whole
// number: 1000 samples and 0.99 give index 990, while p = 1 would give 1000 and is held to 999. No
// samples give -1, which no real time can be.
double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

static void BM_GameServer1000Clients(benchmark::State &state)
{
    const int n = 1000;
    // Every client holds a socket in this process, and a child process inherits the limit, so it
    // is raised before the server starts.
    RaiseOpenFileLimit();
    // 250 tables of 4 seats hold exactly the 1000 clients, so every seat is needed. The password
    // hash runs a single pass because the logins are only set-up for the chat and seat figures.
    nettest::ServerProcess server(
        {"--quiet", "--bench-accounts", std::to_string(n)},
        "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 1\nhash_threads = 14\n"
        "[node 1]\nname = Root\ndir = 1\ndirid = 1\n"
        "[node 4]\nname = Bench\nparent = 1\ngame = 10\naddress = 127.0.0.1\nport = 7101\nmax_users = 2000\n"
        "tables = 250\nseats = 4\nstart_count = 4\n");
    if (!server.Ok()) {
        state.SkipWithError("platform-server did not start");
        return;
    }
    // Handlers run only inside the run_for calls below, on this thread. That is why they can
    // change the local counters without a lock and why onFrame can be replaced between those
    // calls.
    asio::io_context io(1);
    std::vector<std::shared_ptr<Client>> clients;
    int loggedIn = 0, seated = 0;
    const tcp::endpoint ep(asio::ip::address_v4::loopback(), static_cast<unsigned short>(server.GamePort(4)));
    for (int i = 0; i < n; ++i) {
        auto c = std::make_shared<Client>(io, i);
        clients.push_back(c);
        // Walks a client through its arrival: the login answer gives its id, the last part of the
        // user list makes it ask for a seat, and a user state with its own id and a table counts
        // it as seated.
        c->onFrame = [&](Client &cl, wire::Frame &f) {
            const char *why = nullptr;
            if (f.type == wire::kGsLoginAnswer) {
                wire::GsLoginAnswer a;
                a.Decode(f.payload, why);
                cl.id = a.userId;
            } else if (f.type == wire::kGsUserList) {
                wire::GsUserList m;
                if (m.Decode(f.payload, why) && m.last) {
                    ++loggedIn;
                    wire::GsComeIn in;
                    // Tables and seats count from 1: client 0 gets table 1 seat 1, client 5 table
                    // 2 seat 2, client 999 table 250 seat 4. No two clients ask for the same seat.
                    in.table = static_cast<std::uint16_t>(cl.index / 4 + 1);
                    in.seat = static_cast<std::uint8_t>(cl.index % 4 + 1);
                    cl.Send(wire::kGsComeIn, in.Encode());
                }
            } else if (f.type == wire::kGsUserState) {
                wire::GsUserRecord r;
                if (r.Decode(f.payload, why) && r.user.dwUserID == cl.id && r.user.wTableID)
                    ++seated;
            }
        };
        c->sock.async_connect(ep, [c](const asio::error_code &ec) {
            if (ec)
                return;
            c->sock.set_option(tcp::no_delay(true));
            wire::Hello h;
            h.role = wire::kRoleGameClient;
            // The login is queued right behind the hello without waiting for an answer; the out
            // queue keeps that order.
            c->Send(wire::kHello, h.Encode());
            wire::GsLogin l;
            char name[32];
            std::snprintf(name, sizeof name, "bench%05d", c->index);
            l.name = name;
            l.password = "benchpw";
            c->Send(wire::kGsLogin, l.Encode());
            c->Read();
        });
    }
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    // Runs in slices of 50 ms so that the count and the deadline are looked at in between.
    while (seated < n && Clock::now() < deadline)
        io.run_for(std::chrono::milliseconds(50));
    if (seated < n) {
        state.SkipWithError("not every client logged in and sat down");
        return;
    }
    // Let the arrival broadcasts drain.
    io.run_for(std::chrono::milliseconds(500));

    std::vector<double> chatMs;
    double changesPerSecond = 0;
    for (auto _ : state) {
        // 1. A hall chat line from client 0 to everybody.
        chatMs.clear();
        // Captured by reference and set just before the line is sent. A sample ends when this
        // thread has decoded the line, so it includes the time spent on clients served earlier.
        Clock::time_point sent;
        for (auto &c : clients)
            c->onFrame = [&](Client &, wire::Frame &f) {
                if (f.type == wire::kGsChatLine)
                    chatMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            };
        wire::GsChat chat;
        chat.text = "hello everybody";
        sent = Clock::now();
        clients[0]->Send(wire::kGsChat, chat.Encode());
        const auto chatDeadline = Clock::now() + std::chrono::seconds(10);
        // The sender is counted too, so 1000 lines are awaited. If some do not come within 10
        // seconds the run goes on, and chat_received shows the shortfall.
        while (chatMs.size() < static_cast<std::size_t>(n) && Clock::now() < chatDeadline)
            io.run_for(std::chrono::milliseconds(1));

        // 2. Seat changes: the last client of every table leaves and comes
        //    back, again and again; each confirmation starts the next change.
        int confirmed = 0;
        bool running = true;
        for (auto &c : clients) {
            // Clients 3, 7, 11 and so on hold seat 4, one at each of the 250 tables. The others
            // get no handler, but their Read goes on and keeps emptying their sockets.
            if (c->index % 4 != 3) {
                c->onFrame = nullptr;
                continue;
            }
            // Each confirmation of the client's own state is one change, so leaving and coming
            // back count as two. A table number means it sits and now leaves; zero means it
            // returns to its old seat. With one request open per client, at most 250 are under way
            // at a time.
            c->onFrame = [&](Client &cl, wire::Frame &f) {
                const char *why = nullptr;
                if (f.type != wire::kGsUserState)
                    return;
                wire::GsUserRecord r;
                if (!r.Decode(f.payload, why) || r.user.dwUserID != cl.id)
                    return;
                ++confirmed;
                if (!running)
                    return;
                if (r.user.wTableID) {
                    cl.Send(wire::kGsLeave, wire::GsNumber{}.Encode());
                } else {
                    wire::GsComeIn in;
                    in.table = static_cast<std::uint16_t>(cl.index / 4 + 1);
                    in.seat = 4;
                    cl.Send(wire::kGsComeIn, in.Encode());
                }
            };
            c->Send(wire::kGsLeave, wire::GsNumber{}.Encode());
        }
        const auto t0 = Clock::now();
        io.run_for(std::chrono::seconds(3));
        // Confirmations that arrive after this send nothing further, and the half second below
        // takes them in once the rate has been computed. The handlers refer to locals of this
        // pass, so the io_context must not run again after the pass while they are still set.
        running = false;
        changesPerSecond = confirmed / std::chrono::duration<double>(Clock::now() - t0).count();
        io.run_for(std::chrono::milliseconds(500));
    }
    state.counters["chat_received"] = static_cast<double>(chatMs.size());
    state.counters["chat_p50_ms"] = Percentile(chatMs, 0.50);
    state.counters["chat_p99_ms"] = Percentile(chatMs, 0.99);
    state.counters["seat_changes_per_s"] = changesPerSecond;
    // VmHWM is the highest resident size since the server started, so it covers the logins as well
    // as the two measured phases. It has to be read while the process is still there.
    state.counters["server_peak_rss_MiB"] = static_cast<double>(halltest::ProcessStatusKiB(server.Pid(), "VmHWM")) /
                                            1024.0;
    for (auto &c : clients) {
        asio::error_code ec;
        c->sock.close(ec);
    }
}
// One pass, because it contains 3.5 seconds of fixed running time; the results are the counters
// and not the reported time.
BENCHMARK(BM_GameServer1000Clients)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
