// HallConfig: the site this copy of the hall serves, read once from
// "ResList.ini" beside the host program: its names, main servers, web pages,
// download servers, featured games and skin. One instance is the
// library-wide configuration (g_pHallConfig); the game dialog makes its own
// when it runs without a hall.
//
// Every text is read with the INI service's 255-byte limit and then kept cut
// to its field (zero-terminated inside it, never splitting a GBK character).
#pragma once

#include <vector>

#include "IniHelper.h"
#include "mfc/CString.h"
#include "win32/WinTypes.h"

class CComboBox;
class ZExcelTable;

// One "[Server%d]" section: a main server of the site.
struct HallServerEntry {
    char ServerCName[50];  // shown in the server lists
    char ServerEName[30];  // host name, or a dotted address
    char ServerIP[30];     // dotted address, the fall-back
    WORD ServerPort;
};

// One featured game of "[GeneralInfo]": "LocalGameitem%d" (a game id as
// decimal text) and "LocalGamenewitem%d" (kept beside it).
struct HallLocalGame {
    char item[20];
    char newitem[20];
};

// One "[DlServer]" "item%d": a label, a blank and the base address a file
// name is appended to. A line without a blank is the base (and the label).
struct HallDlServer {
    CString label;
    CString base;
};

class HallConfig {
public:
    enum { MAX_LOCALGAME = 5, PAGE_ID_COUNT = 19 };

    // Reads `file` from the host program's folder. A missing file is only
    // logged: every value keeps its default.
    explicit HallConfig(const char *file);
    ~HallConfig();
    HallConfig(const HallConfig &) = delete;
    HallConfig &operator=(const HallConfig &) = delete;

    // Reads everything again (the server list is rebuilt).
    void Load();
    // Keeps i when it names a server, else 0, or -1 without servers.
    void SelectServer(int i);
    void SetGameLoginUrl(CString url);

    int GetServerNums() const { return static_cast<int>(m_servers.size()); }
    const HallServerEntry *GetServer(int i) const;

    // Server i as addresses (host byte order): ip from its host name (or its
    // dotted ServerEName), ip2 from ServerIP; an unresolvable host name gives
    // ServerIP for both. E_FAIL for an index that names no server.
    long LoadServerList(DWORD &ip, WORD &port, int i, DWORD &ip2) const;
    // Appends every server name in entry order and selects the chosen one.
    long LoadServerList(CComboBox &box) const;

    // A web page: the page template filled with the site number, the page id,
    // the user id (0: none) and the key (MD5 text of the password or empty).
    CString GetPageUrl(int pageId, DWORD userId, const char *key) const;
    // The filling itself. The template is never a printf format: its first
    // four conversions (%d, %i, %u, %s, with an optional l) take the four
    // values in order, "%%" is a percent sign, and everything else (further
    // conversions, %n, %x, a lone %) stays as written. Values are inserted as
    // they are and never scanned again.
    static CString FillPageTemplate(const char *templ, int site, int pageId, DWORD userId, const char *key);

    // "[DlServer]" of the same file: "Count" (negative counts as 0) and
    // item i split at its first blank; false for i outside 0 .. Count - 1.
    int GetDlServerCount() const;
    bool GetDlServer(int i, HallDlServer &out) const;
    static void SplitDlServer(const char *line, HallDlServer &out);

    // Skin files, folder "hall%d" with the skin number.
    static CString GetSkinFile(int face, const char *name);
    // The skin number every part of the shell uses: DefaultFace of the
    // library-wide configuration as it stands, 0 without one. There is no
    // fall-back to another skin: a configuration without a skin (or no
    // ResList.ini at all) names folder "hall0".
    static int CurrentSkin();
    // `format` (one %d, such as "Hall%d\\login\\Login.txt") with CurrentSkin().
    static CString CurrentSkinPath(const char *format);
    CString GetSkinTablePath() const { return GetSkinFile(DefaultFace, "config.txt"); }
    // Column 1 of the row `key` of a skin table, in lower case; empty
    // without the table, the key or the row.
    static CString GetSkinTableName(ZExcelTable *table, const char *key);
    // Skin 1 always exists; skins 2 to 9 exist when their "setting.ini" does.
    static bool IsSkinPresent(int face);
    // `[GeneralInfo]` "dfcolor" of "hall%d\setting.ini": the skin's menu name
    // (empty, and logged, when the file is missing).
    static CString GetSkinName(int face);
    // Writes the skin choice back as `[GeneralInfo]` "defaultFace".
    BOOL SaveDefaultFace(int face);

    bool IsFileFound() const { return m_bFileFound; }
    const char *GetFileName() const { return m_file; }

    int index = -1;  // selected server entry, -1 when there is none
    int ServerCount = 0;
    int DefaultSort = 0;  // site number: part of every version-check key and web link
    int DefaultFace = 0;  // skin number
    int iskdsite = 0;     // non-zero: broadband site
    int softver = 0;
    char CopyRight[100] = {};
    char SOFT_NAME[20] = {};  // caption of the shell's message boxes
    char HALLDLG_NAME[50] = {};
    char GAMEDLG_NAME[50] = {};
    char WELCOME[50] = {};
    char TRAY_INFO_NAME[50] = {};
    char HALL_ROOT_NAME[50] = {};
    char urlGameClient[100] = {};  // the page template
    char defaultEName[26] = {};
    int URL_INDEX = 0;
    int URL_FAQ = 0;
    int URL_RULE = 0;
    int URL_AD = 0;
    int URL_MSG = 0;
    int URL_BBS = 0;
    int URL_REG = 0;
    int URL_AVATAR = 0;
    int URL_COFFER = 0;
    int URL_PROP = 0;
    int URL_SERVICE = 0;
    int URL_MANAGE = 0;
    int URL_SEX = 0;
    int URL_PSW = 0;
    int URL_SAFEGUARD = 0;
    int URL_EPAY = 0;
    int URL_SHOP = 0;
    int URL_AVATARDL = 0;
    int URL_LOGINWEB = 0;
    char LocalGamenodename[20] = {};
    short LocalGameCount = 0;  // 0 .. MAX_LOCALGAME: the pairs below that are filled
    HallLocalGame LocalGame[MAX_LOCALGAME] = {};
    char URL_QVLOGIN[100] = {};
    char LOGIN_QVSERVER[100] = {};
    char gameloginUrl[200] = {};
    // "[Kellix]": the messenger service's host ("host" or "host:port"), and
    // the alphabet and key its replies and the portal's are scrambled with,
    // as written (empty when missing; their users fall back to the defaults
    // the service shares).
    char KELLIX_HOST[100] = {};
    char REPLY_ALPHABET[20] = {};
    char REPLY_KEY[60] = {};
    char path[255] = {};  // host folder + file name

private:
    void ReleaseServers();
    void ReadText(const char *section, const char *key, char *field, std::size_t size) const;

    std::vector<HallServerEntry *> m_servers;
    IniHelper m_ini;
    char m_file[255] = {};
    bool m_bFileFound = false;
};

// The library-wide configuration: made by CDlgMain's constructor, deleted by
// its release; null without a main hall window.
extern HallConfig *g_pHallConfig;

// Name resolution of LoadServerList: an IPv4 address (host byte order) for a
// host name, false when there is none. The system resolver unless a test
// puts its own in place (null restores the system's).
using HallResolveHost = bool (*)(const char *host, DWORD &ip);
void SetHallResolver(HallResolveHost resolver);
bool HallResolve(const char *host, DWORD &ip);

// The exported resolvers over the library-wide configuration (E_FAIL
// without one). The first is also exported under the plain C name
// "LoadServerList"; the combo-box overload as "LoadServerListBox".
extern "C" long LoadServerList(DWORD &ip, WORD &port, int i, DWORD &ip2);
long LoadServerList(CComboBox &box);
extern "C" long LoadServerListBox(CComboBox &box);
