/*
 * Shows one tooltip at a time for the whole program, with text, owner and position kept in a
 * single shared state. A request first clears the previous tip, then fills the state and shows it
 * at once or when a single-shot timer fires. The label and the timer are created on first need and
 * reused.
 */
#include "platform/ToolTip.h"

#include "qt/QtText.h"
#include "window/WindowRecord.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace platform {
namespace {

struct TipState {
    QPointer<QLabel> label;
    QTimer *timer = nullptr;
    const void *key = nullptr;
    HWND owner = nullptr;
    QString text;
    QPoint client;
};

TipState &State()
{
    static TipState state;
    return state;
}

QLabel *Label()
{
    TipState &s = State();
    // The guarded pointer turns null if the label is deleted elsewhere, and a new one is then
    // made.
    if (!s.label) {
        s.label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        s.label->setAttribute(Qt::WA_ShowWithoutActivating);
        s.label->setMargin(3);
        s.label->setStyleSheet("QLabel { background: #ffffe1; color: #000000; border: 1px solid #767676; }");
    }
    return s.label;
}

void ShowNow()
{
    TipState &s = State();
    // Looked up at show time, since the owner may have gone during the delay.
    WindowRecord *record = RecordOf(s.owner);
    if (!record || !record->widget || s.text.isEmpty())
        return;
    QLabel *label = Label();
    label->setText(s.text);
    label->adjustSize();
    QPoint at = record->widget->mapToGlobal(s.client);
    // Kept on the screen the window is on.
    if (const QScreen *screen = record->widget->screen()) {
        // right() is the last pixel inside the area: with an area 1024 wide from 0 and a label 100
        // wide, x = 1000 becomes 1023 - 100 = 923. The outer max wins for a label wider than the
        // screen, which then starts at the left edge.
        const QRect area = screen->availableGeometry();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - label->width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - label->height())));
    }
    label->move(at);
    label->show();
    label->raise();
}

}  // namespace

void ShowToolTip(HWND owner, const void *key, const char *gbkText, int x, int y, int delayMs)
{
    if (!QCoreApplication::instance())
        return;
    // Done before the text is checked, so an empty text simply removes the current tip.
    HideToolTip(nullptr);
    if (!gbkText || !*gbkText || !RecordOf(owner))
        return;
    TipState &s = State();
    s.key = key;
    s.owner = owner;
    s.text = FromGbk(gbkText);
    s.client = QPoint(x, y);
    if (delayMs <= 0) {
        ShowNow();
        return;
    }
    if (!s.timer) {
        s.timer = new QTimer();
        s.timer->setSingleShot(true);
        QObject::connect(s.timer, &QTimer::timeout, [] { ShowNow(); });
    }
    s.timer->start(delayMs);
}

void HideToolTip(const void *key)
{
    if (!QCoreApplication::instance())
        return;
    TipState &s = State();
    // A caller with a key can only hide its own tip; null hides whichever is shown or pending.
    if (key && key != s.key)
        return;
    if (s.timer)
        s.timer->stop();
    if (s.label)
        s.label->hide();
    s.key = nullptr;
    s.owner = nullptr;
    s.text.clear();
}

std::string ShownToolTip()
{
    const TipState &s = State();
    return s.label && s.label->isVisible() ? ToGbk(s.label->text()) : std::string();
}

}  // namespace platform
