// The main window's skins: the skin menu under the skin button, the choice
// of a skin, and the change itself (frame, pictures, buttons and every
// running hall made again in the new skin).
#include "DlgMain.h"

#include <algorithm>
#include <iterator>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "win32/Menu.h"
#include "win32/WinUser.h"

namespace {
// Skin n of the skin menu has the command IDM_FACE + n.
constexpr int kFirstSkin = 1, kLastSkin = 9;
constexpr char kStillPlaying[] = "你还在游戏中,请先退出游戏,再进行操作!";
}  // namespace

void CDlgMain::InitMenu(CMenu *menu)
{
    if (!menu)
        return;
    menu->DestroyMenu();
    std::fill(std::begin(m_faceTable), std::end(m_faceTable), BYTE{0});
    if (!menu->LoadMenu(IDM_FACE)) {
        Debug("CDlgMain::InitMenu() 菜单 %d 不存在", IDM_FACE);
        return;
    }
    CMenu *skins = menu->GetSubMenu(0);
    if (!skins)
        return;
    // Position 0 is the skin every installation has; the others follow in
    // number order where their settings file exists.
    UINT position = 0;
    m_faceTable[position++] = kFirstSkin;
    for (int skin = kFirstSkin + 1; skin <= kLastSkin; ++skin) {
        if (!HallConfig::IsSkinPresent(skin))
            continue;
        skins->InsertMenu(position, MF_BYPOSITION | MF_STRING, IDM_FACE + skin, HallConfig::GetSkinName(skin));
        m_faceTable[position++] = static_cast<BYTE>(skin);
    }
    if (m_pHallConfig)
        skins->CheckMenuItem(IDM_FACE + m_pHallConfig->DefaultFace, MF_BYCOMMAND | MF_CHECKED);
}

void CDlgMain::ShowSkinMenu()
{
    CMenu *skins = m_menuFace.GetSubMenu(0);
    if (!skins || !GetSafeHwnd())
        return;
    // Under the skin button: its lower left corner, in screen coordinates.
    const RECT button = m_btnFace.GetRect();
    POINT at{button.left, button.bottom};
    ::ClientToScreen(m_hWnd, &at);
    skins->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, this);
}

void CDlgMain::OnFaceMenu(UINT commandId)
{
    for (int i = 0; i < m_nRunning; ++i) {
        const GameCreator *creator = m_slots[i].creator;
        CWnd *game = creator ? creator->m_pDlgGame : nullptr;
        if (!game || !game->GetSafeHwnd())
            continue;
        // A minimised game dialog (it has no width then) comes back first.
        RECT rect{};
        game->GetWindowRect(&rect);
        if (rect.right - rect.left == 0 || game->IsIconic())
            game->ShowWindow(SW_RESTORE);
        ::MessageBox(GetSafeHwnd(), kStillPlaying, nullptr, MB_OK);
        return;
    }
    if (!m_pHallConfig)
        return;
    // The command names the skin; only one the menu offers is taken.
    const int skin = static_cast<int>(commandId) - IDM_FACE;
    if (std::find(std::begin(m_faceTable), std::end(m_faceTable), skin) == std::end(m_faceTable) || skin < kFirstSkin ||
        skin > kLastSkin)
        return;
    const int current = m_pHallConfig->DefaultFace;
    if (skin == current)
        return;
    m_pHallConfig->SaveDefaultFace(skin);
    if (CMenu *skins = m_menuFace.GetSubMenu(0)) {
        skins->CheckMenuItem(IDM_FACE + current, MF_BYCOMMAND | MF_UNCHECKED);
        skins->CheckMenuItem(IDM_FACE + skin, MF_BYCOMMAND | MF_CHECKED);
    }
    ChangeFace(skin);
}

void CDlgMain::ChangeFace(int skin)
{
    if (!m_pHallConfig)
        return;
    // Nothing is drawn while the pictures are exchanged.
    m_bReady = false;
    m_pHallConfig->DefaultFace = skin;

    delete m_pSkinTable;
    m_pSkinTable = new ZExcelTable;
    const CString table = m_pHallConfig->GetSkinTablePath();
    if (m_pSkinTable->Open(table) != 0)
        Debug("CDlgMain::ChangeFace() 文件：%s,不存在", static_cast<const char *>(table));

    const CSize client = GetClientSize();
    const int w = client.cx, h = client.cy;
    if (m_pDlgBack) {
        m_pDlgBack->Release();
        delete m_pDlgBack;
        m_pDlgBack = nullptr;
    }
    SetDlgBack(GetNameFromConfig("txt_dlgback"), WM_BTN_NOTIFY);
    if (m_pDlgBack && GetGraph())
        m_pDlgBack->Init(GetGraph(), CDlgBase::GetzWnd(), m_hWnd, w, h);

    for (int i = 0; i < m_nRunning; ++i) {
        GameCreator *creator = m_slots[i].creator;
        if (CWndGameHall *hall = creator ? creator->m_pWndHall : nullptr)
            hall->ChangeFace();
    }

    ReleaseSprite();
    ReleaseBtn();
    LoadSprite();
    LoadBtn();

    m_bReady = true;
    RunGameModule(m_nActiveSlot);
    // Everything again, in the new skin.
    Relayout(w, h);
    Draw(nullptr);
}
