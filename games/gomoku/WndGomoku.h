// The play window of five in a row. Every player's and watcher's window
// keeps its own board and takes the others' moves from the game data only
// as the rules allow (GomokuBoard::Apply); each seated player's window
// reports the end it sees, so the server counts a result only when both
// agree. Seat 1 hands the board to a watcher who comes to the table.
#pragma once

#include "Board.h"
#include "BoardGeometry.h"
#include "WndGame.h"

class CWndGomoku : public CWndGame {
    DECLARE_DYNAMIC(CWndGomoku)

public:
    CWndGomoku(GameCreator *creator, ZGraph *graph);
    ~CWndGomoku() override;

    long OnClientMsg(WPARAM code, LPARAM data) override;
    void Draw(RECT *rect) override;

    const GomokuBoard &GetBoard() const { return m_board; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // My seat (1, 2) while I play at a table; 0 while watching or away.
    int MySeat();
    bool IAmWatcher();
    bool IAmReady();
    void TakeGameData();
    // A game that ended on the board: the result to the server.
    void ReportEnd();
    void HandBoardTo(LPARAM comer);
    GomokuGeometry Geometry() const;

    GomokuBoard m_board;
    bool m_bReported = false;  // the end of the last game was sent
};
