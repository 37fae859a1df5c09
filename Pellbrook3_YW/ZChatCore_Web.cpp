/*
 * Keeps a chat log on disk, opening the file anew for each operation. Init picks a name and
 * creates an empty file, Clear fills it with the template and the trailer, and AddChat writes a
 * new line over that trailer and puts it back behind the line. Clear therefore has to run between
 * Init and the first AddChat. Ownership of the file is a single flag that Init sets and copying
 * does not pass on.
 */
#include "ZChatCore_Web.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ChatFilter.h"
#include "ChatLine.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZFile.h"
#include "win32/File.h"
#include "win32/Sync.h"

namespace {

const char kTrailer[2] = {0, 0};
// "<BR>" with its terminating zero byte.
const char kLineEnd[5] = {'<', 'B', 'R', '>', 0};
// Names tried before Init gives up (others may hold the first ones).
constexpr int kNameTries = 64;

// Shared by all objects of the process, so a number is not tried twice until the counter wraps.
std::atomic<unsigned> s_nextLog{0};

// Creates a file of a name no one has in `folder`; false when none could be.
bool MakeOwnFile(const char *folder, char (&name)[MAX_PATH])
{
    for (int i = 0; i < kNameTries; ++i) {
        const unsigned n = s_nextLog.fetch_add(1);
        const int len = std::snprintf(name, sizeof name, "%s\\chat_%lu_%u.htm", folder,
                                      static_cast<unsigned long>(::GetCurrentProcessId()), n);
        // A cut name would point somewhere else, and the next number is no shorter, so the tries
        // end here.
        if (len < 0 || len >= static_cast<int>(sizeof name))
            break;
        HANDLE file = ::CreateFile(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            ::CloseHandle(file);
            return true;
        }
    }
    // AddChat and SaveFile take an empty name as having no log.
    name[0] = '\0';
    return false;
}

void CopyName(char (&to)[MAX_PATH], const char *from) { std::snprintf(to, sizeof to, "%s", from ? from : ""); }

}  // namespace

ZChatCore_Web::ZChatCore_Web()
{
    m_szDstFile[0] = '\0';
    m_szDatFile[0] = '\0';
}

ZChatCore_Web::ZChatCore_Web(const ZChatCore_Web &other)
{
    // m_bOwnsFile is not copied and keeps its default, false.
    std::memcpy(m_szDstFile, other.m_szDstFile, sizeof m_szDstFile);
    std::memcpy(m_szDatFile, other.m_szDatFile, sizeof m_szDatFile);
}

ZChatCore_Web::~ZChatCore_Web() { Release(); }

ZChatCore_Web &ZChatCore_Web::operator=(const ZChatCore_Web &other)
{
    // Without this test, assigning an object to itself would delete its own log in Release.
    if (this == &other)
        return *this;
    Release();
    std::memcpy(m_szDstFile, other.m_szDstFile, sizeof m_szDstFile);
    std::memcpy(m_szDatFile, other.m_szDatFile, sizeof m_szDatFile);
    return *this;
}

long ZChatCore_Web::Init(const char *folder, const char *datFile)
{
    // Must come before the names change, since it deletes the earlier log by its name.
    Release();
    CopyName(m_szDatFile, datFile);
    if (!MakeOwnFile(folder ? folder : ".", m_szDstFile))
        return ZRet(E_FAIL, "ZChatCore_Web::Init() create file in %s fail!", folder ? folder : ".");
    m_bOwnsFile = true;
    return 0;
}

long ZChatCore_Web::Clear()
{
    ZFile dat;
    if (dat.Open(m_szDatFile, ZFile::modeRead) != 0)
        return ZRet(E_FAIL, "ZChatCore_Web::Clear() open dat file fail!");
    std::vector<char> bytes(dat.GetSize());
    const DWORD got = bytes.empty() ? 0 : dat.Read(bytes.data(), static_cast<DWORD>(bytes.size()));
    dat.Close();
    ZFile dst;
    if (dst.Open(m_szDstFile, ZFile::modeWrite) != 0)
        return ZRet(E_FAIL, "ZChatCore_Web::Clear() open dst file fail!");
    if (got)
        dst.Write(bytes.data(), got);
    dst.Write(kTrailer, sizeof kTrailer);
    return 0;
}

long ZChatCore_Web::AddChat(const char *text, const char *speaker)
{
    if (!text)
        return 0;
    ChatLine line(speaker ? speaker : "", ChatFilter::Filtered(text));
    line.Expand();
    ZFile dst;
    if (!m_szDstFile[0] || dst.Open(m_szDstFile, ZFile::modeAppend) != 0)
        return ZRet(E_FAIL, "ZChatCore_Web::AddChat() open file fail!");
    // With a file of 100 bytes and 10 bytes of HTML, writing starts at 98 and puts down 10 + 5 + 2
    // bytes, so the file ends at 115.
    dst.Seek(-static_cast<long>(sizeof kTrailer), ZFile::seekEnd);
    const CString &html = line.GetResult();
    dst.Write(html.GetString(), static_cast<DWORD>(html.GetLength()));
    dst.Write(kLineEnd, sizeof kLineEnd);
    dst.Write(kTrailer, sizeof kTrailer);
    return 0;
}

long ZChatCore_Web::SaveFile(const char *path)
{
    // The result of the copy is not looked at: 0 is returned even when `path` already exists.
    if (path && *path && m_szDstFile[0])
        ::CopyFile(m_szDstFile, path, TRUE);
    return 0;
}

void ZChatCore_Web::Release()
{
    if (m_bOwnsFile && m_szDstFile[0])
        ::DeleteFile(m_szDstFile);
    m_bOwnsFile = false;
}
