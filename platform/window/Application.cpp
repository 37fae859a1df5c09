#include "platform/Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>
#include <memory>

#include "window/BrowserEngine.h"
#include "window/WindowCore.h"
#include "window/WindowObject.h"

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
    if (forceOffscreen)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (!chosen && !(display && *display))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen display is 800x800 unless told otherwise; the hall's windows
    // are laid out for at least 1024x768, so it gets a screen of that size, or
    // of the size HALL_OFFSCREEN_SIZE names ("1280x1024"; tests of screen sizes).
    std::string screenConfig;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        int width = 1024;
        int height = 768;
        if (const char *size = std::getenv("HALL_OFFSCREEN_SIZE")) {
            int w = 0;
            int h = 0;
            if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 320 && h >= 200 && w <= 16384 && h <= 16384) {
                width = w;
                height = h;
            }
        }
        char path[] = "/tmp/hall-offscreen-XXXXXX.json";
        const int fd = mkstemps(path, 5);
        if (std::FILE *f = fd >= 0 ? fdopen(fd, "w") : nullptr) {
            screenConfig = path;
            std::fprintf(f,
                         "{ \"screens\": [ { \"name\": \"hall\", \"x\": 0, \"y\": 0, \"width\": %d, "
                         "\"height\": %d, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n",
                         width, height);
            std::fclose(f);
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screenConfig.c_str());
        } else {
            screenConfig.clear();
        }
    }
    // The browser engine shares its contexts with the widgets that show it.
    PrepareBrowserEngine(qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    g_argc = argc;
    g_app = std::make_unique<QApplication>(argc, argv);
    if (!screenConfig.empty()) {
        std::remove(screenConfig.c_str());
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication::setQuitOnLastWindowClosed(false);
    // Temporary DC and GDI wrappers handed out by FromHandle live until the
    // outermost loop goes idle; a nested modal loop must not free wrappers a
    // handler below it still holds.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [] {
        if (QThread::currentThread()->loopLevel() <= 1)
            DeleteTemporaryWrappers();
    });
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

void StopApplication()
{
    if (g_app) {
        DestroyAllWindows();
        ReleaseBrowserEngine();
    }
    g_app.reset();
}

}  // namespace platform
