// The web browser control: a page view whose state lives with the window.
#include "mfc/WebBrowser.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPointer>
#include <QDateTime>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include <unistd.h>

#include "mfc/BrowserEvents.h"
#include "mfc/WebPageScripts.h"
#include "platform/PathMap.h"
#include "platform/ProgramFolder.h"
#include "platform/TrustFile.h"
#include "platform/WindowClasses.h"
#include "window/BrowserEngine.h"
#include "controls/widgets/CtlCommon.h"
#include "qt/QtText.h"
#include "testing/TestState.h"
#include "win32/Shell.h"
#include "window/WindowCore.h"
#include "window/WindowRecord.h"

using namespace platform;

namespace platform {

void PrepareBrowserEngine(bool offscreen)
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (offscreen) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu")) {
            if (!flags.isEmpty())
                flags += ' ';
            flags += "--disable-gpu";
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        }
    }
}

}  // namespace platform

namespace {

// Web pages, the blank page and the program folder's own files.
bool AllowedUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("about"))
        return url.path().compare(QLatin1String("blank"), Qt::CaseInsensitive) == 0 && !url.hasQuery();
    if (scheme == QLatin1String("file")) {
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            return false;
        const QString path = url.toLocalFile();
        return !path.isEmpty() && IsInsideProgramFolder(path.toStdString());
    }
    return false;
}

// System code names its files as "file://" and a path of the hall's form
// (the current folder as GetCurrentDirectory gives it: backslashes, a
// leading "\"), often with "/" after it; that is the file at that path.
QUrl UrlOf(LPCTSTR gbk)
{
    const QString text = FromGbk(gbk).trimmed();
    const QLatin1String file("file:");
    if (text.startsWith(file, Qt::CaseInsensitive) && text.contains(QLatin1Char('\\'))) {
        std::string path(gbk);
        path = path.substr(path.find(':') + 1);
        path.erase(0, path.find_first_not_of('/'));
        const bool drive = path.size() > 1 && path[1] == ':';
        if (!drive && (path.empty() || path[0] != '\\'))
            path.insert(0, 1, '\\');
        const std::string mapped = MapPath(path);
        return mapped.empty() ? QUrl() : QUrl::fromLocalFile(QString::fromStdString(mapped));
    }
    return QUrl(text, QUrl::StrictMode);
}

// True when the certificate names `host`: one of its IP addresses, or one of
// its DNS names ("*." standing for one label).
bool NamesHost(const QSslCertificate &certificate, const QString &host)
{
    const auto names = certificate.subjectAlternativeNames();
    for (auto it = names.begin(); it != names.end(); ++it) {
        const QString &name = it.value();
        if (it.key() == QSsl::IpAddressEntry && name == host)
            return true;
        if (it.key() != QSsl::DnsEntry)
            continue;
        if (name.compare(host, Qt::CaseInsensitive) == 0)
            return true;
        if (name.startsWith(QLatin1String("*.")) && host.count(QLatin1Char('.')) == name.count(QLatin1Char('.'))) {
            const qsizetype dot = host.indexOf(QLatin1Char('.'));
            if (dot > 0 && host.mid(dot).compare(name.mid(1), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// The page engine trusts the system's store; a server whose certificate it
// does not know passes only when the hall's trust file holds that very
// certificate, in date and naming the server.
bool TrustFileHolds(const QWebEngineCertificateError &error)
{
    if (error.type() != QWebEngineCertificateError::CertificateAuthorityInvalid || !error.isOverridable())
        return false;
    const QList<QSslCertificate> chain = error.certificateChain();
    const std::string trust = TrustFile();
    if (chain.isEmpty() || trust.empty())
        return false;
    const QSslCertificate &leaf = chain.first();
    const QList<QSslCertificate> trusted = QSslCertificate::fromPath(QString::fromStdString(trust), QSsl::Pem,
                                                                     QSslCertificate::PatternSyntax::FixedString);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return trusted.contains(leaf) && !leaf.isBlacklisted() && leaf.effectiveDate() <= now && now <= leaf.expiryDate() &&
           NamesHost(leaf, error.url().host());
}

bool SameAddress(const QUrl &a, const QUrl &b)
{
    const auto opts = QUrl::StripTrailingSlash | QUrl::NormalizePathSegments;
    return a.adjusted(opts) == b.adjusted(opts);
}

// The control's own page for an address that could not be reached, short
// and in Chinese as the platform's control shows it on a Chinese system
// (the engine's page would be in English).
QString UnreachablePage(const QUrl &url)
{
    const QString shown = url.toDisplayString().toHtmlEscaped();
    const QString link = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>无法显示该网页</title>"
                          "<style>body{margin:24px;font:14px sans-serif;color:#234}"
                          "h1{font-size:18px}p{word-break:break-all}</style></head>"
                          "<body><h1>无法显示该网页</h1><p>无法打开 <b>%1</b>。</p>"
                          "<p>网站可能暂时无法访问，或网络连接有问题。</p>"
                          "<p><a id=\"retry\" href=\"%2\">重试</a></p></body></html>")
        .arg(shown, link);
}

// Failures the page itself stands for: a stop or a newer navigation
// (aborted), and an answer of the server, which shows its own text.
bool ShowsUnreachablePage(const QWebEngineLoadingInfo &info)
{
    constexpr int kAborted = -3;
    return info.status() == QWebEngineLoadingInfo::LoadFailedStatus && !info.isErrorPage() &&
           info.errorCode() != kAborted && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain &&
           AllowedUrl(info.url());
}

class CtlWebPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    // Shows the unreachable page for `url` in place of the engine's.
    void ShowUnreachable(const QUrl &url)
    {
        m_unreachable = url;
        m_pendingHtml = UnreachablePage(url);
        setHtml(m_pendingHtml);
    }
    // The address the unreachable page stands for (empty while another page
    // is shown or loads).
    const QUrl &Unreachable() const { return m_unreachable; }
    // Counts the main-frame navigations that went ahead.
    unsigned Navigations() const { return m_navigations; }
    // A navigation goes ahead: the unreachable page, shown or due, is left.
    void Leave()
    {
        m_unreachable.clear();
        m_pendingHtml.clear();
        ++m_navigations;
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        // The unreachable page comes as a data address, which a page may
        // not open.
        if (!m_pendingHtml.isEmpty() && url.scheme() == QLatin1String("data") &&
            url.path(QUrl::FullyDecoded).endsWith(m_pendingHtml)) {
            m_pendingHtml.clear();
            return true;
        }
        if (!AllowedUrl(url))
            return false;
        Leave();
        return true;
    }

private:
    QUrl m_unreachable;
    QString m_pendingHtml;
    unsigned m_navigations = 0;
};

// Every view alive, for the release before the engine's profile goes.
std::set<QWebEngineView *> &LiveViews()
{
    static std::set<QWebEngineView *> views;
    return views;
}

// A script queued for the page, with the place its answer goes when the
// caller waits for one.
struct ScriptAnswer {
    bool done = false;
    bool dropped = false;
    QVariant value;
    QEventLoop *loop = nullptr;
};
struct QueuedScript {
    QString script;
    std::shared_ptr<ScriptAnswer> answer;
};

UINT MouseKeys(const QMouseEvent &e)
{
    UINT keys = 0;
    if (e.buttons() & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (e.buttons() & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (e.buttons() & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (e.modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (e.modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// A new window the page asks for: only a web page, and only in the user's
// browser.
void OpenOutside(HWND owner, const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return;
    const std::string address = ToGbk(url.toString(QUrl::FullyEncoded));
    ::ShellExecute(owner, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

class CtlWebView : public QWebEngineView {
public:
    explicit CtlWebView(QWidget *parent) : QWebEngineView(parent), m_page(new CtlWebPage(this))
    {
        LiveViews().insert(this);
        setPage(m_page);
        m_page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        // The engine's own menu never shows; right presses go to the window.
        setContextMenuPolicy(Qt::PreventContextMenu);
        connect(m_page, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
            if (TrustFileHolds(error))
                error.acceptCertificate();
            else
                error.rejectCertificate();
        });
        connect(m_page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
            OpenOutside(ctl::HandleOf(this), request.requestedUrl());
        });
        // Scripts wait while a page loads, so that they reach the page asked for.
        connect(this, &QWebEngineView::loadStarted, this, [this] { m_pageLoading = true; });
        connect(this, &QWebEngineView::loadFinished, this, [this] {
            m_pageLoading = false;
            RunQueued();
        });
        // The unreachable page is the control's own: the parent hears of the
        // failure only, the address stays the one asked for.
        connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (!ShowsUnreachablePage(info))
                return;
            // Out of the engine's signal; not when another navigation began.
            const unsigned navigation = m_page->Navigations();
            QTimer::singleShot(0, this, [this, navigation, url = info.url()] {
                if (m_page->Navigations() == navigation)
                    m_page->ShowUnreachable(url);
            });
        });
        connect(this, &QWebEngineView::loadStarted, this, [this] {
            if (m_page->Unreachable().isEmpty())
                m_loading = true;
        });
        connect(this, &QWebEngineView::urlChanged, this, [this](const QUrl &url) {
            if (!AllowedUrl(url) || !m_page->Unreachable().isEmpty())
                return;
            const bool blank = url.scheme() == QLatin1String("about");
            if (!(blank && m_location.empty()) && !SameAddress(url, UrlOf(m_location.c_str())))
                m_location = ToGbk(url.toString());
            NotifyLater(WBN_NAVIGATECOMPLETE2);
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (!m_page->Unreachable().isEmpty())
                return;
            m_loading = false;
            NotifyLater(ok ? WBN_DOCUMENTCOMPLETE : WBN_NAVIGATEERROR);
        });
    }

    ~CtlWebView() override { LiveViews().erase(this); }

    // Queues a script after the ones before it; runs what may run now.
    void Queue(QueuedScript script)
    {
        m_scripts.push_back(std::move(script));
        RunQueued();
    }

    void Show(const std::string &gbk, const QUrl &url)
    {
        m_location = gbk;
        m_loading = true;
        Open(url);
    }

    // The control's own navigations leave the unreachable page at once: the
    // engine reports the new address before it asks whether to go there.
    void Open(const QUrl &url)
    {
        m_page->Leave();
        m_pageLoading = true;
        setUrl(url);
    }

    // Reloads the page, or tries the unreachable address again.
    void Reload()
    {
        const QUrl unreachable = m_page->Unreachable();
        if (unreachable.isEmpty()) {
            reload();
            return;
        }
        m_loading = true;
        Open(unreachable);
    }

    CtlWebPage *const m_page;
    std::string m_location;
    bool m_loading = false;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override { event->accept(); }

    // The page is drawn and takes its input in a child widget of the view.
    void childEvent(QChildEvent *event) override
    {
        QWebEngineView::childEvent(event);
        if (event->added() && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ContextMenu: return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::RightButton || !watched->isWidgetType())
                break;
            RightPress(static_cast<QWidget *>(watched), *mouse);
            return true;
        }
        default: break;
        }
        return QWebEngineView::eventFilter(watched, event);
    }

private:
    // A right press in the page reaches the window as a message, as a click
    // on any window does, and never the engine.
    void RightPress(QWidget *from, const QMouseEvent &e)
    {
        const HWND hWnd = ctl::HandleOf(this);
        if (!hWnd)
            return;
        const QPoint at = from->mapTo(this, e.position().toPoint());
        const UINT message = e.type() == QEvent::MouseButtonPress     ? WM_RBUTTONDOWN
                             : e.type() == QEvent::MouseButtonRelease ? WM_RBUTTONUP
                                                                      : WM_RBUTTONDBLCLK;
        MSG msg{hWnd, message, MouseKeys(e), MAKELPARAM(static_cast<WORD>(at.x()), static_cast<WORD>(at.y())),
                0,    {0, 0}};
        if (!WalkPreTranslate(msg))
            DispatchToWindow(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }

    void RunQueued()
    {
        while (!m_pageLoading && !m_scripts.empty()) {
            QueuedScript next = std::move(m_scripts.front());
            m_scripts.pop_front();
            if (!next.answer) {
                m_page->runJavaScript(next.script);
                continue;
            }
            if (next.answer->dropped)
                continue;
            m_page->runJavaScript(next.script, [answer = next.answer](const QVariant &value) {
                answer->done = true;
                answer->value = value;
                if (answer->loop)
                    answer->loop->quit();
            });
        }
    }

    std::deque<QueuedScript> m_scripts;
    bool m_pageLoading = false;

    // The parent hears from a fresh event, so it may destroy the control:
    // first through its event sink map, then as a notification.
    void NotifyLater(UINT code)
    {
        QTimer::singleShot(0, this, [this, code] {
            const HWND hWnd = ctl::HandleOf(this);
            if (!hWnd)
                return;
            if (code == WBN_NAVIGATECOMPLETE2) {
                // The blank page keeps the location empty; its event names it.
                FireNavigateComplete2(hWnd, m_location.empty() ? ToGbk(url().toString()) : m_location);
                if (!::IsWindow(hWnd))
                    return;
            }
            ctl::Notify(hWnd, code);
        });
    }
};

platform::ControlClassRegistrar s_browser(WC_WEBBROWSER, []() -> CWnd * { return new CIe_main; });

CtlWebView *ViewOf(HWND hWnd)
{
    WindowRecord *record = hWnd ? RecordOf(hWnd) : nullptr;
    return record ? dynamic_cast<CtlWebView *>(record->widget.data()) : nullptr;
}

}  // namespace

namespace platform {

bool HasBrowserPage(HWND browser) { return ViewOf(browser) != nullptr; }

bool QueueScript(HWND browser, const QString &script)
{
    CtlWebView *view = ViewOf(browser);
    if (!view)
        return false;
    view->Queue(QueuedScript{script, nullptr});
    return true;
}

bool CallScript(HWND browser, const QString &script, QVariant &value)
{
    const int timeoutMs = test::PageAnswerBound();
    QPointer<CtlWebView> view = ViewOf(browser);
    if (!view)
        return false;
    auto answer = std::make_shared<ScriptAnswer>();
    QEventLoop loop;
    answer->loop = &loop;
    view->Queue(QueuedScript{script, answer});
    if (!answer->done) {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        // The page going away ends the wait too.
        QObject::connect(view.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        guard.start(std::max(0, timeoutMs));
        loop.exec();
    }
    answer->loop = nullptr;
    if (!answer->done) {
        answer->dropped = true;
        return false;
    }
    value = answer->value;
    return true;
}

void ReleaseBrowserEngine()
{
    // The windows are gone and their widgets wait for a deletion that no
    // event loop will run any more: the views go now, with their pages.
    while (!LiveViews().empty())
        delete *LiveViews().begin();
}

}  // namespace platform

IMPLEMENT_DYNAMIC(CIe_main, CWnd)

CIe_main::CIe_main() = default;
CIe_main::~CIe_main() = default;

BOOL CIe_main::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create(WC_WEBBROWSER, nullptr, dwStyle, rect, pParentWnd, nID);
}

QWidget *CIe_main::CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &)
{
    return new CtlWebView(parentWidget);
}

bool CIe_main::IsNavigable(LPCTSTR url) { return url && *url && AllowedUrl(UrlOf(url)); }

void CIe_main::Navigate(LPCTSTR url)
{
    ++m_navigations;
    const std::string text = url ? url : "";
    if (!text.empty() && !IsNavigable(text.c_str()))
        return;
    m_url = text.c_str();
    CtlWebView *view = ViewOf(m_hWnd);
    if (!view)
        return;
    if (text.empty()) {
        view->m_location.clear();
        view->Open(QUrl(QStringLiteral("about:blank")));
        return;
    }
    view->Show(text, UrlOf(text.c_str()));
}

CString CIe_main::GetLocationURL() const
{
    if (CtlWebView *view = ViewOf(m_hWnd))
        return CString(view->m_location);
    return m_url;
}

CString CIe_main::GetLocationName() const
{
    CtlWebView *view = ViewOf(m_hWnd);
    return view ? CString(ToGbk(view->title())) : CString();
}

void CIe_main::Refresh()
{
    if (CtlWebView *view = ViewOf(m_hWnd))
        view->Reload();
}

void CIe_main::Stop()
{
    if (CtlWebView *view = ViewOf(m_hWnd))
        view->stop();
}

BOOL CIe_main::GetBusy() const
{
    CtlWebView *view = ViewOf(m_hWnd);
    return view && view->m_loading ? TRUE : FALSE;
}

BOOL CIe_main::RunScript(LPCTSTR script, CString *result, DWORD timeoutMs)
{
    QPointer<CtlWebView> view = ViewOf(m_hWnd);
    if (!view || !script)
        return FALSE;
    struct Answer {
        bool done = false;
        QVariant value;
        QEventLoop *loop = nullptr;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    view->page()->runJavaScript(FromGbk(script), [answer](const QVariant &value) {
        answer->done = true;
        answer->value = value;
        if (answer->loop)
            answer->loop->quit();
    });
    QElapsedTimer clock;
    clock.start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The page going away ends the wait too.
    QObject::connect(view.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    if (!answer->done) {
        guard.start(static_cast<int>(std::min<DWORD>(timeoutMs, 24u * 3600u * 1000u)));
        loop.exec();
    }
    answer->loop = nullptr;
    if (!answer->done)
        return FALSE;
    if (result) {
        const QVariant &v = answer->value;
        QString text;
        if (v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantList)
            text = QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
        else
            text = v.toString();
        *result = CString(ToGbk(text));
    }
    return TRUE;
}

RECT CIe_main::PlacedRect() const
{
    RECT r{0, 0, 0, 0};
    if (!m_hWnd)
        return r;
    ::GetWindowRect(m_hWnd, &r);
    if (HWND parent = ::GetParent(m_hWnd)) {
        POINT tl{r.left, r.top};
        POINT br{r.right, r.bottom};
        ::ScreenToClient(parent, &tl);
        ::ScreenToClient(parent, &br);
        r = RECT{tl.x, tl.y, br.x, br.y};
    }
    return r;
}

void CIe_main::Place(const RECT &r)
{
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

LONG CIe_main::GetLeft() const { return PlacedRect().left; }
LONG CIe_main::GetTop() const { return PlacedRect().top; }
LONG CIe_main::GetWidth() const
{
    const RECT r = PlacedRect();
    return r.right - r.left;
}
LONG CIe_main::GetHeight() const
{
    const RECT r = PlacedRect();
    return r.bottom - r.top;
}

void CIe_main::SetLeft(LONG left)
{
    RECT r = PlacedRect();
    Place(RECT{left, r.top, left + (r.right - r.left), r.bottom});
}

void CIe_main::SetTop(LONG top)
{
    RECT r = PlacedRect();
    Place(RECT{r.left, top, r.right, top + (r.bottom - r.top)});
}

void CIe_main::SetWidth(LONG width)
{
    RECT r = PlacedRect();
    Place(RECT{r.left, r.top, r.left + width, r.bottom});
}

void CIe_main::SetHeight(LONG height)
{
    RECT r = PlacedRect();
    Place(RECT{r.left, r.top, r.right, r.top + height});
}
