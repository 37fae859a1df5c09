/*
 * Drives a running hall's main window by sending it the messages a double click would bring, and
 * answers whether a hall is logged in or the module loaded. Two functions add closing steps to a
 * HallSession, where a double click on tab 0 is followed by a wait until the game and its library
 * are gone. CutConnectionsTo works apart from the windows, on the process's own sockets.
 */
#include "HallGames.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>

#include "CWndGameHall.h"
#include "HallSession.h"
#include "Linkhaven25/GameServerClient.h"
#include "Linkhaven25/MainServerClient.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

namespace e2e {
namespace {

// A line through the tabs of the bottom strip, above the window's lower edge.
constexpr int kTabLineAboveBottom = 20;

}  // namespace

bool DoubleClickServer(CDlgMain &dlg, WORD nodeId)
{
    Wirefold2::MainServerClient *client = dlg.GetMSClient();
    if (!client)
        return false;
    Wirefold2::ServerDataList *list = client->GetList();
    // The node pointer is used only under the list's lock; what leaves it is the tree item's
    // handle.
    list->Lock();
    const Wirefold2::ServerData *node = list->GetNode(nodeId);
    HTREEITEM item = node ? dlg.FindGameTreeItem(TVI_ROOT, node) : nullptr;
    list->Unlock();
    if (!item)
        return false;
    // The notification's header names no item, so the selection is made first to mark the server.
    dlg.GetGameTree().SelectItem(item);
    NMHDR header{dlg.GetGameTree().GetSafeHwnd(), CDlgMain::IDC_TREE_GAME, NM_DBLCLK};
    dlg.SendMessage(WM_NOTIFY, CDlgMain::IDC_TREE_GAME, reinterpret_cast<LPARAM>(&header));
    return true;
}

bool DoubleClickTab(CDlgMain &dlg, int tab)
{
    // The middle of the tab along the strip's line, as the strip itself
    // tells where its tabs are.
    const CSize size = dlg.GetClientSize();
    const int y = size.cy - kTabLineAboveBottom;
    int first = -1, last = -1;
    // Each x of the strip is tried. A tab that answers from 100 to 179 is clicked at 139; one that
    // never answers leaves first at -1.
    for (int x = 0; x < size.cx; ++x)
        if (dlg.HallTabAt(CPoint(x, y)) == tab) {
            if (first < 0)
                first = x;
            last = x;
        }
    if (first < 0)
        return false;
    const int x = (first + last) / 2;
    dlg.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    return true;
}

CWndGameHall *HallWithId(CDlgMain &dlg, UINT id)
{
    // The cast gives null both for an id without a window and for a child of another class.
    return dynamic_cast<CWndGameHall *>(dlg.GetDlgItem(static_cast<int>(id)));
}

bool HallLoggedIn(CDlgMain &dlg, UINT id)
{
    CWndGameHall *hall = HallWithId(dlg, id);
    const Wirefold2::GameServerClient *client = hall ? hall->GetClient() : nullptr;
    return hall && hall->IsLoginOK() && client && client->IsLoginOK();
}

bool GomokuLoaded() { return ::GetModuleHandle("gomoku\\gomoku.dll") != nullptr; }

void ThenCloseOnceTheGameIsFreed(HallSession &hall)
{
    // Both are asked because a running count of zero does not by itself show that the library was
    // unloaded.
    hall.When(
        "the game freed", [](CDlgMain &dlg) { return dlg.GetRunningCount() == 0 && !GomokuLoaded(); },
        HallSession::Close);
}

void ThenCloseTheGameAfterItsDialog(HallSession &hall)
{
    // The click's result is dropped: without a tab the next step just stays unmet until the
    // session's time bound.
    hall.When(
        "the game dialog closed", [](CDlgMain &dlg) { return !dlg.IsGameDialogOpen(); },
        [](CDlgMain &dlg) { DoubleClickTab(dlg, 0); });
    ThenCloseOnceTheGameIsFreed(hall);
}

int CutConnectionsTo(int port)
{
    int cut = 0;
    std::error_code ec;
    // The entry names are descriptor numbers. If the directory cannot be opened, the walk is empty
    // and the result is 0.
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        // Files, pipes and unconnected sockets fail getpeername and are passed over.
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0 || peer.sin_family != AF_INET)
            continue;
        // The far end's port is compared, so a connection accepted by a server in this process,
        // whose peer is the client's own port, does not match. Shutdown leaves the descriptor open
        // for its owner to close.
        if (ntohs(peer.sin_port) == port && ntohl(peer.sin_addr.s_addr) == INADDR_LOOPBACK &&
            ::shutdown(fd, SHUT_RDWR) == 0)
            ++cut;
    }
    return cut;
}

}  // namespace e2e
