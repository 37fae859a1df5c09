// The host's calls: the one main hall window and the server-list resolvers.
#include <new>

#include "DlgMain.h"
#include "HallConfig.h"
#include "mfc/Afx.h"

namespace {
// The main hall window: made by CreateDlgMain, deleted by ReleaseDlgMain,
// null before and after.
CDlgMain *m_pDlgHall = nullptr;
}  // namespace

extern "C" CDlgMain *CreateDlgMain(CStringArray *args)
{
    // A second call replaces the pointer; the earlier window is the host's.
    m_pDlgHall = new (std::nothrow) CDlgMain(nullptr);
    ASSERT(m_pDlgHall != NULL);
    if (m_pDlgHall)
        m_pDlgHall->SetCommamdLineArray(args);
    return m_pDlgHall;
}

extern "C" void ReleaseDlgMain()
{
    if (!m_pDlgHall)
        return;
    CDlgMain *dlg = m_pDlgHall;
    m_pDlgHall = nullptr;
    delete dlg;
}

extern "C" long LoadServerList(DWORD &ip, WORD &port, int i, DWORD &ip2)
{
    if (!g_pHallConfig)
        return E_FAIL;
    return g_pHallConfig->LoadServerList(ip, port, i, ip2);
}

long LoadServerList(CComboBox &box)
{
    if (!g_pHallConfig)
        return E_FAIL;
    return g_pHallConfig->LoadServerList(box);
}

extern "C" long LoadServerListBox(CComboBox &box) { return LoadServerList(box); }
