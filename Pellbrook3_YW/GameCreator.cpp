#include "GameCreator.h"

#include <cstring>
#include <new>
#include <string>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "DlgInfo.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "WndGame.h"
#include "mfc/Afx.h"
#include "win32/Display.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

namespace {

constexpr int kGameWidth = 1024;
constexpr int kGameHeight = 768;

// The value (column 1) of the row `key` (column 0), or null without the row.
const char *RowValue(const ZExcelTable &table, const char *key)
{
    const int row = table.Find_Y(0, key);
    return row < 0 ? nullptr : table.GetData(1, row);
}

// The configuration table of the visit and its "dlgBack" value; false (and a
// log line naming `who`) when the table or the row is missing.
bool OpenGameConfig(const char (&field)[GameCreatorParam::TEXT_SIZE], const char *who, ZExcelTable &table,
                    const char *&dlgBack)
{
    // The block comes from the module: its path need not end within the field.
    const std::string path(field, strnlen(field, sizeof(field)));
    if (path.empty() || table.Open(path.c_str()) != 0) {
        Debug("%s open %s fail!", who, path.c_str());
        return false;
    }
    dlgBack = RowValue(table, "dlgBack");
    if (!dlgBack) {
        Debug("%s %s has no dlgBack", who, path.c_str());
        return false;
    }
    return true;
}

void DestroyIfWindow(CWnd *wnd)
{
    if (wnd && wnd->GetSafeHwnd())
        wnd->DestroyWindow();
}

// Clears the member first, so that what the window's end calls back finds
// no object, then destroys the window and deletes the object.
template <class T>
void DestroyAndDelete(T *&member)
{
    T *object = member;
    member = nullptr;
    DestroyIfWindow(object);
    delete object;
}

}  // namespace

GameCreator::GameCreator(_Param &param)
    : m_pClient(nullptr),
      m_pWndHall(nullptr),
      m_pDlgGame(nullptr),
      m_pWndGame(nullptr),
      m_nWndGameLeft(0),
      m_nWndGameTop(26),
      m_nWndGameRight(287),
      m_nWndGameBottom(12),
      m_nWndGameRightEx(8),
      m_bNoHall(0),
      m_nVideoMode(0),
      m_nOldWidth(0),
      m_nOldHeight(0),
      m_bVideoChanged(0)
{
    std::memcpy(&m_param, &param, sizeof(m_param));
}

GameCreator::~GameCreator() { Release(); }

Wirefold2::GameServerClient *GameCreator::CreateClient(HWND, UINT, Wirefold2::BaseUserData &) { return nullptr; }

void GameCreator::ReleaseGameServerClient() {}

CWndGame *GameCreator::CreateGameWnd(ZGraph *graph)
{
    m_pWndGame = new (std::nothrow) CWndGame(this, graph);
    return m_pWndGame;
}

void GameCreator::ReleaseGameWnd()
{
    if (m_pWndGame && m_pDlgGame && m_pWndGame->IsLoad())
        m_pWndGame->ReleaseRes();
}

void GameCreator::ShowInfo(const char *text)
{
    if (!m_param.pDlgInfo)
        return;
    if (text)
        m_param.pDlgInfo->Show(nullptr, text);
    else
        m_param.pDlgInfo->Hide();
}

CDlgGame *GameCreator::CreateGameDlg()
{
    ZExcelTable config;
    const char *dlgBack = nullptr;
    if (!OpenGameConfig(m_param.config, "GameCreator::CreateGameDlg()", config, dlgBack))
        return nullptr;
    if (config.Find_Y(0, "importgame") < 0) {
        m_pDlgGame = new (std::nothrow) CDlgGame(this, dlgBack);
    } else {
        // The module that made this creator is loaded already: its handle,
        // without a reference of our own that nothing would ever give back.
        const char *main = RowValue(config, "main");
        HMODULE module = main && *main ? ::GetModuleHandle(main) : nullptr;
        if (!module) {
            Debug("GameCreator::CreateGameDlg() %s is not loaded", main ? main : "(no main)");
            AfxMessageBox("load qmt.dll fail!");
        } else {
            auto create = reinterpret_cast<CreateGameDlgFn>(::GetProcAddress(module, MAKEINTRESOURCE(4)));
            if (!create)
                return nullptr;
            m_pDlgGame = create(this, dlgBack);
        }
    }
    if (!m_pDlgGame)
        Debug("GameCreator::CreateGameDlg() no game dialog (%s:%d)", __FILE__, __LINE__);
    return m_pDlgGame;
}

CDlgGame *GameCreator::CreateGameDlg_Modal()
{
    ZExcelTable config;
    const char *dlgBack = nullptr;
    if (!OpenGameConfig(m_param.config, "GameCreator::CreateGameDlg_Modal()", config, dlgBack))
        return nullptr;
    m_pDlgGame = new (std::nothrow) CDlgGame(this, dlgBack, nullptr);
    if (!m_pDlgGame)
        Debug("GameCreator::CreateGameDlg_Modal() no game dialog (%s:%d)", __FILE__, __LINE__);
    return m_pDlgGame;
}

void GameCreator::ReleaseGameDlg() { DestroyAndDelete(m_pDlgGame); }

void GameCreator::ReleaseWndHall() { DestroyAndDelete(m_pWndHall); }

long GameCreator::ChgVideoMode()
{
    if (m_nVideoMode == 0)
        return VIDEO_MODE_OK;
    // Changed by an earlier call and not given back yet: the size to return
    // to stays the one remembered then.
    if (m_bVideoChanged)
        return VIDEO_MODE_OK;
    RECT desktop{0, 0, 0, 0};
    ::GetClientRect(::GetDesktopWindow(), &desktop);
    m_nOldWidth = desktop.right - desktop.left;
    m_nOldHeight = desktop.bottom - desktop.top;
    if (m_nVideoMode != 1) {
        Debug("GameCreator::ChgVideoMode() unknown video mode %ld (%s:%d)", m_nVideoMode, __FILE__, __LINE__);
        return VIDEO_MODE_OK;
    }
    if (m_nOldWidth == kGameWidth && m_nOldHeight == kGameHeight)
        return VIDEO_MODE_OK;
    if (::MessageBox(nullptr, "本游戏要求在 1024 X 768 模式下运行，点击确定就会改变您的显示分辨率！", "提示",
                     MB_OKCANCEL | MB_SYSTEMMODAL) == IDCANCEL)
        return E_FAIL;
    // For as long as the game runs: the stored default is never touched, so
    // whatever ends the program, the desktop comes back at its own size.
    DEVMODE mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = kGameWidth;
    mode.dmPelsHeight = kGameHeight;
    const LONG result = ::ChangeDisplaySettings(&mode, CDS_FULLSCREEN);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        Debug("GameCreator::ChgVideoMode() the display refused %d x %d (%d), the game runs at %ld x %ld", kGameWidth,
              kGameHeight, static_cast<int>(result), m_nOldWidth, m_nOldHeight);
        return VIDEO_MODE_NOT_CHANGED;
    }
    m_bVideoChanged = 1;
    return VIDEO_MODE_OK;
}

void GameCreator::RestoreVideoMode()
{
    if (!m_bVideoChanged)
        return;
    // The empty call ends the temporary mode: back to the stored one, the
    // size remembered in m_nOldWidth x m_nOldHeight.
    const LONG result = ::ChangeDisplaySettings(nullptr, 0);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        Debug("GameCreator::RestoreVideoMode() the display keeps %d x %d (%d)", kGameWidth, kGameHeight,
              static_cast<int>(result));
        return;
    }
    m_bVideoChanged = 0;
}

void GameCreator::Release()
{
    DestroyIfWindow(m_pWndGame);
    DestroyIfWindow(m_pDlgGame);
    DestroyIfWindow(m_pWndHall);
    ReleaseGameWnd();
    ReleaseGameDlg();
    ReleaseGameServerClient();
    ReleaseWndHall();
}
