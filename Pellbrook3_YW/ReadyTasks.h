// The ready-made tasks of the task queue: a pop-up notice, closing a window
// and destroying a window. Each copies its Param record when constructed.
// Exported for game modules.
#pragma once

#include "Task.h"
#include "mfc/CString.h"
#include "win32/WinTypes.h"

class CWnd;

// Shows the hall's pop-up notice (NtMessage). UI thread only, as the notice.
class MsgBox : public Task {
public:
    struct Param {
        CWnd *m_pParent = nullptr;  // kept for the callers; the notice has no owner
        CString m_strText;
        CString m_strCaption;
        int m_nDisplay = 0;  // seconds shown (0 or less: until closed)
        unsigned char m_cStyle = 0;
        unsigned char m_cFlag = 0;
    };

    explicit MsgBox(const Param &param) : m_param(param) {}
    void operator()() override;
    const Param &GetParam() const { return m_param; }

private:
    Param m_param;
};

// Sends WM_CLOSE to the window; it decides itself what closing means.
class CloseWnd : public Task {
public:
    struct Param {
        HWND m_hWnd = nullptr;
    };

    explicit CloseWnd(const Param &param) : m_param(param) {}
    void operator()() override;
    const Param &GetParam() const { return m_param; }

private:
    Param m_param;
};

// Destroys the window (a stale handle is left alone).
class DestroyWnd : public Task {
public:
    struct Param {
        HWND m_hWnd = nullptr;
    };

    explicit DestroyWnd(const Param &param) : m_param(param) {}
    void operator()() override;
    const Param &GetParam() const { return m_param; }

private:
    Param m_param;
};
