// Message boxes: a real box when interactive, answered by the test hooks
// otherwise. From a worker thread the box is shown by the UI thread and the
// worker waits for the answer.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/Application.h"
#include "qt/QtText.h"
#include "window/WindowCore.h"
#include "window/WindowRecord.h"
#include "testing/TestState.h"

using namespace platform;

namespace {

// Builds the box from the bits of `type`, runs it and maps the clicked button back to an ID*
// result. It creates widgets, so it has to run on the UI thread; MessageBox sees to that.
int ShowBox(HWND owner, const char *text, const char *caption, UINT type)
{
    WindowRecord *record = RecordOf(owner);
    // The parent is the owner's top-level window, so the box is modal to the whole window; an
    // owner without a widget gives a box with no parent.
    QWidget *parent = record && record->widget ? record->widget->window() : nullptr;
    QMessageBox box(parent);
    box.setText(FromGbk(text ? text : ""));
    box.setWindowTitle(FromGbk(caption ? caption : "Error"));
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    // The order counts: the default-button bits of `type` are an index into this list.
    std::vector<Choice> choices;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice &c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    // MB_DEFBUTTON2 is 0x100, which shifts down to 1 and picks No in a Yes/No box. An index past
    // the end, such as MB_DEFBUTTON3 with OK/Cancel, falls back to the first button.
    const std::size_t def = ((type & MB_DEFMASK) >> 8) < choices.size() ? ((type & MB_DEFMASK) >> 8) : 0;
    box.setDefaultButton(choices[def].button);
    if (type & (MB_TOPMOST | MB_SYSTEMMODAL))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Choice &c : choices) {
        if (c.button == clicked)
            return c.result;
    }
    // Closed without a button: the cancel answer when there is one.
    for (const Choice &c : choices) {
        if (c.result == IDCANCEL)
            return IDCANCEL;
    }
    // A lone OK button answers IDOK even when the box is closed by other means; a Yes/No box
    // answers IDNO.
    return choices.size() == 1 ? choices[0].result : IDNO;
}

}  // namespace

// The test hooks come first, so a scripted answer works without a running application. Without an
// answer or an application, or if the UI thread cannot run the box, the result is 0.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    if (auto held = test::TakeHeldMessageBox(owner, text, caption, type)) {
        int result = 0;
        if (!RunOnUiThread([&] { result = test::RunHeldMessageBox(*held); }))
            return 0;
        return result;
    }
    if (auto answer = test::HookMessageBox(owner, text, caption, type))
        return *answer;
    if (!ApplicationStarted())
        return 0;
    int result = 0;
    const std::string t = text ? text : "";
    const std::string c = caption ? caption : "";
    // A null caption is passed on as null rather than as the empty copy, because ShowBox puts
    // "Error" only in place of null.
    if (!RunOnUiThread([&] { result = ShowBox(owner, t.c_str(), caption ? c.c_str() : nullptr, type); }))
        return 0;
    return result;
}

// The sound type is ignored, and the call succeeds even when there is no application to beep.
BOOL MessageBeep(UINT)
{
    if (ApplicationStarted())
        QApplication::beep();
    return TRUE;
}
