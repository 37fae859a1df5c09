/*
 * Builds one player's panel, a user list and two chat windows, around a creator taken from a
 * module, and keeps it in step with a game-server client. Make gets the creator, then the windows,
 * then the client, and starts the login; after that the client's notifications reach WindowProc,
 * and OnClientMsg turns them into list changes, chat refreshes or the logged-in flag that Ready
 * tests. The creator's base record is shared state: FillList and OnClientMsg copy my game-server
 * record into it. Leave undoes Make in reverse order, and the destructor runs it too.
 */
#include "HallChat.h"

#include <cstring>

#include "CWndGameHall.h"
#include "Linkhaven25/GameServerClient.h"
#include "UserList.h"
#include "WndChat3.h"
#include "platform/TestHooks.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

using Wirefold2::GameServerClient;
using Wirefold2::GS_UserData;

namespace e2e {
namespace {

constexpr char kModule[] = "gomoku\\gomoku.dll";
constexpr char kConfig[] = "gomoku\\config.txt";
constexpr char kPassword[] = "123456";
constexpr UINT kListId = 30, kHallChatId = 40, kTableChatId = 41;
// The panel's parts, top to bottom: the list, the hall chat, the table chat.
constexpr int kListHeight = 120, kTableChatHeight = 170, kGap = 4;
// Bounds of a page's load and of a line's way from the other player.
constexpr int kLoadMs = 20000;
// Say bounds its wait for the end of the flood pause with this as well.
constexpr int kLineMs = 15000;
constexpr int kPollMs = 50;

const GS_UserData *Record(LPARAM value) { return reinterpret_cast<const GS_UserData *>(value); }

bool PageLoaded(CWndChat3 &chat)
{
    // An idle view is not enough: the location name must be "chat" too, so an idle view on another
    // page does not count as loaded.
    return !chat.m_wndChat.GetBusy() && std::string(chat.m_wndChat.GetLocationName()) == "chat";
}

}  // namespace

GomokuModule::GomokuModule()
{
    // When the load fails both entries stay null: Ok is then false, Create returns null and
    // Release does nothing.
    m_module = ::LoadLibrary(kModule);
    if (!m_module)
        return;
    m_create = reinterpret_cast<CreateFn>(::GetProcAddress(m_module, MAKEINTRESOURCE(1)));
    m_release = reinterpret_cast<ReleaseFn>(::GetProcAddress(m_module, MAKEINTRESOURCE(3)));
}

GomokuModule::~GomokuModule()
{
    // The entry pointers lead into the library, so creators must be released before this runs, and
    // the module object must outlive the panels that hold a reference to it.
    if (m_module)
        ::FreeLibrary(m_module);
}

GameCreator *GomokuModule::Create(GameCreator::_Param &param) const { return m_create ? m_create(&param) : nullptr; }

// The pointer goes in by address, so the module's entry can write to the caller's own variable.
void GomokuModule::Release(GameCreator *&creator) const
{
    if (m_release)
        m_release(&creator);
}

ChatPanel::ChatPanel(const GomokuModule &module, const char *account, const sockaddr_in &server)
    : m_module(module), m_account(account), m_server(server)
{
}

// Leave runs here while the members and this class's WindowProc are still in place for messages
// that come during the teardown.
ChatPanel::~ChatPanel() { Leave(); }

bool ChatPanel::Make(CWnd *parent, const CRect &place)
{
    std::strcpy(m_param.config, kConfig);
    // m_param starts zeroed and one byte less than the field is copied, so a name that had to be
    // cut still ends in a zero.
    std::strncpy(m_param.baseData.szName, m_account.c_str(), sizeof m_param.baseData.szName - 1);
    m_pCreator = m_module.Create(m_param);
    // From here on a false return can leave a creator and some windows behind; Leave frees
    // whatever was made.
    if (!m_pCreator || !CreateEx(0, nullptr, m_account.c_str(), WS_CHILD | WS_VISIBLE, place, parent, 0))
        return false;
    const int w = place.Width(), h = place.Height();
    // With a height of 600 the list takes 0 to 120, the hall chat 124 to 426 and the table chat
    // 430 to 600. The height must be over 298, or nothing is left for the hall chat.
    const int hallTop = kListHeight + kGap, tableTop = h - kTableChatHeight;
    m_list = std::make_unique<CUserList>(m_pCreator, WM_USERLIST_NOTIFY, kConfig, false);
    m_hallChat = std::make_unique<CWndChat3>(m_pCreator, nullptr, false);
    m_tableChat = std::make_unique<CWndChat3>(m_pCreator, nullptr, true);
    if (!m_list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, w, kListHeight), this, kListId) ||
        !m_hallChat->Create(nullptr, "hall chat", WS_CHILD | WS_VISIBLE, CRect(0, hallTop, w, tableTop - kGap), this,
                            kHallChatId) ||
        !m_tableChat->Create(nullptr, "table chat", WS_CHILD | WS_VISIBLE, CRect(0, tableTop, w, h), this,
                             kTableChatId))
        return false;
    // The module's client, bound to this panel as the hall binds it to its
    // window; the record it logs in with is the creator's.
    GameServerClient *client = m_pCreator->CreateClient(m_hWnd, WM_GSCLIENT_NOTIFY, m_pCreator->m_param.baseData);
    // Init answers 0 on success. The windows are made before the client because OnClientMsg drops
    // notifications while there is no list and uses the chat windows without a null check.
    if (!client || client->Init(nullptr, &m_server, 0, nullptr, nullptr, nullptr) != 0)
        return false;
    // True from Make means only that the login was started; its success comes later as
    // GSC_LOGIN_OK, so callers wait for Ready.
    client->LoginEx(kPassword);
    return true;
}

// The flag is tested first: it is set only after the windows exist, so a call before Make returns
// false without touching the null chat pointers.
bool ChatPanel::Ready() { return m_loggedIn && PageLoaded(*m_hallChat) && PageLoaded(*m_tableChat); }

std::string ChatPanel::State()
{
    // Copes with a panel that Make left half built: a null creator or client reads as "no", a chat
    // without a window as "no view".
    const GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    const auto page = [](const std::unique_ptr<CWndChat3> &chat) {
        if (!chat || !chat->m_wndChat.m_hWnd)
            return std::string("no view");
        return std::string(PageLoaded(*chat) ? "loaded " : "not loaded ") + chat->m_wndChat.GetLocationURL().Str();
    };
    return m_account + ": login notified " + (m_loggedIn ? "yes" : "no") + ", client logged in " +
           (client && client->IsLoginOK() ? "yes" : "no") + ", hall page " + page(m_hallChat) + ", table page " +
           page(m_tableChat);
}

// The client is released before the windows it notifies are destroyed. The creator goes last,
// since the list and both chat windows were built on its pointer.
void ChatPanel::Leave()
{
    if (!m_pCreator)
        return;
    if (GameServerClient *client = m_pCreator->m_pClient) {
        client->Release();
        client->Wait_Release();
    }
    // Make stops at the first window that fails, so an object here may have no window handle.
    // Windows are destroyed while their objects still exist, and the objects are freed after.
    for (CWnd *wnd : {static_cast<CWnd *>(m_tableChat.get()), static_cast<CWnd *>(m_hallChat.get()),
                      static_cast<CWnd *>(m_list.get())})
        if (wnd && wnd->m_hWnd)
            wnd->DestroyWindow();
    m_tableChat.reset();
    m_hallChat.reset();
    m_list.reset();
    if (m_hWnd)
        DestroyWindow();
    m_module.Release(m_pCreator);
}

DWORD ChatPanel::MyId()
{
    GameServerClient &client = Client();
    client.LockUserList();
    // The record belongs to the client, so the id is copied out while the lock is held.
    const DWORD id = client.GetMyUserData()->dwUserID;
    client.UnlockUserList();
    return id;
}

std::string ChatPanel::MyNick()
{
    GameServerClient &client = Client();
    client.LockUserList();
    const GS_UserData *me = client.GetMyUserData();
    // The length is bounded by the field, so a nickname that fills it without a closing zero is
    // not read past its end. The string is a copy and stays valid after the unlock.
    const std::string nick(me->szNickName, ::strnlen(me->szNickName, sizeof me->szNickName));
    client.UnlockUserList();
    return nick;
}

void ChatPanel::Say(CWndChat3 &chat, const char *gbk)
{
    // The outcome of the wait is not looked at: if the pause outlasts the bound, the text is typed
    // and sent all the same.
    platform::test::PumpUntil([&] { return chat.m_nFlood == 0; }, kLineMs);
    platform::test::TypeInto(chat.m_edtChat.m_hWnd, gbk);
    // SendMessage returns after the button's handler has run, but the line still has to reach the
    // page; WaitForLine waits for that.
    chat.SendMessage(WM_CHAT_BTN, CWndChat3::BTN_SEND, 0);
}

std::string ChatPanel::Lines(CWndChat3 &chat)
{
    // The selection's answer comes after every line queued before it.
    chat.m_wndChat.GetSelectData();
    CString html;
    // A failed script gives a marker instead of an empty string, so it can be told from an empty
    // page; WaitForLine simply polls again.
    if (!chat.m_wndChat.RunScript("document.getElementById('chat').innerHTML", &html))
        return "<no answer>";
    return html.Str();
}

std::string ChatPanel::WaitForLine(CWndChat3 &chat, const std::string &part)
{
    // The page is asked between pumps, never from inside one.
    std::string lines = Lines(chat);
    // Only the pumped time counts towards the bound: 15000 / 50 makes 300 pumps at most, with the
    // reads on top. On a timeout the last lines come back without the part, so the caller must
    // search them again.
    for (int waited = 0; waited < kLineMs && lines.find(part) == std::string::npos; waited += kPollMs) {
        platform::test::PumpFor(kPollMs);
        lines = Lines(chat);
    }
    return lines;
}

std::vector<DWORD> ChatPanel::RowIds()
{
    std::vector<DWORD> ids;
    // The user id is kept as the row's item data, so the result follows the list's current order.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        ids.push_back(static_cast<DWORD>(m_list->GetItemData(row)));
    return ids;
}

bool ChatPanel::RightPressRow(DWORD userId)
{
    const int row = m_list->FindRow(userId);
    CRect r;
    if (row < 0 || !m_list->GetItemRect(row, &r, LVIR_BOUNDS))
        return false;
    // Near the row's left end: the row is wider than the list shows.
    const CPoint at(r.left + 10, r.CenterPoint().y);
    // The pointer is moved before the press, as a real mouse would; no button release follows.
    platform::test::MoveMouse(m_list->m_hWnd, at.x, at.y);
    m_list->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    return true;
}

LRESULT ChatPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Client notifications end here and are not passed to the base class; other messages go on to
    // it.
    if (message == WM_GSCLIENT_NOTIFY) {
        OnClientMsg(wParam, lParam);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void ChatPanel::ChgRow(const void *record)
{
    // Notifications may carry a zero value, which arrives here as a null record and changes
    // nothing. The cast below checks nothing, so a non-null pointer must be to a GS_UserData.
    if (!record || !m_list)
        return;
    GameServerClient &client = Client();
    client.LockUserList();
    m_list->ChgUser(static_cast<const GS_UserData *>(record));
    client.UnlockUserList();
}

void ChatPanel::ChgMyRow() { ChgRow(Client().GetMyUserData()); }

void ChatPanel::FillList()
{
    GameServerClient &client = Client();
    client.LockUserList();
    // The game server's record of me stands in for the main server's, whose
    // nickname the chat windows echo.
    std::memcpy(&m_pCreator->m_param.baseData, &client.GetMyUserData()->Base(), sizeof m_pCreator->m_param.baseData);
    m_list->SetMyUserData(client.GetMyUserData());
    // GetUser moves pos on like a cursor: 0 starts the walk and 0 coming back ends it, so the test
    // has to follow the first call. A null user is skipped without ending the walk.
    int pos = 0;
    do {
        if (const GS_UserData *user = client.GetUser(&pos))
            m_list->AddUser(user);
    } while (pos != 0);
    // Sorting once after the last row spares a sort for each user added.
    m_list->Sort();
    client.UnlockUserList();
}

// What the hall window (and, for the table chat, the game dialog) does with
// a notification for its user list and chat windows.
void ChatPanel::OnClientMsg(WPARAM code, LPARAM value)
{
    // Client() and the cases below dereference these pointers. Leave frees the list before it
    // destroys the panel's window, so a notification arriving in between is dropped here.
    if (!m_pCreator || !m_pCreator->m_pClient || !m_list)
        return;
    GameServerClient &client = Client();
    switch (code) {
    case Wirefold2::GSC_GET_USERLIST:
        client.LockUserList();
        m_list->SetMyUserData(client.GetMyUserData());
        client.UnlockUserList();
        break;
    case Wirefold2::GSC_LOGIN_OK:
        // The flag is set after the fill, so Ready does not turn true before the rows are there.
        FillList();
        m_loggedIn = true;
        break;
    case Wirefold2::GSC_USER_COMEIN:
    case Wirefold2::GSC_USER_SEAT:
    case Wirefold2::GSC_USER_UPDATE:
    case Wirefold2::GSC_TABLE_USER_CUT:
    case Wirefold2::GSC_USER_STATE: ChgRow(Record(value)); break;
    case Wirefold2::GSC_USER_CHANGED:
        // Another user's change touches just his row. When the id is mine, the creator's record is
        // refreshed as well, so the chat windows do not go on with the old nickname.
        ChgRow(Record(value));
        client.LockUserList();
        if (value && Record(value)->dwUserID == m_pCreator->m_param.baseData.dwUserID)
            std::memcpy(&m_pCreator->m_param.baseData, &Record(value)->Base(), sizeof m_pCreator->m_param.baseData);
        client.UnlockUserList();
        break;
    case Wirefold2::GSC_COMEINROOM_OK:
    case Wirefold2::GSC_LEFTROOM_OK:
    case Wirefold2::GSC_MYDATA_CHANGED:
    // The value is not read for these four codes; my row is taken from the client's own record.
    case Wirefold2::GSC_MYDATA_CHANGED_EX: ChgMyRow(); break;
    case Wirefold2::GSC_HALL_CHAT: m_hallChat->UpdateChatList(); break;
    case Wirefold2::GSC_ROOM_CHAT: m_tableChat->UpdateChatList(); break;
    case Wirefold2::GSC_USER_LEFT: {
        GS_UserData left{};
        // The value is not used: the leaver's data is copied out of the client, and if that fails
        // (not 0) the row stays.
        if (client.GetUserLeftData(&left) == 0)
            m_list->DelUser(left.dwUserID);
        break;
    }
    // Here the value is the user id itself, not a pointer to a record.
    case Wirefold2::GSC_USER_REMOVED: m_list->DelUser(static_cast<DWORD>(value)); break;
    case Wirefold2::GSC_ROOM_USERS:
    case Wirefold2::GSC_ROOM_USERS_EX: {
        client.LockRoomData();
        // The value is a table number counted from 1. With 50 tables, 0 and 51 both give a null
        // room, the seat loop does not run, and the lock is still given back below.
        const Wirefold2::GSC_RoomData *room = value >= 1 && value <= client.GetRoomNums()
                                                  ? client.GetRoomData(static_cast<int>(value))
                                                  : nullptr;
        for (int seat = 0; room && seat < Wirefold2::GS_GAMEROOM_MAXUSERS; ++seat)
            if (room->pUser[seat])
                m_list->ChgUser(room->pUser[seat]);
        client.UnlockRoomData();
        break;
    }
    default: break;
    }
}

}  // namespace e2e
