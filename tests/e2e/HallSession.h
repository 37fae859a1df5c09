// The classic hall run in the test process the way classic-host runs it:
// CreateDlgMain with the host's argument list, the main window as a dialog,
// ReleaseDlgMain once it ended.
//
// The modal dialogs the hall opens on the way (site, login) are answered by
// scripts, in the order they open. While the window runs, a list of steps
// advances on a 10 ms timer: each step waits for its condition and then
// acts once (looks at the trees, grabs the window, starts a second login,
// closes the window). A timer rather than a loop pumping inside the
// window: the hall's dialogs nest inside whatever loop runs when they
// open, and a waiting loop under a dialog would keep it from returning.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DlgMain.h"
#include "mfc/CStringArray.h"

namespace e2e {

class HallSession {
public:
    using Condition = std::function<bool(CDlgMain &)>;
    using Action = std::function<void(CDlgMain &)>;

    // The argument list the host hands over ("--login NAME PASSWORD [SERVER]"
    // becomes NAME, PASSWORD, SERVER); empty: the site and login dialogs.
    explicit HallSession(const std::vector<std::string> &args = {});
    ~HallSession();
    HallSession(const HallSession &) = delete;
    HallSession &operator=(const HallSession &) = delete;

    // Answers the next modal dialog the hall opens (after those before it).
    HallSession &InDialog(std::function<void(HWND dialog)> script);
    // Adds a step: once `until` holds, `then` runs.
    HallSession &When(std::string what, Condition until, Action then = {});

    // Runs the window until it ends; every step must come, and the window
    // must end, within `boundMs` of the start (else the window is closed and
    // Missed() names what did not come). Returns DoModal's result.
    INT_PTR Run(int boundMs);
    const std::string &Missed() const { return m_missed; }
    // The hall's state at the moment something was missed.
    const std::string &State() const { return m_state; }

    // Actions for When.
    static void Close(CDlgMain &dlg);

private:
    struct Step {
        std::string what;
        Condition until;
        Action then;
    };
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Advance();
    std::string Describe();

    CStringArray m_args;
    CDlgMain *m_dlg = nullptr;
    std::vector<std::function<void(HWND)>> m_dialogScripts;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    bool m_busy = false;
    bool m_closing = false;
    DWORD m_deadline = 0;
    std::string m_missed;
    std::string m_state;
};

// Conditions.
// Logged in, the server lists in and the game tree built from them (more
// than the off-line tree of the root and its "单机版").
bool LoggedInWithGameTree(CDlgMain &dlg);
// That, and the server's record of the account, which comes with its own
// notification and may follow the game tree.
bool LoggedInWithItsRecord(CDlgMain &dlg);

// The items of a tree, one per line, indented by two blanks per level (GBK).
std::string TreeOutline(CTreeCtrl &tree);

}  // namespace e2e
