/*
 * Routes private messages from the halls' clients into a bounded pool of chat windows. Receive
 * drains a client, Deliver filters each record and formats its line, and FindOrCreate picks the
 * window; Open takes that same last step when a conversation is started from this side. Peer and
 * hall together identify a conversation, so one user met in two halls gets two windows.
 */
#include "PrivateChatMgr.h"

#include <cstring>

#include "DlgPrivateChatEx.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "UserRelation.h"
#include "Linkhaven25/GameServerClient.h"
#include "Linkhaven25/GameServerData.h"
#include "Ostrel/Debug.h"
#include "win32/Time.h"
#include "win32/WinUser.h"

using Wirefold2::GS_UserData;

PrivateChatMgr::PrivateChatMgr() = default;

PrivateChatMgr::~PrivateChatMgr() { DestroyAll(); }

void PrivateChatMgr::Open(GameCreator *hall, const GS_UserData &user)
{
    if (!hall)
        return;
    const DWORD me = hall->m_pClient ? hall->m_pClient->GetMyUserData()->dwUserID : hall->m_param.baseData.dwUserID;
    if (user.dwUserID == me) {
        ::MessageBox(nullptr, "嗨，和自己聊天可不行喔！", g_pHallConfig ? g_pHallConfig->SOFT_NAME : "", MB_OK);
        return;
    }
    FindOrCreate(hall, user);
}

CDlgPrivateChatEx *PrivateChatMgr::FindOrCreate(GameCreator *hall, const GS_UserData &user)
{
    // The conversation already open in this hall wins over an earlier free
    // window: its lines stay together.
    for (CDlgPrivateChatEx *window : m_windows)
        if (window->IsInUse() && window->GetPeerId() == user.dwUserID && window->GetHall() == hall)
            return window;
    for (CDlgPrivateChatEx *window : m_windows) {
        if (window->IsInUse())
            continue;
        // A free entry may have no window handle; it is then created again in the same object.
        if (window->GetSafeHwnd())
            window->ShowFor(hall, user.dwUserID, user.szNickName);
        else
            window->Create(hall, user.dwUserID, user.szNickName);
        return window;
    }
    // Reached only when no entry is free, so a full count means that all are in use.
    if (GetCount() >= MAX_WINDOWS)
        return nullptr;
    auto *window = new CDlgPrivateChatEx;
    window->Create(hall, user.dwUserID, user.szNickName);
    m_windows.push_back(window);
    return window;
}

void PrivateChatMgr::Receive(GameCreator *hall)
{
    Wirefold2::GameServerClient *client = hall ? hall->m_pClient : nullptr;
    if (!client)
        return;
    Wirefold2::_GS_Private_Chat record{};
    // Deliver's result is ignored on purpose: a dropped message is already taken from the client
    // and must not stop the drain.
    while (client->GetPrivateChatData(&record) == 0)
        Deliver(hall, record);
}

bool PrivateChatMgr::Deliver(GameCreator *hall, const Wirefold2::_GS_Private_Chat &record)
{
    Wirefold2::GameServerClient *client = hall ? hall->m_pClient : nullptr;
    if (!client || record.dwUserID == 0)
        return false;
    // The sender is copied because the found pointer is into the client's list and is only relied
    // on under the lock. The three answers are collected first and acted on after the single
    // unlock, so no return leaves the list locked.
    GS_UserData sender{};
    bool known = false;
    client->LockUserList();
    if (const GS_UserData *found = client->FindUser(record.dwUserID)) {
        sender = *found;
        known = true;
    }
    const bool unwelcome = IsUnwelcome(*client->GetMyUserData(), record.dwUserID);
    const bool seated = client->GetMyStation() != 0;
    client->UnlockUserList();
    if (!known || unwelcome || seated)
        return false;

    CDlgPrivateChatEx *window = FindOrCreate(hall, sender);
    if (!window) {
        Debug("PrivateChatMgr::Receive() %d windows in use: the message of user %u is dropped", MAX_WINDOWS,
              static_cast<unsigned>(record.dwUserID));
        return false;
    }
    // The record's text is the peer's: bounded here, and only ever a value.
    char text[Wirefold2::GS_CHAT_TEXT] = {};
    // One byte less than the buffer is copied, so the last zero stays as terminator even when the
    // peer filled the whole field.
    std::memcpy(text, record.szText, sizeof text - 1);
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    CString line;
    line.Format("%02d:%02d:%02d %s 说：%s", now.wHour, now.wMinute, now.wSecond, sender.szNickName, text);
    window->AddText(line);
    return true;
}

void PrivateChatMgr::CloseFor(GameCreator *hall)
{
    for (CDlgPrivateChatEx *window : m_windows)
        if (window->GetHall() == hall)
            window->Close();
}

void PrivateChatMgr::DestroyAll()
{
    for (CDlgPrivateChatEx *window : m_windows)
        if (window->GetHall())
            window->Close();
    for (CDlgPrivateChatEx *window : m_windows) {
        if (window->GetSafeHwnd())
            window->DestroyWindow();
        delete window;
    }
    // Leaves no dangling pointers, so the destructor's call after an earlier DestroyAll finds
    // nothing to do.
    m_windows.clear();
}
