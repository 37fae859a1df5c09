// One player's chat and user list of the classic hall, in a test window,
// over a game-server client made by the sample module's creator: the part
// of the hall's right frame (hall chat and user list) and of the game
// dialog's (table chat) that the e2e roads talk through. The panel takes
// the client's notifications itself and hands each to the list and the chat
// windows as the hall and the game dialog do; what the panel shows is read
// back from the chat pages and the list's rows.
#pragma once

#include <netinet/in.h>

#include <memory>
#include <string>
#include <vector>

#include "GameCreator.h"
#include "mfc/Wnd.h"
#include "win32/WinTypes.h"

class CUserList;
class CWndChat3;
namespace Wirefold2 {
class GameServerClient;
}

namespace e2e {

// The sample module loaded from the program folder ("gomoku\gomoku.dll"),
// for its creator entries; freed again with the object.
class GomokuModule {
public:
    GomokuModule();
    ~GomokuModule();
    GomokuModule(const GomokuModule &) = delete;
    GomokuModule &operator=(const GomokuModule &) = delete;

    bool Ok() const { return m_create && m_release; }
    // Ordinal 1 and 3: a creator of one server visit, and its release.
    GameCreator *Create(GameCreator::_Param &param) const;
    void Release(GameCreator *&creator) const;

private:
    using CreateFn = GameCreator *(*)(GameCreator::_Param *);
    using ReleaseFn = void (*)(GameCreator **);
    HMODULE m_module = nullptr;
    CreateFn m_create = nullptr;
    ReleaseFn m_release = nullptr;
};

class ChatPanel : public CWnd {
public:
    // The account logs in (password "123456") to the game server at `server`.
    ChatPanel(const GomokuModule &module, const char *account, const sockaddr_in &server);
    ~ChatPanel() override;

    // The panel as a child of `parent` at `place`: the user list on top,
    // the hall chat under it and the table chat at the bottom; then the
    // module's client is made for the panel and logs in.
    bool Make(CWnd *parent, const CRect &place);
    // The client's login came (and filled the list) and both chat pages have loaded.
    bool Ready();
    // What Ready waits for, in words (for a test's failure message).
    std::string State();
    // Ends the visit: the client released, the windows and the creator freed.
    void Leave();

    Wirefold2::GameServerClient &Client() { return *m_pCreator->m_pClient; }
    CUserList &List() { return *m_list; }
    CWndChat3 &HallChat() { return *m_hallChat; }
    CWndChat3 &TableChat() { return *m_tableChat; }
    // My user id and my nickname, as the game server has them (GBK).
    DWORD MyId();
    std::string MyNick();

    // Types the text into the chat's input and presses its send button,
    // once the chat's flood pause is over.
    void Say(CWndChat3 &chat, const char *gbk);
    // The chat page's lines (its HTML, GBK) once everything queued has run.
    static std::string Lines(CWndChat3 &chat);
    // Pumps and reads the page until its lines hold `part` (bounded);
    // the lines read last.
    static std::string WaitForLine(CWndChat3 &chat, const std::string &part);
    // The row ids of the list, top to bottom.
    std::vector<DWORD> RowIds();
    // A right press on the user's row of the list; false when he has none.
    bool RightPressRow(DWORD userId);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnClientMsg(WPARAM code, LPARAM value);
    // The list's update-or-add of a record the client holds, under its lock.
    void ChgRow(const void *record);
    void ChgMyRow();
    void FillList();

    const GomokuModule &m_module;
    std::string m_account;
    sockaddr_in m_server;
    GameCreator::_Param m_param{};
    GameCreator *m_pCreator = nullptr;
    std::unique_ptr<CUserList> m_list;
    std::unique_ptr<CWndChat3> m_hallChat;
    std::unique_ptr<CWndChat3> m_tableChat;
    bool m_loggedIn = false;
};

}  // namespace e2e
