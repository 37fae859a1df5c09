// What the tree view tells its parent: WM_NOTIFY with the tree as sender,
// and items described as the notifications carry them.
#include "controls/TreeState.h"

#include "controls/widgets/CtlCommon.h"
#include "win32/WinUser.h"

namespace platform::tv {

LRESULT TreeState::Notify(UINT code, NMHDR &hdr) const
{
    HWND parent = ::GetParent(hwnd);
    if (!parent)
        return 0;
    hdr.hwndFrom = hwnd;
    hdr.idFrom = static_cast<UINT_PTR>(ctl::IdOf(hwnd));
    hdr.code = code;
    return ::SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

void TreeState::Describe(Id id, TVITEM &item)
{
    item = TVITEM{};
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    if (Node *n = Find(id)) {
        item.hItem = HandleOf(id);
        item.state = n->state;
        item.stateMask = 0xFFFFFFFFu;
        item.lParam = n->data;
        item.iImage = n->image;
        item.iSelectedImage = n->selImage;
        item.cChildren = HasChildren(*n) ? 1 : 0;
    }
}

}  // namespace platform::tv
