/*
 * Creates, runs and destroys the QApplication held in g_app. StartApplication comes first and does
 * nothing if an instance already exists; without an instance the queries answer false and quitting
 * or pumping events has no effect. RunApplication returns -1 when g_app is empty.
 */
#include "platform/Application.h"

#include <QApplication>
#include <QThread>

#include <cstdlib>
#include <memory>

namespace platform {
namespace {
std::unique_ptr<QApplication> g_app;
int g_argc = 0;
}  // namespace

void StartApplication(int &argc, char **argv, bool forceOffscreen)
{
    if (QApplication::instance())
        return;
    const char *display = std::getenv("DISPLAY");
    const char *chosen = std::getenv("QT_QPA_PLATFORM");
    // The QApplication constructor reads the platform name, so the variable must be set before it
    // runs. An empty DISPLAY counts as no display.
    if (forceOffscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (!chosen && !(display && *display))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The browser engine shares its contexts with the widgets that show it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    g_argc = argc;
    g_app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
}

bool ApplicationStarted() { return QApplication::instance() != nullptr; }

bool IsUiThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int RunApplication() { return g_app ? g_app->exec() : -1; }

void QuitApplication(int code)
{
    if (auto *app = QCoreApplication::instance())
        app->exit(code);
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void StopApplication() { g_app.reset(); }

}  // namespace platform
