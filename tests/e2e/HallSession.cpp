/*
 * Works through a list of waiting steps from a timer while the main window runs its modal loop.
 * When and InDialog only store steps and dialog scripts, so both belong before Run. Run hands the
 * scripts over and starts a 10 ms timer; Tick finds the session through s_current, and Advance
 * runs a step's action once its condition holds. If time runs out or the window ends early,
 * m_missed names the step waited for and m_state describes the window.
 */
#include "HallSession.h"

#include <cstdio>

#include "Linkhaven25/MainServerClient.h"
#include "platform/TestHooks.h"
#include "win32/Time.h"
#include "win32/WinUser.h"

namespace e2e {
namespace {

// The timer callback carries no pointer of ours, so the session is found here. It is set only
// around DoModal, and one session can run at a time.
HallSession *s_current = nullptr;

void Outline(CTreeCtrl &tree, HTREEITEM item, int depth, std::string &out)
{
    // Siblings are walked by the loop and children by recursion, two spaces deeper per level; a
    // null item ends either.
    for (; item; item = tree.GetNextSiblingItem(item)) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        out += tree.GetItemText(item).Str();
        out += '\n';
        Outline(tree, tree.GetChildItem(item), depth + 1, out);
    }
}

}  // namespace

bool LoggedInWithGameTree(CDlgMain &dlg)
{
    return dlg.IsLoggedIn() && dlg.IsListsReady() && dlg.GetGameTree().GetCount() > 2;
}

bool LoggedInWithItsRecord(CDlgMain &dlg)
{
    Wirefold2::MainServerClient *client = dlg.GetMSClient();
    return LoggedInWithGameTree(dlg) && client && client->GetMyBaseDataCopy().szName[0] != '\0';
}

std::string TreeOutline(CTreeCtrl &tree)
{
    std::string out;
    Outline(tree, tree.GetRootItem(), 0, out);
    return out;
}

HallSession::HallSession(const std::vector<std::string> &args)
{
    for (const std::string &a : args)
        m_args.Add(a.c_str());
}

HallSession::~HallSession()
{
    // Run releases the window itself, so this matters only when Run was left early, as by an
    // exception.
    if (m_dlg)
        ReleaseDlgMain();
}

HallSession &HallSession::InDialog(std::function<void(HWND)> script)
{
    m_dialogScripts.push_back(std::move(script));
    return *this;
}

HallSession &HallSession::When(std::string what, Condition until, Action then)
{
    m_steps.push_back(Step{std::move(what), std::move(until), std::move(then)});
    return *this;
}

// Posted, not sent: the action returns to Advance before the window starts to close.
void HallSession::Close(CDlgMain &dlg) { ::PostMessage(dlg.GetSafeHwnd(), WM_CLOSE, 0, 0); }

INT_PTR HallSession::Run(int boundMs)
{
    m_dlg = CreateDlgMain(&m_args);
    if (!m_dlg) {
        m_missed = "CreateDlgMain";
        return -1;
    }
    // The main window is a modal dialog too: no safety bound may end it
    // before the steps' own bound does.
    platform::test::SetModalSafetyBound(boundMs + 10000);
    // The main window's own modal loop takes the first script: nothing to
    // do there; the dialogs' scripts follow in their order.
    platform::test::RunInNextModal([](HWND) {});
    for (auto &script : m_dialogScripts)
        platform::test::RunInNextModal(std::move(script));
    // The scripts were moved out, so the emptied functions must not be queued by another Run.
    m_dialogScripts.clear();
    m_deadline = ::GetTickCount() + static_cast<DWORD>(boundMs);
    s_current = this;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, Tick);
    const INT_PTR result = static_cast<CDialog *>(m_dlg)->DoModal();
    ::KillTimer(nullptr, timer);
    s_current = nullptr;
    // A name already set by the time bound is kept. Describe reads the window, so it has to come
    // before the release.
    if (m_missed.empty() && m_next < m_steps.size()) {
        m_missed = m_steps[m_next].what + " (the window ended first)";
        m_state = Describe();
    }
    ReleaseDlgMain();
    m_dlg = nullptr;
    return result;
}

void CALLBACK HallSession::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (s_current)
        s_current->Advance();
}

void HallSession::Advance()
{
    // An action may run a loop of its own (a message box, a dialog): the
    // ticks inside it wait.
    if (m_busy || !m_dlg)
        return;
    m_busy = true;
    // One tick can run several steps, as long as the next condition already holds.
    while (m_next < m_steps.size() && m_steps[m_next].until(*m_dlg)) {
        // The step is counted as done before its action runs, so an action that ends the window is
        // not reported as missed.
        Step &step = m_steps[m_next++];
        if (step.then)
            step.then(*m_dlg);
    }
    // The signed difference survives the tick count's wrap: a deadline of 5 seen at 0xFFFFFFF0
    // gives -21, not yet due. m_closing makes the close happen once.
    if (!m_closing && static_cast<int>(::GetTickCount() - m_deadline) >= 0) {
        m_missed = m_next < m_steps.size() ? m_steps[m_next].what : std::string("the window to end");
        m_state = Describe();
        m_closing = true;
        Close(*m_dlg);
    }
    m_busy = false;
}

std::string HallSession::Describe()
{
    char line[256];
    std::snprintf(
        line, sizeof line, "connect state %d, lists %s, %s, game tree %u items, exiting %d\n", m_dlg->GetConnectState(),
        m_dlg->IsListsReady() ? "ready" : "not ready", m_dlg->IsLoggedIn() ? "logged in" : "not logged in",
        m_dlg->GetGameTree().GetSafeHwnd() ? m_dlg->GetGameTree().GetCount() : 0u, m_dlg->IsExiting() ? 1 : 0);
    std::string s = line;
    s += "dialogs:";
    for (UINT id : platform::test::ShownDialogs())
        s += " " + std::to_string(id);
    s += "\nmessage boxes:\n";
    for (const auto &box : platform::test::ShownMessageBoxes())
        s += "  [" + box.caption + "] " + box.text + "\n";
    // The bound may strike before the tree has a window, so the handle is checked before the
    // outline is read.
    if (m_dlg->GetGameTree().GetSafeHwnd())
        s += "game tree:\n" + TreeOutline(m_dlg->GetGameTree());
    return s;
}

}  // namespace e2e
