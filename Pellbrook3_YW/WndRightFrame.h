// CWndRightFrame: the right-hand column of a game-server hall: the server's
// user list on top and the hall chat below, on the skin's background. The
// hall makes it as its child "rightFrame" and drives it: it fills the list
// after the login, writes its system lines into the chat, sends the chat on
// Enter and asks for the per-branch user count.
//
// The frame and its two children draw on the main hall window's graph.
#pragma once

#include <string>
#include <vector>

#include "Ostrel/CZWnd.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZWndBack.h"
#include "RightFrameChildren.h"
#include "UserList.h"
#include "WndChat3.h"
#include "mfc/CString.h"

class GameCreator;
namespace Wirefold2 {
class GameServerClient;
}

class CWndRightFrame : public CZWnd {
    DECLARE_DYNAMIC(CWndRightFrame)

public:
    enum { IDC_USERLIST = 11, IDC_CHAT = 12 };
    // Rows of the list and the chat at creation: the list starts this far
    // down and the chat this far below the middle.
    enum { LIST_CREATE_TOP = 82, CHAT_CREATE_GAP = 41, EDGE = 4 };
    // A user with this bit in his rights word is neither listed nor counted.
    static constexpr DWORD kRightHidden = RightFrameChildren::kRightHidden;
    // Branch numbers counted by CalUserNums (0 to kBranches - 1).
    static constexpr int kBranches = 300;

    explicit CWndRightFrame(GameCreator *creator);
    ~CWndRightFrame() override;
    CWndRightFrame(const CWndRightFrame &) = delete;
    CWndRightFrame &operator=(const CWndRightFrame &) = delete;

    // Empties the list and fills it from the client under its user-list
    // lock: my record first (also the list's own record), then every other
    // user that is not hidden.
    void FillUserList();
    // "【系统】 " and the text in the colour, spoken by "系统" and not
    // word-filtered.
    void AddSystemLine(const char *text, BYTE r, BYTE g, BYTE b);
    // Sends the chat input.
    void Send();
    // The hall's updates of one row, each reading the client's record under
    // its user-list lock. A hidden user gets no row (my own always does);
    // `comeIn`: a user who came onto the server, else a changed record.
    void UpdateUser(const Wirefold2::GS_UserData *user, bool comeIn);
    void UpdateMyRow();
    void RemoveUser(DWORD userId);
    // The list takes my record (its first row, its friends and blacklist).
    void RememberMe();
    void SortUsers();
    // The user list's part of the frame, in the frame's parent.
    void GetUserListRect(RECT &rect);
    // Repaints the list and builds the background again from the skin table.
    void ChangeFace();
    // The users who are not hidden, per branch, under the client's lock,
    // written as system lines after a date line.
    void CalUserNums();
    // The lines CalUserNums writes: the date line in red, then one blue line
    // per branch with users, in ascending order.
    struct CountLine {
        std::string text;
        BYTE r, g, b;
    };
    static std::vector<CountLine> CountLines(Wirefold2::GameServerClient *client, int year, int month, int day);
    // Column 1 of the skin table's row `key`, lower-cased; empty without it.
    CString GetSkinValue(const char *key) const;

    void Draw(RECT *rect) override;

    CUserList &GetUserList() { return m_wndUserList; }
    CWndChat3 &GetChat() { return m_wndChat; }
    ZWndBack_Ex *GetBack() const { return m_pBack; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    Wirefold2::GameServerClient *Client() const;
    // The background from "txt_rightback" at w x h; none (and one log line)
    // without the row, with a name outside the program folder, or without
    // its file.
    void MakeBack(int w, int h);

    GameCreator *m_pCreator;
    CUserList m_wndUserList;
    CWndChat3 m_wndChat;
    ZWndBack_Ex *m_pBack = nullptr;
    ZExcelTable m_skinTable;
};
