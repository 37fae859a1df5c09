// platform-server: the main server and the web service of the platform (the
// game servers join this process later). See README.md.
#include <sodium.h>
#include <sys/resource.h>

#include <asio.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Config.h"
#include "GameService.h"
#include "KellixService.h"
#include "Log.h"
#include "MainService.h"
#include "Passwords.h"
#include "PortalService.h"
#include "Store.h"
#include "Texts.h"
#include "WebService.h"

namespace platform_server {

namespace {

// On standard output when asked for (--help), on standard error after a
// wrong option.
void Usage(std::FILE *out = stderr)
{
    std::fprintf(out, "usage: platform-server [--config FILE] [--demo] [--store FILE] [--port N] [--web-port N]\n"
                      "                       [--webs-port N] [--web-root DIR] [--tls-cert PEM --tls-key PEM]\n"
                      "                       [--report-key KEY] [--ports-file FILE] [--bench-accounts N]\n"
                      "                       [--trust-out FILE] [--allow-plain] [--ephemeral-game-ports]\n"
                      "                       [--quiet | --verbose]\n"
                      "       platform-server --help\n");
}

void SeedDemo(Store &store, const Config &cfg, int benchAccounts)
{
    // Only an empty store gets the demo's players and cards, so scores and changes made in an
    // earlier run survive a restart.
    if (store.AccountCount() == 0) {
        const char *names[4] = {"player1", "player2", "player3", "guest"};
        // Scores 1000 to 4000: each player shows another level.
        for (int i = 0; i < 4; ++i) {
            store.CreateAccount(names[i], HashPassword("123456"), demo::kNickNames[i], static_cast<std::uint8_t>(i + 1),
                                static_cast<std::uint8_t>(i % 2), 1000 * (i + 1), 500);
            store.SetScore(names[i], 1000 * (i + 1));
        }
        for (int i = 1; i <= 5; ++i) {
            char number[32];
            // Gives the card numbers 80000001 to 80000005, created with the amounts 100 to 500.
            std::snprintf(number, sizeof number, "8000%04d", i);
            store.CreateCard(number, HashPassword("card" + std::to_string(i)), 100 * i);
        }
        // A game master: kick, cut, mute and end games on every game server.
        store.CreateAccount("gm1", HashPassword("123456"), demo::kGmNickName, 5, 1, 1000, 0);
        store.SetRights("gm1", 0x80000e | 0x200 | 0x2000 | 0x4000);
        // Guests may play but not watch.
        store.SetRights("guest", 0x8);
        // player1 does not want player3 at his table.
        if (const auto p1 = store.FindByName("player1"), p3 = store.FindByName("player3"); p1 && p3)
            store.AddToBlacklist(p1->id, p3->id);
    }
    // This stands outside the test for an empty store, so it runs on every start that asks for
    // bench accounts.
    if (benchAccounts > 0) {
        // One hash for all: these accounts exist to load the server.
        const std::string hash = HashPassword("benchpw");
        // The names run from bench00000 upwards, five digits with leading zeros, and serve as
        // nicknames too.
        for (int i = 0; i < benchAccounts; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "bench%05d", i);
            store.CreateAccount(name, hash, name, 1, 1, 100, 0);
        }
    }
    (void)cfg;
}

// The demo's pages and the halls' own files it answers with: the advert
// pane's page, the welcome lines the program folder ships (the same bytes),
// and the head pictures drawn beside this program at build time.
void DemoWebRoot(const std::string &root, const std::string &programDir)
{
    std::filesystem::create_directories(root);
    const char *files[] = {"hall-setup.exe", "hallpack.zip", "game10-setup.exe", "game11-setup.exe",
                           "game12-setup.exe"};
    for (const char *f : files) {
        const auto path = std::filesystem::path(root) / f;
        // A file that is already there is kept, so a real installer put in its place is not
        // overwritten by filler.
        if (std::filesystem::exists(path))
            continue;
        std::ofstream out(path, std::ios::binary);
        // Writes 4096 letters that depend only on the position and the file name's first letter,
        // so the digest is the same on every run. For "game10-setup.exe", 'g' is 103 and 103 % 26
        // = 25, so the text starts with 'Z', then 110 % 26 = 6 gives 'G'.
        for (int i = 0; i < 4096; ++i)
            out << static_cast<char>('A' + (i * 7 + f[0]) % 26);
    }
    // Written anew on each demo start, unlike page.htm and ad.htm below, which are made only when
    // missing and so keep local edits.
    std::ofstream(std::filesystem::path(root) / "index.html") << "<html><body>platform-server</body></html>\n";
    // The halls' pages (page.htm?site=..&page=..): one page for all of them.
    const auto page = std::filesystem::path(root) / "page.htm";
    if (!std::filesystem::exists(page))
        std::ofstream(page) << "<!DOCTYPE html>\n<html><head><meta charset=\"gbk\"><title>游戏大厅</title>\n"
                               "<style>body{margin:0;font:14px sans-serif;background:#eef4fb;color:#234}"
                               "h1{margin:0;padding:18px 24px;background:#2c68ba;color:#fff;font-size:20px}"
                               "p{padding:0 24px}</style></head>\n"
                               "<body><h1>欢迎来到游戏大厅</h1><p>在左边的游戏列表中选择一个游戏服务器，双击进入。</p>"
                               "<p>演示服务器：platform-server --demo</p></body></html>\n";
    // The advert pane of the halls: 268 x 52.
    const auto ad = std::filesystem::path(root) / "ad.htm";
    if (!std::filesystem::exists(ad))
        std::ofstream(ad)
            << "<!DOCTYPE html>\n<html><head><meta charset=\"gbk\"><title>广告</title>\n"
               "<style>body{margin:0;overflow:hidden;font:12px sans-serif;background:#fff6d8;color:#8a3b00}"
               "div{height:50px;border:1px solid #e0a040;display:flex;align-items:center;"
               "justify-content:center}</style></head>\n"
               "<body><div>五子棋新区开放，快来挑战高手！</div></body></html>\n";
    std::error_code ec;
    const auto program = std::filesystem::path(programDir);
    // The overload with an error code does not throw: a missing source only costs a log line, and
    // the demo starts without it.
    std::filesystem::copy_file(program / "Hall1" / "urllist.ini", std::filesystem::path(root) / "urllist.ini",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        LogLine(1, "demo: no welcome lines to serve (%s)", ec.message().c_str());
    ec.clear();
    // Copies the whole folder tree over the web root and replaces files of the same name, so newly
    // built pictures take effect at the next start.
    std::filesystem::copy(program / "demo-web", root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    if (ec)
        LogLine(1, "demo: no head pictures to serve (%s)", ec.message().c_str());
}

}  // namespace
}  // namespace platform_server

// Starts the server in a fixed order: command line, configuration, hashing, certificate, store,
// web service, main service, game services, and last the event loop, which runs until a signal.
// Each stage uses what the ones before it set up. The exit code is 0 after --help or a normal
// stop, 1 when a stage fails to start and 2 for a wrong command line.
int main(int argc, char **argv)
{
    using namespace platform_server;
    // Checked before all else, since a helper process needs neither the options nor the
    // configuration, store and ports of the server.
    if (argc == 3 && std::string(argv[1]) == "--hash-worker") {
        // A password-hashing helper of a running server (see Passwords.h).
        char *end = nullptr;
        const long fd = std::strtol(argv[2], &end, 10);
        // The text must be a whole decimal number: "12x" leaves `end` on the 'x' and is refused.
        // Numbers up to 2 are the standard streams, so a helper never takes one of those as its
        // channel.
        return end && *end == '\0' && fd > 2 && fd < 1024 ? HashWorkerMain(static_cast<int>(fd)) : 2;
    }
    std::string configPath, portsFile, store, webRoot, tlsCert, tlsKey, reportKey;
    // The start values mean "not given". For the HTTPS port that is -2, because -1 is a real
    // choice there: it replaces the configured port and keeps HTTPS off.
    int port = -1, webPort = -1, websPort = -2, benchAccounts = 0;
    bool demo = false, allowPlain = false, ephemeralGames = false;
    std::string trustOut;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option and moves `i` past it, so the loop does not read the
        // value as an option. When none is left, the program ends here with the usage text.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // std::stoi throws on text that is no number or does not fit an int; the handler below
        // turns that into the usage text and exit code 2.
        try {
            if (a == "--help") {
                Usage(stdout);
                return 0;
            } else if (a == "--config")
                configPath = next();
            else if (a == "--demo")
                demo = true;
            else if (a == "--store")
                store = next();
            else if (a == "--port")
                port = std::stoi(next());
            else if (a == "--web-port")
                webPort = std::stoi(next());
            else if (a == "--webs-port")
                websPort = std::stoi(next());
            else if (a == "--web-root")
                webRoot = next();
            else if (a == "--tls-cert")
                tlsCert = next();
            else if (a == "--tls-key")
                tlsKey = next();
            else if (a == "--report-key")
                reportKey = next();
            else if (a == "--ports-file")
                portsFile = next();
            else if (a == "--bench-accounts")
                benchAccounts = std::stoi(next());
            else if (a == "--trust-out")
                trustOut = next();
            else if (a == "--allow-plain")
                allowPlain = true;
            else if (a == "--ephemeral-game-ports")
                ephemeralGames = true;
            else if (a == "--quiet")
                g_logLevel = 0;
            else if (a == "--verbose")
                g_logLevel = 2;
            else {
                Usage();
                return 2;
            }
        } catch (const std::exception &) {
            Usage();
            return 2;
        }
    }
    // libsodium must be initialised before its other functions are used; a negative result means
    // it cannot be.
    if (sodium_init() < 0) {
        LogLine(0, "libsodium failed to start");
        return 1;
    }
    // Many connections at once: raise the descriptor limit as far as allowed.
    rlimit rl{};
    if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
        // A process may raise its soft limit up to the hard one without privileges. If the call
        // fails, the server goes on with the old limit.
        rl.rlim_cur = rl.rlim_max;
        setrlimit(RLIMIT_NOFILE, &rl);
    }

    Config cfg;
    std::string error;
    // The file is read before the options are applied, so a value on the command line wins over
    // the same one in the file.
    if (!configPath.empty() && !LoadConfig(configPath, cfg, error)) {
        LogLine(0, "%s", error.c_str());
        return 1;
    }
    // The halls the demo serves run from the folder this program is built
    // into; their game modules and the demo's pictures are built there too.
    std::error_code ec;
    const std::string programDir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    // A configuration that names its own nodes is left as it is, even with --demo. This also
    // stands before the overrides below, so options win over the demo's values too.
    if (demo && cfg.nodes.empty())
        DemoConfig(cfg, programDir);
    if (!store.empty())
        cfg.store = store;
    if (port >= 0)
        cfg.mainPort = port;
    if (webPort >= 0)
        cfg.webPort = webPort;
    if (websPort != -2)
        cfg.websPort = websPort;
    if (!webRoot.empty())
        cfg.webRoot = webRoot;
    if (!tlsCert.empty())
        cfg.tlsCert = tlsCert;
    if (!tlsKey.empty())
        cfg.tlsKey = tlsKey;
    if (!reportKey.empty())
        cfg.reportKey = reportKey;
    if (!trustOut.empty())
        cfg.trustOut = trustOut;
    if (allowPlain)
        cfg.allowPlain = true;
    if (ephemeralGames)
        cfg.ephemeralGamePorts = true;
    // The demo's pages go beside its store: a store "data/demo.db" gives "data/web", and a bare
    // file name gives "web" in the working directory.
    if (demo && cfg.webRoot.empty())
        cfg.webRoot = (std::filesystem::path(cfg.store).parent_path() / "web").string();
    if (demo)
        DemoWebRoot(cfg.webRoot.empty() ? "web" : cfg.webRoot, programDir);
    // The cost and the helpers are set before SeedDemo below hashes its first password.
    SetHashCost(cfg.hashOps, cfg.hashMemKiB);
    // Hashes run in helper processes of this very program (the link stays
    // right when the file is replaced while the server runs).
    UseHashWorkers("/proc/self/exe");

    // TLS on every port: the configured certificate or one of our own.
    if (!EnsureCertificate(cfg, error)) {
        LogLine(0, "%s", error.c_str());
        return 1;
    }

    // Declared before the services that hold a reference to it. Locals are destroyed in reverse
    // order, so the store goes after them.
    Store db;
    if (!db.Open(cfg.store, error)) {
        LogLine(0, "%s", error.c_str());
        return 1;
    }
    if (demo || benchAccounts > 0)
        SeedDemo(db, cfg, benchAccounts);

    // The messenger service and the partner portal: on the HTTPS port only
    // (they outlive the web service).
    KellixService kellix(db, cfg.replyAlphabet, cfg.replyKey);
    PortalService portal(db, LockRule(cfg), cfg.portalPage, cfg.replyAlphabet, cfg.replyKey);
    WebService web;
    web.SetAdvertKey(cfg.adKey);
    // Both handlers are registered before the ports open, so no request can arrive ahead of them.
    web.AddSecureHandler(&kellix);
    web.AddSecureHandler(&portal);
    int httpPort = -1, httpsPort = -1;
    if (!cfg.webRoot.empty() && cfg.webPort >= 0) {
        httpPort = web.Start(cfg.listen, cfg.webPort, cfg.webRoot, cfg.web, error);
        if (httpPort < 0) {
            LogLine(0, "%s", error.c_str());
            return 1;
        }
        // HTTPS is started only inside the branch that started HTTP: without a web root or an HTTP
        // port there is none, and the two handlers above are not reached.
        if (cfg.websPort >= 0 && !cfg.tlsCert.empty()) {
            httpsPort = web.StartTls(cfg.listen, cfg.websPort, cfg.webRoot, cfg.tlsCert, cfg.tlsKey, cfg.web, error);
            if (httpsPort < 0) {
                LogLine(0, "%s", error.c_str());
                return 1;
            }
        }
    }
    // Version answers name the web service's real address and the file's digest.
    for (auto &v : cfg.versions) {
        // The 5 is the length of "{web}"; only its first occurrence is replaced. This has to
        // follow Start, which answers the port really in use.
        if (const auto p = v.url.find("{web}"); p != std::string::npos)
            v.url.replace(p, 5, cfg.listen + ":" + std::to_string(httpPort));
        // A digest from the configuration is kept; otherwise it is computed from the file below
        // the web root.
        if (v.sha256.empty() && !v.file.empty() && !cfg.webRoot.empty())
            v.sha256 = FileSha256((std::filesystem::path(cfg.webRoot) / v.file).string());
    }
    // Runs after the digests are filled in: an entry that needs its file but still has no digest
    // is dropped. Entries without needsFile stay either way.
    std::erase_if(cfg.versions, [](const VersionEntry &v) { return v.needsFile && v.sha256.empty(); });

    // The 1 tells Asio that a single thread will run this context, which is the main thread in
    // io.run below.
    asio::io_context io(1);
    MainService main(io, cfg, db);
    if (!main.Listen(error)) {
        LogLine(0, "%s", error.c_str());
        return 1;
    }
    std::vector<std::unique_ptr<GameService>> games;
    // By reference, because each GameService keeps a reference to its node and Listen updates it.
    // The list of nodes must not grow or shrink while the services live.
    for (auto &node : cfg.nodes) {
        if (!node.wPort || node.bDir || node.bUrl)
            continue;
        // The service borrows the TLS context and the hash pool of `main`, and its report calls
        // back into it. `main` is declared before `games`, so it is destroyed after them.
        auto g = std::make_unique<GameService>(
            io, cfg, db, node, cfg.games[node.wNodeID], main.Tls(), main.HashPool(),
            [&main](const std::vector<Wirefold2::wire::UserCount> &c) { main.ApplyCounts(c); });
        // One game port that cannot be opened ends the whole start; the server does not run with
        // only some of its games.
        if (!g->Listen(cfg.ephemeralGamePorts, error)) {
            LogLine(0, "%s", error.c_str());
            return 1;
        }
        games.push_back(std::move(g));
    }
    // Put together once every port is open, so that ephemeral ports appear with their real
    // numbers. Each line is a name, for games also the node id, and the port.
    std::string ports = "main-port " + std::to_string(main.Port()) + "\n";
    for (const auto &g : games)
        ports += "game-port " + std::to_string(g->NodeId()) + " " + std::to_string(g->Port()) + "\n";
    if (httpPort > 0)
        ports += "web-port " + std::to_string(httpPort) + "\n";
    if (httpsPort > 0)
        ports += "webs-port " + std::to_string(httpsPort) + "\n";
    if (!portsFile.empty()) {
        const std::string tmp = portsFile + ".tmp";
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before the rename. A program waiting for the ports file therefore sees either no new
        // file or a complete one.
        std::ofstream(tmp) << ports;
        std::filesystem::rename(tmp, portsFile);
    }
    // std::endl flushes, so a program that started the server and reads its output through a pipe
    // sees "ready" at once. Connections made before io.run wait in the listen queue.
    std::cout << ports << "ready" << std::endl;

    asio::signal_set signals(io, SIGTERM, SIGINT);
    // The wait is armed once, so a second signal during the shutdown does not run the handler
    // again. It runs inside io.run, on the same thread as the services it stops.
    signals.async_wait([&](const asio::error_code &ec, int sig) {
        if (ec)
            return;
        LogLine(1, "signal %d: shutting down", sig);
        main.Stop();
        for (auto &g : games)
            g->Stop();
        web.Stop();
        // Let the closing connections unwind, then leave.
        auto t = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(100));
        // The handler holds its own timer through `t`, which keeps it alive after this function
        // returns. Without that copy the timer would be destroyed and its wait cancelled at once,
        // and the 100 ms would be lost.
        t->async_wait([&io, t](const asio::error_code &) { io.stop(); });
    });
    // By default, writing to a pipe or socket whose other end is gone ends the process; with the
    // signal ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    io.run();
    web.Stop();
    LogLine(1, "stopped");
    return 0;
}
