/*
 * Creates, fills and destroys the user list and the chat that a right frame holds. The frame owns
 * both objects and passes them in, so no state is kept here. Window handles tell whether a child
 * exists.
 */
#include "RightFrameChildren.h"

#include "Linkhaven25/GameServerClient.h"

namespace RightFrameChildren {

namespace {

constexpr COLORREF kListBack = RGB(107, 142, 198);

}  // namespace

bool IsHidden(const Wirefold2::GS_UserData &user) { return (user.dwRights & kRightHidden) != 0; }

bool CreateUserList(CUserList &list, CWnd &frame, const RECT &rect, UINT id)
{
    if (!list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, rect, &frame, id))
        return false;
    // The first colour fills the empty area, the second lies behind the item text; both must match
    // or the rows show as stripes.
    list.SetBkColor(kListBack);
    list.SetTextBkColor(kListBack);
    return true;
}

void FillUserList(CUserList &list, Wirefold2::GameServerClient *client,
                  const std::function<bool(const Wirefold2::GS_UserData &user)> &keep)
{
    if (!list.GetSafeHwnd())
        return;
    if (!client) {
        list.DeleteAllItems();
        return;
    }
    list.FillMeFirst(*client, keep);
}

bool CreateChat(CWndChat3 &chat, CZWnd &frame, const RECT &rect, int engineHeight, UINT id)
{
    chat.SetGraph(frame.GetGraph());
    chat.PlaceButtonsOnEngineRect();
    const RECT &engine = frame.GetEngineRect();
    // Only the vertical offset is added: with the frame's engine top at 100 and rect.top at 50 the
    // chat starts at 150, while its left edge stays the frame's.
    chat.SetEngineRect(engine.left, engine.top + rect.top, rect.right - rect.left, engineHeight);
    return chat.Create(nullptr, "Hall Chat", WS_CHILD | WS_VISIBLE, rect, &frame, id) != FALSE;
}

void Destroy(CUserList &list, CWndChat3 &chat)
{
    // The handle tests let this run after a failed creation, or twice.
    if (list.GetSafeHwnd()) {
        list.DeleteAllItems();
        list.DestroyWindow();
    }
    if (chat.GetSafeHwnd())
        chat.DestroyWindow();
}

}  // namespace RightFrameChildren
