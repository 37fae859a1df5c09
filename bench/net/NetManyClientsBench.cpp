// 2,000 clients connect and log in at once against one server (target: all
// in under 5 s, server RSS under 200 MB). The clients are raw frame
// connections on one Asio thread so that the server is what is measured;
// the TLS variant runs the same logins over verified TLS.
#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "Harness.h"
#include "Linkhaven25/Messages.h"
#include "OpenFileLimit.h"
#include "ProcessStatus.h"

namespace wire = Wirefold2::wire;
using asio::ip::tcp;

namespace {

// When each login answer came in, accepted or not. Handlers on one thread append the times, so
// they are already in ascending order and need no sorting for the percentiles.
std::vector<std::chrono::steady_clock::time_point> g_doneAt;

struct Client : std::enable_shared_from_this<Client> {
    Client(asio::io_context &io, int i) : sock(io), index(i) {}
    tcp::socket sock;
    // Null in the plain variant. The stream only refers to sock, which is declared before it and
    // is therefore destroyed after it.
    std::unique_ptr<asio::ssl::stream<tcp::socket &>> tls;
    int index;
    // out holds the hello and the login together for a single write and must stay unchanged until
    // that write ends.
    std::vector<std::uint8_t> out, in = std::vector<std::uint8_t>(4096);
    wire::FrameDecoder decoder;
    bool done = false;
};

}  // namespace

// Starts one server, then in each pass connects range(0) clients at once and lets their handler
// chains run: connect, handshake if overTls, one write, and reads until the login answer. A client
// whose connect or handshake fails drops out silently and shows only in the final count.
static void RunLogins(benchmark::State &state, bool overTls)
{
    const int n = static_cast<int>(state.range(0));
    RaiseOpenFileLimit();
    // Argument 1 picks the argon2id cost of the bench accounts: 0 is 8 MiB
    // and 2 passes, 1 is 7 MiB and 5 passes (the lowest cost OWASP lists);
    // verified on 14 threads.
    const bool owasp = state.range(1) != 0;
    nettest::ServerProcess server({"--quiet", "--bench-accounts", std::to_string(n)},
                                  owasp ? "[server]\nhash_memlimit_kib = 7168\nhash_opslimit = 5\nhash_threads = 14\n"
                                        : "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 2\nhash_threads = 14\n");
    if (!server.Ok()) {
        state.SkipWithError("platform-server did not start");
        return;
    }
    // Built in both variants but used only with overTls. It lies outside the loop so that it
    // outlives the streams made from it.
    asio::ssl::context tlsCtx(asio::ssl::context::tls_client);
    if (overTls) {
        // Leaves TLS 1.2 and later. Peer verification works against the trust file of the server
        // just started.
        tlsCtx.set_options(asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1);
        tlsCtx.load_verify_file(server.trustFile);
        tlsCtx.set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);
    }
    int ok = 0;
    for (auto _ : state) {
        asio::io_context io(1);
        // Reset for each pass, so the check after the loop judges the last one.
        ok = 0;
        std::vector<std::shared_ptr<Client>> clients;
        const tcp::endpoint ep(asio::ip::address_v4::loopback(), static_cast<unsigned short>(server.mainPort));
        for (int i = 0; i < n; ++i) {
            auto c = std::make_shared<Client>(io, i);
            clients.push_back(c);
            c->sock.async_connect(ep, [c, &ok, &tlsCtx, overTls](const asio::error_code &ec) {
                if (ec)
                    return;
                if (overTls) {
                    c->tls = std::make_unique<asio::ssl::stream<tcp::socket &>>(c->sock, tlsCtx);
                    // The certificate must name the address we connect to.
                    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(c->tls->native_handle()), "127.0.0.1");
                }
                wire::Hello h;
                wire::AppendFrame(c->out, wire::kHello, h.Encode());
                wire::Login l;
                l.kind = 1;
                char name[32];
                std::snprintf(name, sizeof name, "bench%05d", c->index);
                l.name = name;
                l.password = "benchpw";
                wire::AppendFrame(c->out, wire::kLogin, l.Encode());
                // Reading and handling call each other, so the read step sits in a shared
                // function: it starts a read with a copy of onRead, and onRead calls it again
                // until the answer has come.
                auto readMore = std::make_shared<std::function<void()>>();
                auto onRead = [c, &ok, readMore](const asio::error_code &e, std::size_t got) {
                    if (e)
                        return;
                    std::size_t used = 0;
                    wire::Frame f;
                    while (used < got) {
                        used += c->decoder.Feed(c->in.data() + used, got - used);
                        while (c->decoder.Next(f) == wire::FrameDecoder::Result::kFrame) {
                            // done lets only the first answer count, even if the same bytes yield
                            // further frames.
                            if (f.type == wire::kLoginAnswer && !c->done) {
                                wire::LoginAnswer a;
                                const char *why = nullptr;
                                if (a.Decode(f.payload, why) && a.result == wire::kLoginOk)
                                    ++ok;
                                g_doneAt.push_back(std::chrono::steady_clock::now());
                                c->done = true;
                            }
                        }
                    }
                    // The handler now running is asio's own copy, so clearing the function that
                    // holds another copy does not destroy the code being executed. With no new
                    // read started, this client leaves no read pending.
                    if (!c->done)
                        (*readMore)();
                    else
                        *readMore = nullptr;  // break the cycle
                };
                *readMore = [c, onRead] {
                    if (c->tls)
                        c->tls->async_read_some(asio::buffer(c->in), onRead);
                    else
                        c->sock.async_read_some(asio::buffer(c->in), onRead);
                };
                if (!c->tls) {
                    asio::async_write(c->sock, asio::buffer(c->out), [](const asio::error_code &, std::size_t) {});
                    (*readMore)();
                    return;
                }
                // The stream carries application data only after the handshake, so the write and
                // the first read wait for it.
                c->tls->async_handshake(asio::ssl::stream_base::client, [c, readMore](const asio::error_code &e) {
                    if (e)
                        return;
                    // Reads and writes of one TLS stream may overlap (one thread).
                    asio::async_write(*c->tls, asio::buffer(c->out), [](const asio::error_code &, std::size_t) {});
                    (*readMore)();
                });
            });
        }
        // The list is global and would still hold the times of an earlier pass. Handlers run only
        // inside run_for, so no answer can be recorded before t0 is taken.
        g_doneAt.clear();
        const auto t0 = std::chrono::steady_clock::now();
        // Returns as soon as no work is left, which is once every client has its answer or has
        // failed; 30 seconds is only the upper bound.
        io.run_for(std::chrono::seconds(30));
        if (!g_doneAt.empty()) {
            auto ms = [&](std::size_t i) {
                return std::chrono::duration_cast<std::chrono::milliseconds>(g_doneAt[i] - t0).count();
            };
            // With 2000 answers the indexes are 1000 for p50, 1980 for p99 and 1999 for the last.
            // The figures cover only clients that got an answer, so they need to be read beside
            // logged_in.
            state.counters["p50_ms"] = static_cast<double>(ms(g_doneAt.size() / 2));
            state.counters["p99_ms"] = static_cast<double>(ms(g_doneAt.size() * 99 / 100));
            state.counters["last_ms"] = static_cast<double>(ms(g_doneAt.size() - 1));
        }
        for (auto &c : clients) {
            asio::error_code ec;
            c->sock.close(ec);
        }
    }
    state.counters["logged_in"] = ok;
    state.counters["server_peak_rss_MiB"] = static_cast<double>(halltest::ProcessStatusKiB(server.Pid(), "VmHWM")) /
                                            1024.0;
    if (ok != n)
        state.SkipWithError("not every client logged in");
}
static void BM_2000ClientsLogIn(benchmark::State &state) { RunLogins(state, false); }
static void BM_2000ClientsLogInOverTls(benchmark::State &state) { RunLogins(state, true); }
// The first argument is the number of clients, the second the hash cost chosen in RunLogins. One
// iteration is one whole burst of logins.
BENCHMARK(BM_2000ClientsLogIn)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_2000ClientsLogInOverTls)->Args({2000, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
