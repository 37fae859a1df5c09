#include "PrivateProgramFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "FolderCopy.h"
#include "platform/ProgramFolder.h"

namespace fs = std::filesystem;

namespace e2e {
namespace {

using halltest::CopyLiveFolder;

// What a hall run writes into its program folder.
const std::set<std::string> kWritten = {"ResList.ini", "user", "lastsite.dat", "lastuser.dat", "log"};
// What a hall-pack update writes over (the demo's pack, data/hallpack/): real
// copies, so that an unpacked pack changes this folder alone and the old
// files stay to compare with.
const std::set<std::string> kCopied = {"hallpack.txt", "Hall1"};
// Where the head pictures are downloaded to ("Avatar\<user id>.png"): a
// folder of its own with the default pictures, so that a run starts without
// any head and fetches what it shows.
const char kHeads[] = "Avatar";

// A downloaded head picture: the user id, ".png", in the folder itself.
bool IsDownloadedHead(const fs::path &entry)
{
    if (entry.has_parent_path())
        return false;
    const std::string name = entry.string();
    const std::size_t dot = name.find('.');
    return dot != 0 && dot != std::string::npos && name.substr(dot) == ".png" &&
           name.find_first_not_of("0123456789") == dot;
}

// Replaces every `from` in `line` by `to` (the texts are ASCII: no GBK
// trail byte is below 0x40, so they never match inside a character).
void ReplaceAll(std::string &line, const std::string &from, const std::string &to)
{
    for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
        line.replace(at, from.size(), to);
}

bool StartsWith(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

bool IsLibrary(const fs::path &path) { return path.extension() == ".so"; }

// The web pane opens pages only from inside the program folder, their links
// resolved, and so the pictures they name.
bool IsPage(const fs::path &path) { return path.extension() == ".htm" || path.extension() == ".html"; }

// True when a library or a page lies anywhere below `folder`.
bool HoldsLibraryOrPage(const fs::path &folder)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && (IsLibrary(it->path()) || IsPage(it->path())))
            return true;
    return false;
}

}  // namespace

PrivateProgramFolder::PrivateProgramFolder(int mainPort, int webPort, int websPort)
{
    m_build = platform::ProgramFolder();
    if (const char *old = std::getenv("HALL_PROGRAM_DIR")) {
        m_hadProgramDir = true;
        m_oldProgramDir = old;
    }
    std::error_code ec;
    m_oldCwd = fs::current_path(ec).string();
    if (m_folder.path.empty()) {
        Fail("mkdtemp failed");
        return;
    }
    m_path = m_folder.path;
    if (!Populate(mainPort, webPort, websPort))
        return;
    if (::setenv("HALL_PROGRAM_DIR", m_path.c_str(), 1) != 0 || ::chdir(m_path.c_str()) != 0) {
        Fail("cannot enter " + m_path);
        return;
    }
    m_ok = true;
}

PrivateProgramFolder::~PrivateProgramFolder()
{
    if (m_hadProgramDir)
        ::setenv("HALL_PROGRAM_DIR", m_oldProgramDir.c_str(), 1);
    else
        ::unsetenv("HALL_PROGRAM_DIR");
    std::error_code ec;
    if (!m_oldCwd.empty())
        fs::current_path(m_oldCwd, ec);
    // m_folder then removes the folder: the links, never what they point to.
}

std::string PrivateProgramFolder::ScreenshotPath(const std::string &name) const
{
    return fs::path(m_build).parent_path().string() + "/screenshots/" + name + ".png";
}

std::string PrivateProgramFolder::HallLog() const
{
    std::string all;
    std::error_code ec;
    for (const fs::directory_entry &entry : fs::directory_iterator(m_path + "/log", ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        all += entry.path().filename().string() + ":\n" + text.str();
    }
    return all;
}

std::string PrivateProgramFolder::AddMessenger()
{
    const fs::path folder = fs::path(m_path) / "Tembly";
    const fs::path file = folder / "kellix";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec)
        fs::copy_file(HALL_KELLIX_PATH, file, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        Fail("cannot install the messenger: " + ec.message());
        return {};
    }
    return file.string();
}

bool PrivateProgramFolder::Fail(const std::string &what)
{
    m_error = what;
    return false;
}

bool PrivateProgramFolder::Link(const fs::path &source, const fs::path &target, bool inModuleFolder)
{
    std::error_code ec;
    // Libraries load only from inside the program folder, after their links
    // are resolved, and a game module's files count only there too; the web
    // pane's pages open only from there as well. A library, and every file
    // of a folder holding one or a page, is a hard link (or, across file
    // systems, a copy), so that it is inside this folder as well; such a
    // folder is a real one, and what is written into it stays private.
    if (fs::is_regular_file(source, ec) && (inModuleFolder || IsLibrary(source))) {
        fs::create_hard_link(source, target, ec);
        if (ec) {
            ec.clear();
            fs::copy_file(source, target, ec);
        }
    } else if (fs::is_directory(source, ec) && HoldsLibraryOrPage(source)) {
        if (!fs::create_directory(target, ec))
            return Fail("cannot make " + target.string() + ": " + ec.message());
        for (const fs::directory_entry &entry : fs::directory_iterator(source, ec))
            if (!Link(entry.path(), target / entry.path().filename(), true))
                return false;
        if (ec)
            return Fail("cannot list " + source.string() + ": " + ec.message());
        return true;
    } else {
        ec.clear();
        fs::create_symlink(source, target, ec);
    }
    if (ec)
        return Fail("cannot link " + source.string() + ": " + ec.message());
    return true;
}

bool PrivateProgramFolder::Populate(int mainPort, int webPort, int websPort)
{
    std::error_code ec;
    for (const fs::directory_entry &entry : fs::directory_iterator(m_build, ec)) {
        const std::string name = entry.path().filename().string();
        if (kWritten.count(name))
            continue;
        if (kCopied.count(name) || name == kHeads) {
            std::string error;
            if (!CopyLiveFolder(entry.path(), fs::path(m_path) / name, error,
                                name == kHeads ? IsDownloadedHead : nullptr))
                return Fail(error);
            continue;
        }
        if (!Link(entry.path(), fs::path(m_path) / name, false))
            return false;
    }
    if (ec)
        return Fail("cannot list " + m_build + ": " + ec.message());
    for (const char *folder : {"user", "log"})
        if (::mkdir((m_path + "/" + folder).c_str(), 0755) != 0)
            return Fail(std::string("cannot make ") + folder);

    // The site's configuration with this run's ports.
    std::ifstream in(m_build + "/ResList.ini", std::ios::binary);
    if (!in)
        return Fail("no ResList.ini in " + m_build);
    const std::string web = "127.0.0.1:" + std::to_string(webPort);
    const std::string webs = "127.0.0.1:" + std::to_string(websPort);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr)
            line.pop_back();
        if (StartsWith(line, "ServerPort="))
            line = "ServerPort=" + std::to_string(mainPort);
        else if (StartsWith(line, "ServerEName="))
            line = "ServerEName=127.0.0.1";
        ReplaceAll(line, "127.0.0.1:8080", web);
        ReplaceAll(line, "localhost:8080", web);
        ReplaceAll(line, "127.0.0.1:8443", webs);
        ReplaceAll(line, "localhost:8443", webs);
        out << line << (cr ? "\r\n" : "\n");
    }
    std::ofstream ini(m_path + "/ResList.ini", std::ios::binary);
    ini << out.str();
    if (!ini.flush())
        return Fail("cannot write ResList.ini");
    return true;
}

}  // namespace e2e
