/*
 * Shows one tray icon through QSystemTrayIcon and turns its signals into DeliverTrayClick calls
 * carrying the window and id given at construction. The setters pass straight through to Qt, and a
 * balloon request has its icon kind and duration translated first.
 */
#include "qt/TrayIcon.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

#include <algorithm>

namespace platform {

bool SystemTrayAvailable()
{
    // The cast gives null when there is no application object or only a console one, and the
    // platform name below needs a GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QString name = QGuiApplication::platformName();
    if (name == QLatin1String("offscreen") || name == QLatin1String("minimal"))
        return false;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

TrayIcon::TrayIcon(HWND hwnd, UINT id) : icon_(new QSystemTrayIcon)
{
    // hwnd and id are captured by value and icon_ is the context object, so the handlers never
    // touch the TrayIcon and are disconnected when icon_ is deleted.
    QObject::connect(icon_, &QSystemTrayIcon::activated, icon_, [hwnd, id](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger: DeliverTrayClick(hwnd, id, test::TrayClick::Left); break;
        case QSystemTrayIcon::DoubleClick: DeliverTrayClick(hwnd, id, test::TrayClick::DoubleLeft); break;
        case QSystemTrayIcon::Context: DeliverTrayClick(hwnd, id, test::TrayClick::Right); break;
        case QSystemTrayIcon::MiddleClick: DeliverTrayClick(hwnd, id, test::TrayClick::Middle); break;
        default: break;
        }
    });
    QObject::connect(icon_, &QSystemTrayIcon::messageClicked, icon_,
                     [hwnd, id] { DeliverTrayClick(hwnd, id, test::TrayClick::Balloon); });
}

TrayIcon::~TrayIcon()
{
    icon_->hide();
    delete icon_;
}

void TrayIcon::SetIcon(const QIcon &icon) { icon_->setIcon(icon); }

void TrayIcon::SetTip(const QString &tip) { icon_->setToolTip(tip); }

void TrayIcon::SetVisible(bool visible) { icon_->setVisible(visible); }

void TrayIcon::ShowBalloon(const QString &title, const QString &text, DWORD niifFlags, UINT timeoutMs)
{
    if (text.isEmpty())
        return;
    QSystemTrayIcon::MessageIcon kind = QSystemTrayIcon::NoIcon;
    // Only the low four bits choose the icon, so other flags, such as 0x10 in 0x11, do not disturb
    // the choice.
    switch (niifFlags & 0x0F) {
    case 1: kind = QSystemTrayIcon::Information; break;
    case 2: kind = QSystemTrayIcon::Warning; break;
    case 3: kind = QSystemTrayIcon::Critical; break;
    default: break;
    }
    // The tray's own bounds apply (Windows keeps a balloon 10 to 30 s).
    const int ms = timeoutMs == 0 ? 10000 : static_cast<int>(std::min<UINT>(timeoutMs, 30000));
    // A timeout of 0 has become 10000 ms and 45000 is cut to 30000.
    icon_->showMessage(title, text, kind, ms);
}

}  // namespace platform
