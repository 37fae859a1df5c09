// CWndHallView: the table grid of a classic hall window, a scrolling child
// window that draws every table of the game server in rows of cells: the
// table picture and its number, the players' faces, nicknames and ready
// marks on their seats, a lock over locked tables, the chair of 4-seat
// tables and the zooming square around a seat a table search found.
//
// The game's configuration table names the pictures, the seats per table
// ("max_users", at most 8) and the layout file ("table_data"), whose rows
// seat_%d, name_%d and start_%d place each seat within a cell. Table and
// seat state is read from the game-server client at every repaint (under
// its table lock); the grid keeps none of it except the face row it picked
// for each user id.
//
// Its code is split by concern:
//   CWndHallView.cpp        object, window, configuration, layout file, timer
//   CWndHallViewScroll.cpp  geometry, table count, scroll bar and wheel
//   CWndHallViewDraw.cpp    the repaint
//   CWndHallViewSeat.cpp    hover boxes, sitting down, entering a table, the search
//   CWndHallViewMouse.cpp   the pointer, the user tip and the clicks
//   CWndHallViewMenu.cpp    the right-click menus and their commands
#pragma once

#include <unordered_map>

#include "Ostrel/CZWnd.h"
#include "UserLevel.h"
#include "mfc/CString.h"
#include "mfc/Menu.h"

class CUserTips;
class CWndGameHall;
class GameCreator;
class ZExcelTable;
class ZFont;
class ZSprite;
namespace Wirefold2 {
class GameServerClient;
struct GS_UserData;
}  // namespace Wirefold2

#ifndef WM_GOTO_SEAT
#define WM_GOTO_SEAT 0x1979  // the user list's seat choice (table, seat)
#endif

class CWndHallView : public CZSplitterWnd {
    DECLARE_DYNAMIC(CWndHallView)

public:
    enum { MAX_SEATS = 8 };
    // Timer 1: the search highlight counts down and the mouse is sampled.
    enum { TIMER_VIEW = 1, TIMER_VIEW_MS = 70 };
    // Scroll steps in pixels: a scroll-bar line and a wheel notch.
    enum { LINE_STEP = 50, WHEEL_STEP = 80, SCROLL_SLACK = 100 };
    // Face sheet cells and rows (GetSpr_Cut's sheet).
    enum { FACE_CELL_W = 78, FACE_CELL_H = 142, FACE_ROWS = 12 };
    // The right-click menus (sub-menus of the context menu) and their commands.
    enum { GM_SUBMENU = 1, PLAYER_SUBMENU = 8 };
    enum {
        ID_COPY_NAME = 32801,
        ID_WATCH = 32803,
        ID_PRIVATE_CHAT = 32806,
        ID_INVITE = 32822,
        ID_ADD_FRIEND = 32823,
        ID_KICK = 32864,
        ID_CUT = 32865,
        ID_MUTE = 32867,
        ID_END_GAME = 32868,
    };
    // Ticks of the search highlight of ShowFind.
    enum { FIND_TICKS = 8 };

    explicit CWndHallView(GameCreator *creator);
    ~CWndHallView() override;
    CWndHallView(const CWndHallView &) = delete;
    CWndHallView &operator=(const CWndHallView &) = delete;

    // Tables of the server: rows and scroll range for the client size, the
    // scroll position back to 0 and the entering mark cleared.
    void SetTableCount(int tables);
    // Scrolls the table's row to the top of the view.
    void ScrollToTable(int table);

    void Draw(RECT *rect) override;

    // The scroll bar's rectangle on the graph while it shows, else empty.
    RECT GetScrollBarRect() const;

    // ---- geometry (from the cell size and the client area) -----------------------
    int GetCellWidth() const;
    int GetCellHeight() const;
    // Columns that fit the client width: at least 1 (also for a client
    // narrower than a cell, or a cell without width).
    int GetColumns() const;
    // Gap on both sides of every cell.
    int GetGap() const;
    int GetRows() const { return m_nRows; }
    int GetTableCount() const { return m_nTables; }
    int GetScrollPosition() const { return m_nScrollPos; }
    int GetScrollMaximum() const { return m_nScrollMax; }

    // ---- what the configuration and the layout gave ------------------------------
    bool IsLayoutLoaded() const { return m_bLayoutOk; }
    int GetMaxUsers() const { return m_nMaxUsers; }
    int GetFaceOverride() const { return m_nFaceOverride; }
    bool IsAMServer() const { return m_bAMServer; }
    const RECT &GetSeatRect(int seat) const;
    const RECT &GetNameRect(int seat) const;
    const RECT &GetStartRect(int seat) const;
    UserLevel &GetLevels() { return m_levels; }
    // The face row last picked for a user (0: none yet).
    int GetFaceRow(DWORD userId) const;
    HMENU GetContextMenu() const { return m_menu.GetSafeHmenu(); }
    // The floating user tip (hidden until the seat choice shows it).
    CUserTips *GetTips() const { return m_pTips; }
    ZFont *GetFont() const { return m_pFont; }

    // ---- state the seat choice drives --------------------------------------------
    bool IsEntering() const { return m_bEntering != 0; }
    void SetEntering(bool on) { m_bEntering = on ? 1 : 0; }
    long GetHoverTable() const { return m_nHoverTable; }
    long GetHoverSeat() const { return m_nHoverSeat; }
    long GetSelectedTable() const { return m_nSelTable; }
    long GetSelectedSeat() const { return m_nSelSeat; }
    HCURSOR GetHoverCursor() const { return m_hHoverCursor; }

    // ---- seat choice (CWndHallViewSeat.cpp) ---------------------------------------
    // What a click on seat `seat` of table `table` does: sit down, watch,
    // change seats, bring my game dialog forward, or a notice saying why not.
    void SitDown(long table, long seat);
    // False when an occupant of the table is in my blacklist and the player
    // cancels the question.
    bool CanEnterTable(long table);
    // The come-in request for the selected pair, once: not while one is
    // outstanding nor while I am at a table.
    void EnterSelectedTable();
    // The search highlight on the seat, its row scrolled into view.
    void ShowFind(long table, long seat);
    // The same, then the seat choice for it (SitDownFound).
    void ShowFindAndSit(long table, long seat);
    void SitDownFound();
    // The messenger's text of a table: "<game>-<server>-第<table>桌".
    static CString RoomLinkText(const char *gameName, const char *serverName, long table);
    // The search highlight around a seat; ticks count down with timer 1.
    void SetHighlight(long table, long seat, long ticks);
    bool IsHighlightOn() const { return m_bHighlight != 0; }
    long GetHighlightTable() const { return m_nHighlightTable; }
    long GetHighlightSeat() const { return m_nHighlightSeat; }
    long GetHighlightTicks() const { return m_nHighlightTicks; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnGotoSeat(WPARAM table, LPARAM seat);
    afx_msg void OnCopyName();
    afx_msg void OnWatch();
    afx_msg void OnPrivateChat();
    afx_msg void OnInvite();
    afx_msg void OnAddFriend();
    afx_msg void OnKick();
    afx_msg void OnCut();
    afx_msg void OnMute();
    afx_msg void OnEndGame();
    DECLARE_MESSAGE_MAP()

private:
    // Set-up steps of OnCreate.
    bool LoadPictures();
    void ReadFaceOverride();
    bool LoadLayout();
    void MakeFont();
    void LoadLevels();
    // The client area's size.
    int ClientWidth() const;
    int ClientHeight() const;
    // Rows, maximum and the bar's range for the table count and the size.
    void UpdateRange();
    // Scroll position within 0 .. maximum, the bar told, then a repaint.
    void SetPosition(int pos);
    void Repaint();

    // Drawing steps (CWndHallViewDraw.cpp). `view` is the grid's engine
    // rectangle on `screen`; x, y a cell's top-left corner there.
    void DrawBack(ZSprite *screen, const RECT &view);
    void DrawCell(ZSprite *screen, const RECT &view, Wirefold2::GameServerClient *client, int table, int x, int y);
    void DrawSeat(ZSprite *screen, const RECT &view, const Wirefold2::GS_UserData &user, int seat, bool playing, int x,
                  int y);
    void DrawFace(ZSprite *screen, const RECT &view, const Wirefold2::GS_UserData &user, int seat, int x, int y);
    void DrawChair(ZSprite *screen, const RECT &view, int x, int y);
    void DrawHighlight(ZSprite *screen, const RECT &view, int x, int y);
    // The hover test of one cell (CWndHallViewSeat.cpp).
    void HoverTest(int table, int x, int y);
    // The client the grid reads (the hall's, else the creator's), or null.
    Wirefold2::GameServerClient *Client() const;
    CWndGameHall *Hall() const;
    bool HallLoggedIn() const;
    // My game dialog's window, or null.
    HWND DlgGameWindow() const;
    // The pointer's seat: the tip and the cursor follow it.
    void FollowPointer();
    void SampleCursor();
    // The occupant of the selected pair, copied under the client's lock;
    // false when the seat is empty (or the pair out of range).
    bool SelectedOccupant(Wirefold2::GS_UserData &user);
    // After a modal box: true while `grid` still owns its window `self` (the
    // box's loop may have released the module). Static: it must not be a
    // member call on a grid that may be gone.
    static bool StillHere(const CWndHallView *grid, HWND self);
    int PickFaceRow(const Wirefold2::GS_UserData &user);

    GameCreator *m_pCreator;
    bool m_bAMServer = false;
    UserLevel m_levels;
    long m_nFaceOverride = 1;
    ZSprite *m_sprBack = nullptr;
    int m_nScrollPos = 0;
    ZSprite *m_sprNormal = nullptr;
    ZSprite *m_sprPlaying = nullptr;
    ZSprite *m_sprLock = nullptr;
    ZSprite *m_sprHand = nullptr;
    ZSprite *m_sprChair4 = nullptr;
    ZSprite *m_sprSeat = nullptr;
    long m_nHoverTable = 0;
    long m_nHoverSeat = 0;
    long m_nSelTable = 0;
    long m_nSelSeat = 0;
    long m_nMaxUsers = 0;
    BYTE m_bEntering = 0;
    long m_nMouseX = 0;
    long m_nMouseY = 0;
    ZExcelTable *m_pConfig = nullptr;
    int m_nScrollMax = 0;
    RECT m_rcSeat[MAX_SEATS]{};
    RECT m_rcName[MAX_SEATS]{};
    RECT m_rcStart[MAX_SEATS]{};
    CMenu m_menu;
    BYTE m_bHighlight = 0;
    long m_nHighlightTable = 0;
    long m_nHighlightSeat = 0;
    long m_nHighlightTicks = 0;
    ZFont *m_pFont = nullptr;
    CUserTips *m_pTips = nullptr;
    HCURSOR m_hHoverCursor = nullptr;
    HCURSOR m_hArrowCursor = nullptr;
    long m_nTipTable = 0;
    long m_nTipSeat = 0;

    bool m_bLayoutOk = false;
    bool m_bInSize = false;
    int m_nTables = 0;
    int m_nRows = 0;
    // The face row picked for each user id; the client's records are
    // never written.
    std::unordered_map<DWORD, int> m_faceRows;
};
