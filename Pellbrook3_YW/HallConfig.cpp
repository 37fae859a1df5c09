/*
 * Reads a site's settings into the public fields of one object and answers questions built on
 * them: server addresses, page links, download servers and skin files. The constructor fixes the
 * file name, and Load then fills the fields and rebuilds the owned server entries; the selected
 * index must keep naming one of these entries or be -1. Download servers are asked from the INI
 * helper at each call instead of being kept. The static skin functions work without an object,
 * taking the current skin from the library-wide pointer when it is set.
 */
#include "HallConfig.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZNet2.h"
#include "mfc/ComboBox.h"
#include "platform/Dbcs.h"
#include "win32/File.h"
#include "win32/Profile.h"

HallConfig *g_pHallConfig = nullptr;

namespace {

const char kGeneral[] = "GeneralInfo";
const char kKellix[] = "Kellix";

bool SystemResolve(const char *host, DWORD &ip)
{
    if (!host || !*host)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *result = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &result) != 0 || !result)
        return false;
    bool found = false;
    for (const addrinfo *a = result; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr) {
            ip = ntohl(reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr.s_addr);
            found = true;
            // Leaves the loop instead of the function, since the list still has to be freed.
            break;
        }
    }
    ::freeaddrinfo(result);
    return found;
}

// Atomic, so that the resolver can be replaced while another thread is resolving.
std::atomic<HallResolveHost> s_resolver{nullptr};

}  // namespace

void SetHallResolver(HallResolveHost resolver) { s_resolver.store(resolver); }

bool HallResolve(const char *host, DWORD &ip)
{
    // Loaded once: the null test and the call must see the same pointer, even when it is replaced
    // in between.
    const HallResolveHost resolver = s_resolver.load();
    return resolver ? resolver(host, ip) : SystemResolve(host, ip);
}

// The file name is copied first because the path, the existence check and Load all read m_file.
// Load runs for a missing file as well.
HallConfig::HallConfig(const char *file)
{
    // Every field starts at zero (index -1), see the header.
    platform::CopyCut(m_file, sizeof(m_file), file ? file : "");
    platform::CopyCut(path, sizeof(path), IniHelper::GetHostPath(m_file));

    // The check takes the whole path: the field may be cut in a deep folder.
    m_bFileFound = ::GetFileAttributes(IniHelper::GetHostPath(m_file)) != INVALID_FILE_ATTRIBUTES;
    if (!m_bFileFound)
        Debug("HallConfig::HallConfig() 文件：%s,不存在", path);
    Load();
}

HallConfig::~HallConfig() { ReleaseServers(); }

// Deletes the entries this object owns. Pointers handed out by GetServer are dead afterwards.
void HallConfig::ReleaseServers()
{
    for (HallServerEntry *entry : m_servers)
        delete entry;
    m_servers.clear();
}

void HallConfig::ReadText(const char *section, const char *key, char *field, std::size_t size) const
{
    char value[IniHelper::MAX_VALUE] = {};
    m_ini.GetString(section, key, m_file, value);
    // Cleared in full before the copy, so that a second Load with a shorter value leaves no tail
    // of the old one behind.
    std::memset(field, 0, size);
    platform::CopyCut(field, size, value);
}

// Can be called again at any time, with two effects to know: pointers from GetServer become
// invalid, and the selection falls back to the first server. gameloginUrl does not come from the
// file and keeps its value.
void HallConfig::Load()
{
    ServerCount = m_ini.GetInt(kGeneral, "ServerCount", m_file);
    DefaultSort = m_ini.GetInt(kGeneral, "DefaultSort", m_file);
    DefaultFace = m_ini.GetInt(kGeneral, "DefaultFace", m_file);
    iskdsite = m_ini.GetInt(kGeneral, "iskdsite", m_file);
    softver = m_ini.GetInt(kGeneral, "softver", m_file);
    ReadText(kGeneral, "CopyRight", CopyRight, sizeof(CopyRight));
    ReadText(kGeneral, "SOFT_NAME", SOFT_NAME, sizeof(SOFT_NAME));
    ReadText(kGeneral, "HALLDLG_NAME", HALLDLG_NAME, sizeof(HALLDLG_NAME));
    ReadText(kGeneral, "GAMEDLG_NAME", GAMEDLG_NAME, sizeof(GAMEDLG_NAME));
    ReadText(kGeneral, "WELCOME", WELCOME, sizeof(WELCOME));
    ReadText(kGeneral, "TRAY_INFO_NAME", TRAY_INFO_NAME, sizeof(TRAY_INFO_NAME));
    ReadText(kGeneral, "HALL_ROOT_NAME", HALL_ROOT_NAME, sizeof(HALL_ROOT_NAME));
    ReadText(kGeneral, "urlGameClient", urlGameClient, sizeof(urlGameClient));
    ReadText(kGeneral, "defaultEName", defaultEName, sizeof(defaultEName));

    struct PageKey {
        const char *key;
        int HallConfig::*field;
    };
    // Each row ties a key to the member that receives it. The table has exactly PAGE_ID_COUNT
    // rows: raising that number without adding a row would leave a null key and a null member
    // pointer for the loop below.
    static const PageKey kPages[PAGE_ID_COUNT] = {
        {"URL_INDEX", &HallConfig::URL_INDEX},
        {"URL_FAQ", &HallConfig::URL_FAQ},
        {"URL_RULE", &HallConfig::URL_RULE},
        {"URL_AD", &HallConfig::URL_AD},
        {"URL_MSG", &HallConfig::URL_MSG},
        {"URL_BBS", &HallConfig::URL_BBS},
        {"URL_REG", &HallConfig::URL_REG},
        {"URL_AVATAR", &HallConfig::URL_AVATAR},
        {"URL_COFFER", &HallConfig::URL_COFFER},
        {"URL_PROP", &HallConfig::URL_PROP},
        {"URL_SERVICE", &HallConfig::URL_SERVICE},
        {"URL_MANAGE", &HallConfig::URL_MANAGE},
        {"URL_SEX", &HallConfig::URL_SEX},
        {"URL_PSW", &HallConfig::URL_PSW},
        {"URL_SAFEGUARD", &HallConfig::URL_SAFEGUARD},
        {"URL_EPAY", &HallConfig::URL_EPAY},
        {"URL_SHOP", &HallConfig::URL_SHOP},
        {"URL_AVATARDL", &HallConfig::URL_AVATARDL},
        {"URL_LOGINWEB", &HallConfig::URL_LOGINWEB},
    };
    for (const PageKey &page : kPages)
        this->*page.field = m_ini.GetInt(kGeneral, page.key, m_file);

    ReadText(kGeneral, "LocalGamenodename", LocalGamenodename, sizeof(LocalGamenodename));
    // Only five featured games fit; the count says how many of them are
    // filled, so it never names more than were read.
    int games = m_ini.GetInt(kGeneral, "LocalGameCount", m_file);
    if (games < 0)
        games = 0;
    if (games > MAX_LOCALGAME)
        games = MAX_LOCALGAME;
    LocalGameCount = static_cast<short>(games);
    // Pairs from the count upwards stay zero, also when an earlier Load had filled them.
    std::memset(LocalGame, 0, sizeof(LocalGame));
    for (int i = 0; i < games; ++i) {
        char key[32];
        // Pair 2 comes from "LocalGameitem2" and "LocalGamenewitem2".
        std::snprintf(key, sizeof(key), "LocalGameitem%d", i);
        ReadText(kGeneral, key, LocalGame[i].item, sizeof(LocalGame[i].item));
        std::snprintf(key, sizeof(key), "LocalGamenewitem%d", i);
        ReadText(kGeneral, key, LocalGame[i].newitem, sizeof(LocalGame[i].newitem));
    }
    ReadText(kGeneral, "URL_QVLOGIN", URL_QVLOGIN, sizeof(URL_QVLOGIN));
    ReadText(kGeneral, "LOGIN_QVSERVER", LOGIN_QVSERVER, sizeof(LOGIN_QVSERVER));
    ReadText(kKellix, "ServiceHost", KELLIX_HOST, sizeof(KELLIX_HOST));
    ReadText(kKellix, "ReplyAlphabet", REPLY_ALPHABET, sizeof(REPLY_ALPHABET));
    ReadText(kKellix, "ReplyKey", REPLY_KEY, sizeof(REPLY_KEY));

    // A count of 0 or less selects nothing, and the loop below then adds no entry.
    index = ServerCount <= 0 ? -1 : 0;

    ReleaseServers();
    // Each number below the count gets an entry, even when its section is missing. Positions in
    // m_servers thus equal the section numbers, and for a positive count its size equals
    // ServerCount, on which SelectServer and GetServer both rely.
    for (int i = 0; i < ServerCount; ++i) {
        char section[32];
        std::snprintf(section, sizeof(section), "Server%d", i);
        auto *entry = new HallServerEntry;
        // Works because the entry holds only character arrays and a number; a member with a
        // constructor would be destroyed by it.
        std::memset(entry, 0, sizeof(*entry));
        ReadText(section, "ServerCName", entry->ServerCName, sizeof(entry->ServerCName));
        ReadText(section, "ServerEName", entry->ServerEName, sizeof(entry->ServerEName));
        ReadText(section, "ServerIP", entry->ServerIP, sizeof(entry->ServerIP));
        entry->ServerPort = static_cast<WORD>(m_ini.GetInt(section, "ServerPort", m_file));
        m_servers.push_back(entry);
    }
}

// With 3 servers, 2 is kept, while 5 and -1 both select 0. index is what the combo box overload
// selects.
void HallConfig::SelectServer(int i)
{
    if (i >= 0 && i < ServerCount)
        index = i;
    else
        index = ServerCount > 0 ? 0 : -1;
}

void HallConfig::SetGameLoginUrl(CString url)
{
    std::memset(gameloginUrl, 0, sizeof(gameloginUrl));
    platform::CopyCut(gameloginUrl, sizeof(gameloginUrl), url);
}

// The entry stays owned by this object and is valid until the next Load or its destruction.
const HallServerEntry *HallConfig::GetServer(int i) const
{
    if (i < 0 || i >= GetServerNums())
        return nullptr;
    return m_servers[static_cast<std::size_t>(i)];
}

// The port and ip2 are set before any name is resolved. An unresolvable name still counts as
// success, because ServerIP stands in for it; only a bad index fails, and then no output is
// written.
long HallConfig::LoadServerList(DWORD &ip, WORD &port, int i, DWORD &ip2) const
{
    const HallServerEntry *entry = GetServer(i);
    if (!entry)
        return E_FAIL;
    port = entry->ServerPort;
    ip2 = ZNet2::Str2IP(entry->ServerIP);
    DWORD resolved = 0;
    // The name is handed to the resolver even when it is a dotted address, so the reading as
    // written further down is reached only after the resolver has succeeded.
    if (!HallResolve(entry->ServerEName, resolved)) {
        ip = ip2;
        Debug("HallConfig::LoadServerList() 无法解析域名:%s", entry->ServerEName);
        return 0;
    }
    // A dotted address is taken as written. A host name that merely starts
    // with a digit ("3d.example") reads as no address: the resolver's answer
    // stands then.
    const DWORD dotted = entry->ServerEName[0] >= '0' && entry->ServerEName[0] <= '9'
                             ? ZNet2::Str2IP(entry->ServerEName)
                             : 0;
    ip = dotted != 0 ? dotted : resolved;
    return 0;
}

// Row numbers have to equal server indexes for the selection to fit, so the box must not sort its
// strings. Old rows are not removed here: a second call appends the names again. An index of -1
// selects no row.
long HallConfig::LoadServerList(CComboBox &box) const
{
    for (const HallServerEntry *entry : m_servers)
        box.AddString(entry->ServerCName);
    box.SetCurSel(index);
    return 0;
}

// Walks the template by whole characters and hands out the values strictly by position, whatever
// the conversion letter. For site 7, page 3, user 0 and the key "ab", "s=%d&p=%d&u=%ld&k=%s"
// becomes "s=7&p=3&u=0&k=ab". A null template gives an empty string, a null key an empty value.
CString HallConfig::FillPageTemplate(const char *templ, int site, int pageId, DWORD userId, const char *key)
{
    std::string out;
    if (!templ)
        return CString(out);
    // 16 bytes hold the longest number, a sign with ten digits and the terminator.
    char numbers[3][16];
    std::snprintf(numbers[0], sizeof(numbers[0]), "%d", site);
    std::snprintf(numbers[1], sizeof(numbers[1]), "%d", pageId);
    std::snprintf(numbers[2], sizeof(numbers[2]), "%u", static_cast<unsigned>(userId));
    const char *values[4] = {numbers[0], numbers[1], numbers[2], key ? key : ""};
    int next = 0;
    const std::string_view text(templ);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t len = platform::CharLength(text, pos);
        if (len == 1 && text[pos] == '%') {
            // Tested before the conversions, so "%%d" gives the text "%d" and uses up no value.
            if (pos + 1 < text.size() && text[pos + 1] == '%') {
                out += '%';
                pos += 2;
                continue;
            }
            // Skips any run of "l", so "%ld" and "%lld" are taken like "%d".
            std::size_t conversion = pos + 1;
            while (conversion < text.size() && text[conversion] == 'l')
                ++conversion;
            // A template ending inside a conversion reads as a zero byte here, which matches no
            // letter. Such a percent sign, like one after the fourth value, is copied alone below
            // and the rest follows as plain text.
            const char c = conversion < text.size() ? text[conversion] : '\0';
            if (next < 4 && (c == 'd' || c == 'i' || c == 'u' || c == 's')) {
                out += values[next++];
                pos = conversion + 1;
                continue;
            }
        }
        out.append(text.substr(pos, len));
        pos += len;
    }
    return CString(std::move(out));
}

CString HallConfig::GetPageUrl(int pageId, DWORD userId, const char *key) const
{
    return FillPageTemplate(urlGameClient, DefaultSort, pageId, userId, key);
}

int HallConfig::GetDlServerCount() const
{
    const int count = m_ini.GetInt("DlServer", "Count", m_file);
    return count < 0 ? 0 : count;
}

// Only the first blank divides: "North a b" gives the label "North" and the base "a b". The search
// passes over second bytes of double-byte characters, so a label in GBK is not split inside a
// character. A null line gives two empty strings.
void HallConfig::SplitDlServer(const char *line, HallDlServer &out)
{
    const std::string_view text(line ? line : "");
    const std::size_t blank = platform::FindByteOutsideTrail(text, ' ');
    if (blank == std::string_view::npos) {
        out.label = CString(text);
        out.base = CString(text);
        return;
    }
    out.label = CString(text.substr(0, blank));
    out.base = CString(text.substr(blank + 1));
}

// True says only that i is below the count, not that the line has any text. When false, `out` is
// left as it was.
bool HallConfig::GetDlServer(int i, HallDlServer &out) const
{
    if (i < 0 || i >= GetDlServerCount())
        return false;
    char key[32];
    std::snprintf(key, sizeof(key), "item%d", i);
    char value[IniHelper::MAX_VALUE] = {};
    m_ini.GetString("DlServer", key, m_file, value);
    SplitDlServer(value, out);
    return true;
}

// Face 2 with "setting.ini" names "hall2\setting.ini" under the host folder. Whether the file
// exists is left to the caller.
CString HallConfig::GetSkinFile(int face, const char *name)
{
    CString file;
    file.Format("hall%d\\%s", face, name ? name : "");
    return IniHelper::GetHostPath(file);
}

int HallConfig::CurrentSkin() { return g_pHallConfig ? g_pHallConfig->DefaultFace : 0; }

// Unlike GetSkinFile, this returns the path as formatted, without the host folder in front.
// `format` is a real format string here, so it must hold exactly one integer conversion and never
// come from a file.
CString HallConfig::CurrentSkinPath(const char *format)
{
    CString path;
    path.Format(format ? format : "", CurrentSkin());
    return path;
}

// Skin 1 is accepted without looking at the disk. Numbers outside 1 to 9, the 0 of an unset skin
// among them, are refused without a look as well.
bool HallConfig::IsSkinPresent(int face)
{
    if (face == 1)
        return true;
    if (face < 2 || face > 9)
        return false;
    return ::GetFileAttributes(GetSkinFile(face, "setting.ini")) != INVALID_FILE_ATTRIBUTES;
}

CString HallConfig::GetSkinName(int face)
{
    const CString file = GetSkinFile(face, "setting.ini");
    // Checked first so that a missing file is logged; the INI service would return the same empty
    // text for a missing key.
    if (::GetFileAttributes(file) == INVALID_FILE_ATTRIBUTES) {
        Debug("HallConfig::GetSkinName() 文件：%s,不存在", static_cast<const char *>(file));
        return CString();
    }
    char value[IniHelper::MAX_VALUE] = {};
    ::GetPrivateProfileString(kGeneral, "dfcolor", "", value, sizeof(value), file);
    return CString(value);
}

// Changes the file only: DefaultFace, and CurrentSkin with it, keeps the old number until it is
// assigned or Load runs again. WriteInt takes the key before the section, the reverse of GetInt.
BOOL HallConfig::SaveDefaultFace(int face)
{
    // The same file and key as "DefaultFace": INI names ignore case.
    return m_ini.WriteInt("defaultFace", kGeneral, m_file, face);
}

CString HallConfig::GetSkinTableName(ZExcelTable *table, const char *key)
{
    if (!table || !key)
        return CString();
    // Column 0 holds the keys. Both table calls take the column first, and a negative row means
    // that the key was not found.
    const int row = table->Find_Y(0, key);
    if (row < 0)
        return CString();
    CString value(table->GetData(1, row));
    value.MakeLower();
    return value;
}
