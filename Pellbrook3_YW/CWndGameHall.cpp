#include "CWndGameHall.h"

CWndGameHall::CWndGameHall(GameCreator *creator) : m_pCreator(creator) {}

CWndGameHall::~CWndGameHall() = default;
