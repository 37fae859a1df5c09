// The play window of five in a row. Every player's and watcher's window
// keeps its own board and takes the others' moves from the game data only
// as the rules allow (GomokuBoard::Apply); each seated player's window
// reports the end it sees, so the server counts a result only when both
// agree. Seat 1 hands the board to a watcher who comes to the table.
//
// Above the board: the status line and the ready button; below it: the two
// seats, each with the player's head picture, face, nickname (kept after
// the player left) and, for the seat to move, the time its move has taken.
#pragma once

#include <atomic>

#include "Board.h"
#include "BoardGeometry.h"
#include "Ostrel/ZWndButton.h"
#include "WndGame.h"

class CWndGomoku : public CWndGame {
    DECLARE_DYNAMIC(CWndGomoku)

public:
    enum { IDC_BTN_READY = 1 };
    // The ready button's click; the move clock's tick.
    enum { WM_GOMOKU_BTN = WM_USER + 301, WM_GOMOKU_CLOCK = WM_USER + 302 };
    // The ready button: 64 x 20, its right edge READY_RIGHT from the
    // window's, in the status line.
    enum { READY_W = 64, READY_H = 20, READY_RIGHT = 6, READY_TOP = 2 };
    // The move clock's period.
    enum { CLOCK_MS = 1000 };

    CWndGomoku(GameCreator *creator, ZGraph *graph);
    ~CWndGomoku() override;

    long OnClientMsg(WPARAM code, LPARAM data) override;
    void Draw(RECT *rect) override;
    // Closing the game dialog while this board still runs a game would give
    // it up: refused until the game is over.
    bool CanClose() override;
    // Asks whether the last stone is marked.
    void ConfigGame() override;

    const GomokuBoard &GetBoard() const { return m_board; }
    bool IsLastMarked() const { return m_bMarkLast; }
    // Whole seconds the move in turn has taken (0 while no game runs).
    int GetMoveSeconds() const { return m_nMoveSeconds.load(); }
    // The ready button is shown: I sit at the table, no game runs and I am
    // not ready yet.
    bool IsReadyShown() const { return m_btnReady.IsLoaded() && m_btnReady.IsShow(); }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnGomokuBtn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGomokuClock(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // My seat (1, 2) while I play at a table; 0 while watching or away.
    int MySeat();
    bool IAmWatcher();
    bool IAmReady();
    bool IsSeatReady(int seat);
    void TakeGameData();
    // A game that ended on the board: the result to the server.
    void ReportEnd();
    void HandBoardTo(LPARAM comer);
    GomokuGeometry Geometry() const;
    // The ready button's top-left on the back screen.
    POINT ReadyPlace() const;
    void SendReady();
    // The move clock: started with a game, back to 0 on every stone,
    // stopped when the board runs no game.
    void StartClock();
    void StopClock();
    void OnClock();
    void UpdateReadyButton();
    void DrawSeat(ZSprite *back, int seat, int left, int top, int width);

    GomokuBoard m_board;
    bool m_bReported = false;  // the end of the last game was sent
    bool m_bMarkLast = true;
    std::atomic<int> m_nMoveSeconds{0};
    ZWndButton m_btnReady;
};
