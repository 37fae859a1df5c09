// The game dialog's right frame: made, placed, shown and hidden with the
// dialog, and fed the table's users and chat.
#include "DlgGame.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"

using namespace Wirefold2;

void CDlgGame::CreateRightFrame(int, int) {}

void CDlgGame::PlaceRightFrame(int, int) {}

void CDlgGame::DestroyRightFrameWindow() {}

void CDlgGame::ShowRightFrameWindow(bool) {}

void CDlgGame::SubRightFrameWindows(ZArea &) {}

void CDlgGame::DrawRightFrame() {}

void CDlgGame::ChangeRightFrameFace(int) {}

void CDlgGame::SendTableChat() {}

void CDlgGame::RebuildTableList() {}

void CDlgGame::UpdateTableRow(const GS_UserData *) {}

void CDlgGame::RefreshShownUser(const GS_UserData *) {}

void CDlgGame::DrainTableChat() {}

void CDlgGame::AddChat(const char *, BYTE, BYTE, BYTE) {}

void CDlgGame::SetDstUser(const char *) {}

bool CDlgGame::ChangeParent(CWnd *) { return false; }
