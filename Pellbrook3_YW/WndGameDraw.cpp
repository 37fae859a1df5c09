// The seats' head pictures and faces of the play window.
#include <memory>

#include "GameCreator.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"
#include "WndGame.h"
#include "WndGameAvatar.h"
#include "ZFaceSpr.h"

using Wirefold2::GameServerClient;
using Wirefold2::GS_UserData;

namespace {

// The engine's clear value under a face: the face is keyed over it.
constexpr DWORD kLogoClear = 31;

}  // namespace

void CWndGame::DrawUser(int seat, int x, int y, int w, int h, int p1, int p2, BYTE alpha, bool flag, ZSprite *target)
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client || !IsSeat(seat))
        return;
    WndGameAvatar::Draw_Param param{};
    client->LockUserList();
    const GS_UserData *user = GetUserData(seat);
    if (user) {
        param.userId = user->dwUserID;
        param.face = user->bFace;
        param.sex = user->bSex;
    }
    client->UnlockUserList();
    if (!user)
        return;
    // The user's id enters the address only as a number.
    const CString url = g_pHallConfig ? g_pHallConfig->GetPageUrl(g_pHallConfig->URL_AVATARDL, param.userId, "")
                                      : CString();
    std::unique_ptr<WndGameAvatar> &slot = m_pAvatar[seat - 1];
    if (!slot)
        slot.reset(MakeWndGameAvatar(m_pCreator->m_param.pThreadSystem));
    if (!slot)
        return;
    param.url = url;
    param.graph = GetGraph();
    param.x = x;
    param.y = y;
    param.w = w;
    param.h = h;
    param.p1 = p1;
    param.p2 = p2;
    param.alpha = alpha;
    param.flag = flag;
    param.target = target;
    slot->Draw(param);
}

void CWndGame::DrawUserLogo(int x, int y, int sx, int sy, int w, int h, int seat)
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    ZFaceSpr *faces = m_pCreator ? m_pCreator->m_param.pSprFace : nullptr;
    ZGraph *graph = GetGraph();
    if (!client || !IsSeat(seat))
        return;
    client->LockUserList();
    const GS_UserData *user = GetUserData(seat);
    const int recorded = user ? user->bFace : 0;
    const bool dropped = user && user->IsDropped();
    client->UnlockUserList();
    if (!user)
        return;
    // A face the table does not have is drawn as the first; the number is
    // the window's, the record stays as the server sent it.
    const int face = recorded < 1 || !faces || recorded > faces->GetNums() ? 1 : recorded;
    {
        ZAutoLock window(m_lock);
        m_nLogoFace[seat - 1] = face;
    }
    if (!faces || !graph)
        return;
    ZSprite *picture = dropped ? faces->GetSpr_Cut(face) : faces->GetSpr_Normal(face);
    if (!picture || w <= 0 || h <= 0)
        return;
    ZSprite *back = graph->GetBackScreen();
    back->Clear(x, y, w, h, kLogoClear);
    picture->SetSrcRect(sx, sy, sx + w, sy + h);
    picture->Draw_ck(back, x, y);
    picture->SetSrcRect(nullptr);
}

int CWndGame::GetLogoFace(int seat) const
{
    if (!IsSeat(seat))
        return 0;
    ZAutoLock window(m_lock);
    return m_nLogoFace[seat - 1];
}
