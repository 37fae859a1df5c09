// The classic hall as its host runs it, against platform-server --demo on
// loopback (TLS):
//   - start-up: from starting classic-host --login to the hall logged in
//     with its game tree filled (the web pane may still be loading); the
//     aggregates give the median of the runs; host_ready_ms is the host's
//     own figure, counted from its main();
//   - idle: the logged-in hall left alone for 5 s (after 1 s to settle);
//     cpu_percent is the host process's CPU time over that span in per cent
//     of one core (all its threads), web_cpu_percent that of its child
//     processes (the web engine's).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "PrivateProgramFolder.h"
#include "ServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReadyBoundMs = 20000;
constexpr char kReady[] = "classic-host: ready after ";

// One demo server and one private program folder for every run.
struct Setting {
    Setting()
    {
        setenv("HALL_PROGRAM_DIR", HALL_BENCH_PROGRAM_DIR, 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        server = std::make_unique<halltest::ServerProcess>(std::vector<std::string>{"--quiet", halltest::kTlsOnly});
        if (!server->Ok())
            return;
        folder = std::make_unique<e2e::PrivateProgramFolder>(server->mainPort, server->webPort, server->websPort);
        if (!folder->Ok())
            return;
        errors = folder->Path() + "/classic-host.err";
        // The first start fills the page cache and the web engine's caches.
        auto warm = Start({});
        ok = warm->WaitForOutput(Ready, kReadyBoundMs + 5000) && warm->Wait(kReadyBoundMs) == 0;
    }

    static bool Ready(const std::string &out) { return out.find(kReady) != std::string::npos; }

    std::unique_ptr<halltest::ChildProcess> Start(std::vector<std::string> extra)
    {
        std::vector<std::string> argv = {
            folder->Path() + "/classic-host", "--offscreen", "--login", "player1", "-", "--until-ready",
            std::to_string(kReadyBoundMs)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return std::make_unique<halltest::ChildProcess>(argv, "123456\n", errors);
    }

    std::unique_ptr<halltest::ServerProcess> server;
    std::unique_ptr<e2e::PrivateProgramFolder> folder;
    std::string errors;
    bool ok = false;
};

Setting &TheSetting()
{
    static Setting setting;
    return setting;
}

double HostReadyMs(const std::string &out)
{
    const std::size_t at = out.find(kReady);
    return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + sizeof kReady - 1);
}

// CPU time (user + system, every thread) of each process, in clock ticks
// (10 ms), with its parent.
struct ProcessCpu {
    pid_t parent = 0;
    long long ticks = 0;
};

std::map<pid_t, ProcessCpu> AllProcesses()
{
    std::map<pid_t, ProcessCpu> all;
    DIR *proc = opendir("/proc");
    if (!proc)
        return all;
    while (dirent *entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream in("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(in, line))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream fields(line.substr(close + 2));
        std::string state;
        long long value = 0, utime = 0, stime = 0;
        ProcessCpu cpu;
        fields >> state >> cpu.parent;
        for (int field = 5; field <= 15 && fields; ++field) {  // fields 14 and 15: utime, stime
            fields >> value;
            if (field == 14)
                utime = value;
            if (field == 15)
                stime = value;
        }
        cpu.ticks = utime + stime;
        all[pid] = cpu;
    }
    closedir(proc);
    return all;
}

// CPU time of a process's live threads in seconds, to the nanosecond (the
// first field of each thread's schedstat).
double ThreadCpuSeconds(pid_t pid)
{
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    double seconds = 0;
    DIR *tasks = opendir(folder.c_str());
    if (!tasks)
        return 0;
    while (dirent *entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(folder + "/" + entry->d_name + "/schedstat");
        unsigned long long ns = 0;
        if (in >> ns)
            seconds += static_cast<double>(ns) / 1e9;
    }
    closedir(tasks);
    return seconds;
}

// The host's own CPU time and that of all its descendants, in seconds.
std::pair<double, double> CpuSeconds(pid_t host)
{
    const auto all = AllProcesses();
    const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double own = ThreadCpuSeconds(host);
    double descendants = 0;
    for (const auto &[pid, cpu] : all) {
        for (pid_t up = cpu.parent; up > 1;) {
            if (up == host) {
                descendants += static_cast<double>(cpu.ticks) * tick;
                break;
            }
            auto parent = all.find(up);
            if (parent == all.end())
                break;
            up = parent->second.parent;
        }
    }
    return {own, descendants};
}

void BM_StartToLoggedInTree(benchmark::State &state)
{
    Setting &s = TheSetting();
    if (!s.ok) {
        state.SkipWithError("demo server, program folder or the first start failed");
        return;
    }
    double hostMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto host = s.Start({});
        if (!host->WaitForOutput(Setting::Ready, kReadyBoundMs + 5000)) {
            state.SkipWithError("the hall did not log in");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        hostMs = HostReadyMs(host->Output());
        if (host->Wait(kReadyBoundMs) != 0) {
            state.SkipWithError("classic-host did not end well");
            break;
        }
    }
    state.counters["host_ready_ms"] = hostMs;
}
BENCHMARK(BM_StartToLoggedInTree)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_IdleLoggedInHall(benchmark::State &state)
{
    Setting &s = TheSetting();
    if (!s.ok) {
        state.SkipWithError("demo server, program folder or the first start failed");
        return;
    }
    constexpr auto kSettle = std::chrono::seconds(1);
    constexpr auto kSpan = std::chrono::seconds(5);
    double hostPercent = 0, webPercent = 0;
    for (auto _ : state) {
        auto host = s.Start({"--idle", "7500"});
        if (!host->WaitForOutput(Setting::Ready, kReadyBoundMs + 5000)) {
            state.SkipWithError("the hall did not log in");
            break;
        }
        std::this_thread::sleep_for(kSettle);
        const auto before = CpuSeconds(host->Pid());
        const auto from = Clock::now();
        std::this_thread::sleep_for(kSpan);
        const auto after = CpuSeconds(host->Pid());
        const double wall = std::chrono::duration<double>(Clock::now() - from).count();
        state.SetIterationTime(wall);
        hostPercent = 100.0 * (after.first - before.first) / wall;
        webPercent = 100.0 * (after.second - before.second) / wall;
        if (host->Wait(kReadyBoundMs) != 0) {
            state.SkipWithError("classic-host did not end well");
            break;
        }
    }
    state.counters["cpu_percent"] = hostPercent;
    state.counters["web_cpu_percent"] = webPercent;
}
BENCHMARK(BM_IdleLoggedInHall)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
