// Unpacking a realistic hall pack: 3,000 files in 60 skin folders, two in
// three text (deflated), one in three pictures (noise that does not
// compress, stored as such). ZipReader lists, checks and extracts it over the
// previous copy, then syncs the disk once, as the hall's update does; beside
// it `unzip -o` of the same archive into its own copy, synced the same way.
// At the end ZipReader's rate is given as a share of unzip's (target: at
// least 50%). Without an unzip program the comparison is skipped with a
// message.
#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "ZipReader.h"

// Builds one archive of generated files, then times two ways of unpacking it onto files already
// there: ZipReader in this process and unzip as a child process. Both paths end with a sync inside
// the timed part, so neither gains by leaving data in the cache. Report stores each path's rate in
// a global, and main compares the two after all benchmarks have run. A rate still at 0 means that
// path gave no result.
extern char **environ;

namespace {

// With 60 folders this makes 50 files in each.
constexpr int kFiles = 3000;
constexpr int kFolders = 60;

// The byte count is of the unpacked contents, not of the archive, so rates measure data written
// out.
struct Pack {
    Pack();
    halltest::TempFolder root{"hall-zipbench"};
    std::string archive;
    unsigned long long bytes = 0;
    int files = 0;
};

std::string Noise(std::size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    // The added 1 gives seed 0 a start other than 0; from a state of 0 the shifts below would
    // yield zeros for ever. The same seed gives the same bytes, so the pack is repeatable.
    std::uint32_t x = seed * 2654435761u + 1;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return bytes;
}

std::string Text(std::size_t size, int seed)
{
    static const char *const words[] = {
        "hall", "skin", "table", "seat",          "player", "\xC4\xE3\xBA\xC3", "ready", "\xD3\xCE\xCF\xB7",
        "=",    "1",    "\r\n",  "[GeneralInfo]", "color"};
    std::string text;
    // 7 shares no factor with 13, so each run of 13 words uses the whole table once; the seed
    // shifts where it begins. The short cycle is what makes the text compress well.
    for (int i = 0; text.size() < size; ++i)
        text += std::string(words[(i * 7 + seed) % 13]) + " ";
    // The loop stops at or past the size, so the last word is cut to fit exactly.
    text.resize(size);
    return text;
}

Pack::Pack()
{
    archive = root("hallpack.zip");
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    for (int i = 0; i < kFiles; ++i) {
        const bool picture = i % 3 == 2;
        // File 62 becomes skin/hall2/pic62.png. As 60 is a multiple of 3, each folder holds one
        // kind only: 40 folders of texts and 20 of pictures.
        const std::string name = "skin/hall" + std::to_string(i % kFolders) + "/" + (picture ? "pic" : "text") +
                                 std::to_string(i) + (picture ? ".png" : ".txt");
        // Pictures run from 4000 to 63999 bytes and texts from 500 to 12499: file 2 has 19838
        // bytes, file 1 has 9229.
        const std::string data = picture ? Noise(4000 + (i * 7919) % 60000, i) : Text(500 + (i * 104729) % 12000, i);
        zip_fileinfo info{};
        // A fixed time stamp, so that the archive does not depend on the clock.
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mday = 1;
        // Method 0 stores the data as it is, sparing a useless attempt to deflate noise.
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, picture ? 0 : Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
        zipCloseFileInZip(zip);
        bytes += data.size();
        ++files;
    }
    zipClose(zip, nullptr);
}

Pack &ThePack()
{
    // Built at the first call and shared by both benchmarks, which call this before their timed
    // loops.
    static Pack pack;
    return pack;
}

double g_zipReaderRate = 0;
double g_unzipRate = 0;

using Clock = std::chrono::steady_clock;

// syncfs flushes the whole file system that holds the folder; the descriptor only tells which one.
// Other writes pending there are therefore part of the measured time.
bool SyncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

// Returns 0 or the first status that failed. Each later step is skipped once the status is not 0,
// while Close is still reached for every archive that was opened.
long ExtractWithZipReader(const std::string &archive, const std::string &target)
{
    ZipReader::HZIPREADER zip = ZipReader::Open(archive.c_str(), nullptr);
    if (zip == nullptr)
        return ZipReader::LastError();
    long status = ZipReader::SetBaseDir(zip, target.c_str());
    if (status == 0)
        status = ZipReader::CheckArchive(zip);
    // Index -1 asks for the archive as a whole: the entry's index then holds the number of items,
    // the bound of the loop below.
    ZipReader::ZipEntry count;
    if (status == 0)
        status = ZipReader::GetItem(zip, -1, count);
    for (int i = 0; status == 0 && i < count.index; ++i) {
        ZipReader::ZipEntry entry;
        status = ZipReader::GetItem(zip, i, entry);
        if (status == 0)
            status = ZipReader::ExtractItem(zip, i, entry.name);
    }
    // One sync after all the files instead of one for each, and none if an item failed.
    if (status == 0)
        status = ZipReader::SyncBaseDir(zip);
    ZipReader::Close(zip);
    return status;
}

std::string UnzipProgram()
{
    const char *path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Ends once the start passes the length: for "/usr/bin:/bin", 13 characters long, the start
    // goes 0, 9, 14. An empty result means no directory had an executable unzip.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/unzip";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

bool RunUnzip(const std::string &program, const std::string &archive, const std::string &target)
{
    // Without -o unzip would stop to ask about every file that exists. The argument pointers refer
    // into these strings, so `args` must stay unchanged until the spawn.
    std::vector<std::string> args{program, "-o", "-q", archive, "-d", target};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    // Only a normal exit with code 0 counts, so an unzip that merely warns (code 1) fails too. The
    // sync matches the one ZipReader's path makes.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && SyncFolder(target);
}

void Report(benchmark::State &state, const Pack &pack, double seconds, double &rate)
{
    // Ten iterations over a 50 MB pack in 5 seconds give 100 MB per second. The library may call a
    // benchmark several times with growing counts; the last call's rate is the one main sees.
    rate = seconds > 0 ? static_cast<double>(pack.bytes) * static_cast<double>(state.iterations()) / seconds : 0;
    state.counters["MB_per_second"] = rate / 1e6;
    state.counters["files_per_second"] = seconds > 0 ? pack.files * static_cast<double>(state.iterations()) / seconds
                                                     : 0;
    state.counters["pack_MB"] = static_cast<double>(pack.bytes) / 1e6;
}

void BM_ZipReaderExtract(benchmark::State &state)
{
    Pack &pack = ThePack();
    const std::string target = pack.root("zipreader");
    ::mkdir(target.c_str(), 0755);
    // The previous version of the files is in place, as on an update.
    if (ExtractWithZipReader(pack.archive, target) != 0) {
        state.SkipWithError("ZipReader failed on the pack");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const long status = ExtractWithZipReader(pack.archive, target);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Leaves before Report, so a failed run stores no rate.
        if (status != 0) {
            state.SkipWithError("ZipReader failed on the pack");
            return;
        }
    }
    Report(state, pack, seconds, g_zipReaderRate);
}
BENCHMARK(BM_ZipReaderExtract)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_UnzipExtract(benchmark::State &state)
{
    Pack &pack = ThePack();
    const std::string program = UnzipProgram();
    // The rate stays 0 here, which main turns into its "not compared" message.
    if (program.empty()) {
        state.SkipWithError("no unzip program installed: the comparison is skipped");
        return;
    }
    const std::string target = pack.root("unzip");
    ::mkdir(target.c_str(), 0755);
    // An untimed first unpacking, so that the timed ones overwrite existing files just as
    // ZipReader's do.
    if (!RunUnzip(program, pack.archive, target)) {
        state.SkipWithError("unzip failed on the pack");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool ok = RunUnzip(program, pack.archive, target);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok) {
            state.SkipWithError("unzip failed on the pack");
            return;
        }
    }
    Report(state, pack, seconds, g_unzipRate);
}
BENCHMARK(BM_UnzipExtract)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Needs both rates: 60 MB per second against unzip's 100 prints 60%. If only ZipReader's is
    // missing, neither line is printed.
    if (g_zipReaderRate > 0 && g_unzipRate > 0)
        std::printf("ZipReader extracts at %.0f%% of unzip -o's rate (target: at least 50%%)\n",
                    100.0 * g_zipReaderRate / g_unzipRate);
    else if (g_unzipRate == 0)
        std::printf("ZipReader against unzip -o: not compared (no unzip run)\n");
    benchmark::Shutdown();
    return 0;
}
