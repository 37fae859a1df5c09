// PrivateChatMgr: the private-chat windows of the whole hall library, in the
// order they were made. The main hall window owns it and lends it to every
// game module through the parameter block; each hall drains its client's
// private messages into it on its timer. Windows are made on demand, reused
// once free, and deleted only by DestroyAll. All on the UI thread.
#pragma once

#include <vector>

#include "win32/WinTypes.h"

class CDlgPrivateChatEx;
class GameCreator;
namespace Wirefold2 {
struct GS_UserData;
struct _GS_Private_Chat;
}  // namespace Wirefold2

class PrivateChatMgr {
public:
    // At most this many windows exist; a sender beyond them is not heard.
    enum { MAX_WINDOWS = 16 };

    PrivateChatMgr();
    ~PrivateChatMgr();
    PrivateChatMgr(const PrivateChatMgr &) = delete;
    PrivateChatMgr &operator=(const PrivateChatMgr &) = delete;

    // A conversation with `user` in `hall`; with myself only a box that says no.
    void Open(GameCreator *hall, const Wirefold2::GS_UserData &user);
    // The window of the conversation with `user` in `hall`: the one open for
    // it, else the first free one, else a new one; null when MAX_WINDOWS are
    // all in use.
    CDlgPrivateChatEx *FindOrCreate(GameCreator *hall, const Wirefold2::GS_UserData &user);
    // Drains the hall client's private messages (Deliver for each).
    void Receive(GameCreator *hall);
    // One received message: shown in its conversation, or dropped when the
    // client does not know the sender, the sender is in my blacklist or I sit
    // at a table. True when shown.
    bool Deliver(GameCreator *hall, const Wirefold2::_GS_Private_Chat &record);
    // Frees the windows of `hall` (its window goes).
    void CloseFor(GameCreator *hall);
    // Frees every window, then destroys and deletes them all.
    void DestroyAll();

    int GetCount() const { return static_cast<int>(m_windows.size()); }
    CDlgPrivateChatEx *GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_windows[static_cast<size_t>(index)] : nullptr;
    }

private:
    std::vector<CDlgPrivateChatEx *> m_windows;
};
