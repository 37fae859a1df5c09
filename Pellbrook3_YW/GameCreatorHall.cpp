// GameCreator::CreateWndHall: the hall window object of the visit.
#include <new>

#include "CWndGameHall.h"
#include "GameCreator.h"

CWndGameHall *GameCreator::CreateWndHall()
{
    m_pWndHall = new (std::nothrow) CWndGameHall(this);
    return m_pWndHall;
}
