// CWndGameHall: the hall window of one game-server visit, a child of the
// main hall window made by GameCreator::CreateWndHall.
#pragma once

#include "Ostrel/CZWnd.h"

class GameCreator;

class CWndGameHall : public CZWnd {
public:
    explicit CWndGameHall(GameCreator *creator);
    ~CWndGameHall() override;

    GameCreator *GetCreator() const { return m_pCreator; }

private:
    GameCreator *m_pCreator;
};
