// CDlgMain: the main hall window of the classic hall, the single object the
// host creates with CreateDlgMain, runs as a dialog and deletes with
// ReleaseDlgMain. Its constructor reads the site configuration
// ("ResList.ini", HallConfig) and keeps it as the library-wide one.
//
// The members below are the ones the host, the game-server halls and the
// game modules call.
#pragma once

#include <map>

#include "CommandLineLogin.h"
#include "DlgInfo.h"
#include "HallConfig.h"
#include "UserDirList.h"
#include "IniHelper.h"
#include "UserData.h"
#include "Ostrel/CZDialog.h"
#include "Ostrel/ZExcelTable.h"
#include "mfc/CStringArray.h"

class OstrelWnd;
class GameCreator;
class HttpKellixRequest;
namespace Wirefold2 {
class MainServerClient;
}

#ifndef WM_GAMEMODULEMSG
#define WM_GAMEMODULEMSG (WM_USER + 13)  // halls to the main window (code, creator)
#endif
#ifndef WM_MAIN_STATE
#define WM_MAIN_STATE (WM_USER + 20)  // the shell's state machine (state, value)
#endif

// The engine dialog the main window is built on. The skinned frame CDlgBase
// takes its place once the frame (DlgBack, title buttons, region) is in.
using CDlgMainBase = CZDialog;

class CDlgMain : public CDlgMainBase {
    DECLARE_DYNAMIC(CDlgMain)

public:
    enum { IDD = 19000 };

    explicit CDlgMain(CDialog *pParent = nullptr);
    ~CDlgMain() override;

    // ---- host --------------------------------------------------------------
    // The host's argument list (2 or more entries switch the automatic login
    // on; fewer change nothing). Not copied: the host keeps it alive.
    void SetCommamdLineArray(CStringArray *args);
    CommandLineLogin &GetCommandLineLogin() { return m_CommandLineLogin; }
    const CommandLineLogin &GetCommandLineLogin() const { return m_CommandLineLogin; }

    // ---- for the halls and the game modules -----------------------------------
    // Shows the shared wait box with the text over the main window; null
    // hides it. Any thread may call it (the box does its work on the UI thread).
    void ShowInfo(const char *text);
    // The shared wait box itself, lent to the game modules.
    CDlgInfo *GetDlgInfo() { return &m_dlgInfo; }
    char GetBossKey() const { return m_cBossKey; }
    void SetBossKey(char key);
    const UserData &GetUserData() const { return m_UserData; }
    UserData GetUserData() { return m_UserData; }
    const SiteData &GetSiteData() const { return m_SiteData; }
    // Null before the first connection attempt and after the client is released.
    Wirefold2::MainServerClient *GetMSClient() { return m_pMSClient; }
    // The messenger-service request object (null until the messenger is set up).
    HttpKellixRequest *GetKellixRequest() { return m_pKellixRequest; }
    bool IsKellixOEMExist() const { return m_bKellixOEMExist; }
    // MD5 of the text as 32 upper-case hexadecimal characters and a zero
    // (`out` holds 33 bytes): the key of every link and command line that
    // carries a password.
    static void Encode(char *out, const char *text);
    OstrelWnd *GetzWnd();
    void PostState(DWORD state, DWORD lParam);
    void PostGameModuleMsg(DWORD code, DWORD lParam);
    void ReleaseGameModule(GameCreator *creator);
    // The game's name for a game id: a single blank for ids from 300 up, an
    // empty text for an id not in the map.
    CString GetGameName(int nameId);
    void DisableWebFocus();
    // False for a text of 201 bytes or more, or without a main-server client.
    bool SendGMData(CString text);
    static void ChangeCursor(HWND hWnd, bool hand);
    void OnFaceMenu();
    void OnTreeDownload();
    void OnTreeShousuo();
    void OnModuleExit();
    // Kept for the halls and modules that call them; they do nothing.
    void DrawBack();
    void OnGMMenuNote();
    void OnGMMenuTalk();

    // ---- life cycle ---------------------------------------------------------------
    BOOL OnInitDialog() override;
    // Starts leaving: shows `text` (when given) captioned "出错提示", sets the
    // exiting flag and posts WM_CLOSE. True in every case.
    bool Exit(const char *text);
    // Tear-down before the dialog ends; the last step deletes the hall
    // configuration and clears the library-wide pointer.
    void Release();
    bool IsExiting() const { return m_bExiting; }
    void Draw(RECT *rect) override;

    // Enter and Escape end the dialog only once it is exiting.
    void OnOK() override;
    void OnCancel() override;

    // The skin table's value for `key` (column 1 of the row whose column 0
    // is the key), lower-cased; empty when the row or the table is missing.
    CString GetNameFromConfig(const char *key) const;

    // ---- remembered account and site -------------------------------------------
    // lastuser.dat: the last account that logged in (types 1 and 2 only).
    bool SaveLastUserInfo(const UserData &user);
    bool LoadLastUserInfo(UserData &user);
    // Forgets the remembered password of an account (an empty user.dat).
    void SavePSW(const char *name);
    // lastsite.dat: the chosen site with its proxy; loading also selects the
    // site's server in the hall configuration.
    bool LoadSiteInfo();
    bool SaveSiteInfo();
    // The account folders of "user\", handed to the login dialog.
    UserDirList &GetUserDirList() { return m_UserDirList; }

protected:
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    HallConfig *m_pHallConfig = nullptr;  // owned until Release
    ZExcelTable *m_pSkinTable = nullptr;   // "hall%d\\config.txt"
    IniHelper m_ini;
    CDlgInfo m_dlgInfo;
    UserData m_UserData;
    SiteData m_SiteData;
    UserDirList m_UserDirList;
    CommandLineLogin m_CommandLineLogin;
    Wirefold2::MainServerClient *m_pMSClient = nullptr;
    HttpKellixRequest *m_pKellixRequest = nullptr;
    std::map<int, CString> m_mapGameName;
    CString m_strHomeUrl;
    char m_cBossKey = 'G';
    bool m_bKellixOEMExist = false;
    bool m_bExiting = false;
};

// The host's entry points, exported under their plain names.
extern "C" CDlgMain *CreateDlgMain(CStringArray *args);
extern "C" void ReleaseDlgMain();
