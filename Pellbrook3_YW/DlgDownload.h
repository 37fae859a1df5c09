// The download dialogs of an installer: CDlgDownList lets the player pick
// one of the download servers of ResList.ini ([DlServer] "Count" and
// "item%d" = "name base-url"); CDlgDownload then shows the transfer from the
// chosen address, driving the engine's downloader on the hall's threads.
// Both are plain dialogs, run modally by the main window.
#pragma once

#include "GradientButton.h"
#include "IniHelper.h"
#include "mfc/CString.h"
#include "mfc/Dialog.h"
#include "mfc/ListCtrl.h"
#include "mfc/ProgressCtrl.h"
#include "win32/WinTypes.h"

class CDlgMain;
class ZThreadSystem;
namespace Ostrel3 {
class DownloadFile;
}

// The downloader's notices to the progress dialog (state, value).
#define WM_DOWNLOAD_NOTIFY (WM_USER + 100)

class CDlgDownList : public CDialog {
    DECLARE_DYNAMIC(CDlgDownList)

public:
    enum { IDD = 19244 };
    enum { IDC_SERVER_LIST = 19089 };
    enum { COLUMN_WIDTH = 300 };

    // `suffix` (the file to fetch) is appended to every server's base address.
    CDlgDownList(const char *suffix, CWnd *parent);
    ~CDlgDownList() override;

    // The chosen server's whole address; set when the dialog ended with IDOK.
    const CString &GetUrl() const { return m_strUrl; }
    CListCtrl &GetList() { return m_list; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    afx_msg void OnBnClickedOk();
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl m_list;
    IniHelper m_ini;
    CString m_strSuffix;
    CString m_strUrl;
};

class CDlgDownload : public CDialog {
    DECLARE_DYNAMIC(CDlgDownload)

public:
    enum { IDD = 19012 };
    enum {
        IDC_PICTURE = 19016,
        IDC_PACKAGE = 19083,
        IDC_STATUS = 19084,
        IDC_PROGRESS = 19017,
        IDC_CANCEL_DOWNLOAD = 19018,
    };
    enum { URL_SIZE = 256, FILE_SIZE = 128 };
    // The status text follows the received size in steps of this many bytes.
    enum { STATUS_BLOCK = 10240 };

    // `parent` is the main window. An address over URL_SIZE - 1 bytes or a
    // file over FILE_SIZE - 1 is refused (never cut): the dialog then starts
    // nothing and ends with IDCANCEL.
    CDlgDownload(ZThreadSystem *threads, const char *url, const char *localFile, CString packageName, CWnd *parent);
    ~CDlgDownload() override;

    bool IsRefused() const { return m_bRefused; }
    Ostrel3::DownloadFile *GetDownloadFile() const { return m_pDownloadFile; }
    CProgressCtrl &GetProgress() { return m_progress; }
    CGradientButton &GetCancelButton() { return m_btnCancel; }

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    afx_msg void OnBnClickedCancel();
    afx_msg LRESULT OnDownloadMsg(WPARAM code, LPARAM value);
    DECLARE_MESSAGE_MAP()

private:
    void OnProgress(LPARAM percent);
    void OnFailed();

    Ostrel3::DownloadFile *m_pDownloadFile = nullptr;
    ZThreadSystem *m_pThreads;
    char m_szUrl[URL_SIZE] = {};
    char m_szLocalFile[FILE_SIZE] = {};
    bool m_bRefused = false;
    CDlgMain *m_pDlgMain;
    CString m_strPackage;
    // Received size / STATUS_BLOCK when the status text last changed.
    DWORD m_dwShownBlock = 0;
    CProgressCtrl m_progress;
    CGradientButton m_btnCancel;
};
