/*
 * Runs queued tasks one per timer tick, and queues two kinds itself: a notice and a window's
 * close. A unique_ptr owns a task until the queue accepts it, and again once it is popped. The
 * ready flag stays false while a task runs.
 */
#include "WndTaskMgr.h"

#include <memory>
#include <new>

#include "Ostrel/Debug.h"
#include "ReadyTasks.h"
#include "Task.h"

namespace {

// Sets the ready flag again however the task leaves.
class ReadyAgain {
public:
    explicit ReadyAgain(std::atomic<bool> &ready) : m_ready(ready) {}
    ~ReadyAgain() { m_ready.exchange(true); }
    ReadyAgain(const ReadyAgain &) = delete;
    ReadyAgain &operator=(const ReadyAgain &) = delete;

private:
    std::atomic<bool> &m_ready;
};

}  // namespace

Task *WndTaskMgr::OnTimer()
{
    // A nested tick finds false and leaves before a guard exists, so the flag stays down for the
    // outer call.
    if (!m_bReady.exchange(false))
        return nullptr;
    // Declared before the task and so destroyed after it: the flag is raised only once the task is
    // deleted or handed over.
    ReadyAgain ready(m_bReady);
    std::unique_ptr<Task> task(Pop());
    if (!task)
        return nullptr;
    (*task)();
    if (task->GetKeep())
        return task.release();
    return nullptr;
}

void WndTaskMgr::MessageBoxA(const char *text, const char *caption, int display, unsigned char style,
                             unsigned char flag, CWnd *parent)
{
    MsgBox::Param param;
    param.m_pParent = parent;
    param.m_strText = text;
    param.m_strCaption = caption;
    param.m_nDisplay = display;
    param.m_cStyle = style;
    param.m_cFlag = flag;
    std::unique_ptr<MsgBox> task(new (std::nothrow) MsgBox(param));
    if (!task)
        return;
    task->SetKeep(false);
    if (Push(task.get()) != S_OK) {
        Debug("WndTaskMgr::MessageBoxA() the queue has ended; notice dropped");
        return;
    }
    task.release();
}

void WndTaskMgr::CloseWindow(HWND window)
{
    std::unique_ptr<CloseWnd> task(new (std::nothrow) CloseWnd(CloseWnd::Param{window}));
    // Without memory for the close task the queue is still ended.
    if (!task) {
        End();
        return;
    }
    task->SetKeep(false);
    if (PushLast(task.get()) != S_OK) {
        Debug("WndTaskMgr::CloseWindow() the queue has ended already");
        return;
    }
    task.release();
}
