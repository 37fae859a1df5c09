// CWndGameHall: the welcome lines written after the login and the signed
// advert lines repeated on their timers, all as red system lines.
#include <cstring>

#include "CWndGameHall.h"
#include "GameCreator.h"
#include "HallAdverts.h"
#include "HallConfig.h"
#include "IniHelper.h"
#include "Linkhaven25/AdvertSigning.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"

namespace {

constexpr COLORREF kAdvertColor = RGB(255, 0, 0);
constexpr char kWelcomeFile[] = "hall1\\urllist.ini";
constexpr char kAdvertFile[] = "hall\\urllist.ini";

int SortId() { return g_pHallConfig ? g_pHallConfig->DefaultSort : 0; }

// The site's signing key, read where it is kept each time (never kept or
// shown); empty when the setting is missing or not a key.
std::string SigningKey()
{
    const char *file = g_pHallConfig ? g_pHallConfig->GetFileName() : "ResList.ini";
    char key[IniHelper::MAX_VALUE] = {};
    IniHelper().GetString("GeneralInfo", "AD_SIGNKEY", file, key);
    std::string text(key);
    std::memset(key, 0, sizeof key);
    if (!Wirefold2::web::IsAdvertKey(text))
        return std::string();
    return text;
}

}  // namespace

void CWndGameHall::GetSrvInfo()
{
    const Wirefold2::ServerData *server = m_pCreator ? &m_pCreator->m_param.serverData : nullptr;
    const std::vector<CString> lines = HallAdverts::WelcomeLines(
        IniHelper::GetHostPath(kWelcomeFile), SortId(), server ? server->wNameID : 0, server ? server->wServerID : 0);
    if (lines.empty()) {
        AddSystemLine(g_pHallConfig ? g_pHallConfig->WELCOME : "", kAdvertColor);
        return;
    }
    for (const CString &line : lines)
        AddSystemLine(line, kAdvertColor);
}

void CWndGameHall::GetUrlInfo(int entry)
{
    const std::vector<HallAdverts::Entry> entries = HallAdverts::Entries(IniHelper::GetHostPath(kAdvertFile), SortId());
    if (entries.empty())
        return;
    CString query;
    if (entry >= 0) {
        const std::string key = SigningKey();
        if (key.empty()) {
            Debug("CWndGameHall::GetUrlInfo() 广告签名密钥无效");
            return;
        }
        // My record as the server gave it; before that the login's.
        DWORD id = m_myBaseData.dwUserID;
        const char *nickname = m_myBaseData.szNickName;
        std::size_t nicknameBytes = strnlen(nickname, sizeof m_myBaseData.szNickName);
        if (Wirefold2::GameServerClient *client = m_pClient) {
            const Wirefold2::GS_UserData *me = client->GetMyUserData();
            if (me && me->dwUserID) {
                id = me->dwUserID;
                nickname = me->szNickName;
                nicknameBytes = strnlen(me->szNickName, sizeof me->szNickName);
            }
        }
        query = CString(Wirefold2::web::AdvertQuery(static_cast<int>(id), std::string_view(nickname, nicknameBytes),
                                                    HallAdverts::DateTimeNow(), key));
    }
    for (const HallAdverts::Entry &e : entries) {
        if (entry >= 0 && e.index != entry)
            continue;
        if (entry >= 0)
            AddSystemLine(HallAdverts::FillText(e.text.View(), query.View()), kAdvertColor);
        // A period of 0 or less repeats nothing.
        if (e.spacetime <= 0 || !GetSafeHwnd())
            continue;
        SetTimer(TIMER_ADVERT_FIRST + e.index, static_cast<UINT>(e.spacetime) * 1000u);
        m_armedAdverts.insert(e.index);
    }
}

void CWndGameHall::KillAdvertTimers()
{
    if (GetSafeHwnd())
        for (int entry : m_armedAdverts)
            KillTimer(TIMER_ADVERT_FIRST + entry);
    m_armedAdverts.clear();
}
