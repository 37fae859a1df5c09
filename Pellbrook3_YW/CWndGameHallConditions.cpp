// The hall's table conditions (hall button 15) and table search (button 14).
#include <cstring>
#include <string>
#include <string_view>

#include "CWndGameHall.h"
#include "DlgConfig.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "platform/Dbcs.h"

namespace {

// The rule bits of the record's flag byte.
constexpr BYTE kRulesSet = 0x01;
// The two prefix bits exclude each other: RunConditions clears both before it sets at most one.
constexpr BYTE kSamePrefix3 = 0x04;
constexpr BYTE kSamePrefix4 = 0x10;

// "]" anywhere in the server's name, never a trail byte.
bool NameHasBracket(const Wirefold2::ServerData &server)
{
    // The name may fill the whole array without a terminator, so the length is bounded by the
    // array size.
    const std::string_view name(server.szName, strnlen(server.szName, sizeof server.szName));
    return platform::FindByteOutsideTrail(name, ']') != std::string_view::npos;
}

}  // namespace

void CWndGameHall::ShowFindTable()
{
    // The creator is handed over on every call, even when the dialog's window already exists and
    // nothing else is done.
    m_dlgFindTable.SetCreator(m_pCreator);
    if (m_dlgFindTable.GetSafeHwnd())
        return;
    if (m_dlgFindTable.Create(CDlgFindTable::IDD, this))
        m_dlgFindTable.ShowWindow(SW_SHOW);
}

void CWndGameHall::Config()
{
    CDlgConfig dlg(nullptr);
    dlg.DoModal();
}

// Reads my rules under the user list lock, runs the dialog unlocked, then writes the answers back
// under a second lock. Anything but IDOK leaves the record as it was.
void CWndGameHall::RunConditions()
{
    if (!m_pCreator || !m_pCreator->m_pClient || !m_pCreator->m_param.pDlgMain)
        return;
    Wirefold2::GameServerClient *client = m_pCreator->m_pClient;
    CDlgConfig dlg(this);
    client->LockUserList();
    {
        const Wirefold2::GS_UserData &me = *client->GetMyUserData();
        // With both bits set the 3 wins: flag 0x05 gives 3, 0x11 gives 4 and 0x01 gives 0, no
        // prefix rule.
        const int ipLength = (me.bFlag & kSamePrefix3) ? 3 : (me.bFlag & kSamePrefix4) ? 4 : 0;
        const std::string password(me.szTablePass, strnlen(me.szTablePass, sizeof me.szTablePass));
        dlg.SetData(me.bDropLimit, me.lMinScore != 0, me.lMinScore, me.lScoreDiff, 0, ipLength, password.c_str(), FALSE,
                    m_pCreator->m_param.pDlgMain->GetBossKey(), me.bEscapeLimit);
    }
    // Unlocked before DoModal, or the list would stay locked for as long as the player keeps the
    // dialog open.
    client->UnlockUserList();

    const unsigned long long serial = m_nSerial;
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog's loop may have released the module meanwhile.
    if (!StillHere(this, serial) || !m_pCreator->m_pClient || !m_pCreator->m_param.pDlgMain)
        return;
    client = m_pCreator->m_pClient;
    client->LockUserList();
    {
        Wirefold2::GS_UserData &me = *client->GetMyUserData();
        me.lMinScore = dlg.m_nMinScore;
        me.lScoreDiff = dlg.m_nScoreDiff;
        me.bDropLimit = static_cast<BYTE>(dlg.m_nDropLimit);
        me.bEscapeLimit = static_cast<BYTE>(dlg.m_nEscapeLimit);
        // Other bits survive: 0x11 becomes 0x01 here, and a chosen length of 3 then makes it 0x05.
        BYTE flag = static_cast<BYTE>((me.bFlag | kRulesSet) & ~(kSamePrefix3 | kSamePrefix4));
        // A bracket in the server's name forces length 3, even when the player chose 4 or none.
        if (dlg.m_nIPLength == 3 || NameHasBracket(m_pCreator->m_param.serverData))
            flag |= kSamePrefix3;
        else if (dlg.m_nIPLength == 4)
            flag |= kSamePrefix4;
        me.bFlag = flag;
        const std::string_view password = dlg.m_strPassword.View();
        // Clearing the field first and copying at most its size less one keeps the password
        // terminated and leaves no tail of a longer old one.
        std::memset(me.szTablePass, 0, sizeof me.szTablePass);
        std::memcpy(me.szTablePass, password.data(), platform::CutBytes(password, sizeof me.szTablePass - 1));
    }
    client->UnlockUserList();
    client->Config();
    m_pCreator->m_param.pDlgMain->SetBossKey(dlg.m_strBossKey.IsEmpty() ? '\0' : dlg.m_strBossKey[0]);
}
