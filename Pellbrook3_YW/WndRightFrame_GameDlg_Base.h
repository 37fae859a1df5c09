// CWndRightFrame_GameDlg_Base: the base of a game module's own right frame
// for the game dialog, exported for the modules. It holds the creator and
// draws on the game dialog's graph; every operation is the module's to
// supply, and the library itself calls none of them.
#pragma once

#include "Linkhaven25/GameServerData.h"
#include "Ostrel/CZWnd.h"

class GameCreator;
namespace Wirefold2 {
class GameServerClient;
}

class CWndRightFrame_GameDlg_Base : public CZWnd {
    DECLARE_DYNAMIC(CWndRightFrame_GameDlg_Base)

public:
    explicit CWndRightFrame_GameDlg_Base(GameCreator *creator);
    ~CWndRightFrame_GameDlg_Base() override;

    void Draw(RECT *rect) override = 0;
    // The users of my table, rebuilt from the client.
    virtual void FillUserList() = 0;
    // A user's record changed.
    virtual void RefreshUser(const Wirefold2::GS_UserData *user) = 0;
    // A coloured line in the table chat.
    virtual void AddChatData(const char *text, BYTE r, BYTE g, BYTE b) = 0;
    // The user list's rectangle in the frame's parent.
    virtual void GetUserListRect(RECT &rect) = 0;
    // The pictures of another skin.
    virtual void ChangeFace(int skin) = 0;
    // The chat input addressed to a user.
    virtual void SetDstUser(const char *name) = 0;
    // Sends the chat input (the dialog's Enter).
    virtual void Send() = 0;
    // The keyboard focus leaves the chat's view.
    virtual void DisableWebFocus() = 0;
    // The chat's view and input rectangles in the frame's parent.
    virtual void GetChatWndRect(RECT *rect) = 0;
    virtual void GetChatEdtRect(RECT *rect) = 0;
    // The user panel shows this user.
    virtual void ShowUser(DWORD userId) = 0;
    // Drains the client's table chat into the chat.
    virtual void UpdateChatList() = 0;
    // Gives back the frame's pictures and buttons.
    virtual void Release() = 0;

protected:
    Wirefold2::GameServerClient *GetClient() const;

    GameCreator *m_pCreator;

    DECLARE_MESSAGE_MAP()
};
