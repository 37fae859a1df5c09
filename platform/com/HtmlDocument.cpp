// The page's document: its script object, its body, and loading new
// content from a stream without a navigation.
#include <QByteArray>
#include <QStringDecoder>

#include "PageDispatch.h"
#include "PageObjects.h"
#include "com/Stream.h"
#include "mfc/WebPageScripts.h"
#include "qt/QtText.h"

namespace platform::com {
namespace {

// The bytes' text: UTF-8 when they say so (a byte-order mark, or a charset
// of utf-8 near the top), GBK as the system writes otherwise. The page's
// parser passes over the zero bytes a chat log keeps between its lines.
QString DocumentText(const QByteArray &bytes)
{

    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    const QByteArray head = bytes.left(1024).toLower();
    const qsizetype charset = head.indexOf("charset=");
    if (charset >= 0) {
        const QByteArray name = head.mid(charset + 8, 7);
        if (name.startsWith("utf-8") || name.startsWith("\"utf-8") || name.startsWith("'utf-8"))
            return QString::fromUtf8(bytes);
    }
    return FromGbk(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

class PageDocument final : public PageDispatch<IHTMLDocument2, IPersistStreamInit> {
public:
    explicit PageDocument(HWND browser) : m_browser(browser) {}

    STDMETHODIMP QueryInterface(REFIID riid, void **out) override
    {
        IHTMLDocument2 *self = this;
        IPersistStreamInit *persist = this;
        return Answer(riid, out,
                      {{&IID_IUnknown, self},
                       {&IID_IDispatch, self},
                       {&IID_IHTMLDocument2, self},
                       {&IID_IPersistStreamInit, persist}});
    }

    STDMETHODIMP get_Script(IDispatch **script) override { return NewObject(script, NewPageScript); }
    STDMETHODIMP get_body(IHTMLElement **body) override { return NewObject(body, NewPageBody); }
    STDMETHODIMP get_title(BSTR *title) override
    {
        return ReadPageInto(m_browser, QStringLiteral("document.title"), title, BSTR(nullptr),
                            [](const QVariant &value) { return BstrOf(value.toString()); });
    }

    // IPersistStreamInit: the stream's bytes replace the page's content in
    // place: the address, the base of relative names and the history stay.
    STDMETHODIMP GetClassID(CLSID *) override { return E_NOTIMPL; }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(LPSTREAM stream) override
    {
        if (!stream)
            return E_POINTER;
        if (!OnPageThread())
            return RPC_E_WRONG_THREAD;
        QByteArray bytes;
        char chunk[16384];
        for (;;) {
            ULONG got = 0;
            const HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
            if (FAILED(hr))
                return hr;
            bytes.append(chunk, static_cast<qsizetype>(got));
            if (got < sizeof chunk)
                break;
        }
        return Replace(DocumentText(bytes));
    }
    STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER *) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override
    {
        if (!OnPageThread())
            return RPC_E_WRONG_THREAD;
        return Replace(QString());
    }

private:
    // A new object over the page, made by `make`; E_FAIL without a page.
    template <typename Interface>
    HRESULT NewObject(Interface **out, Interface *(*make)(HWND))
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!OnPageThread())
            return RPC_E_WRONG_THREAD;
        if (!HasBrowserPage(m_browser))
            return E_FAIL;
        *out = make(m_browser);
        return S_OK;
    }

    HRESULT Replace(const QString &html)
    {
        const QString script = QStringLiteral("(function(h){document.open();document.write(h);document.close();})(%1)")
                                   .arg(ScriptLiteral(html));
        return QueueScript(m_browser, script) ? S_OK : E_FAIL;
    }

    HWND m_browser;
};

}  // namespace

IDispatch *NewPageDocument(HWND browser) { return static_cast<IHTMLDocument2 *>(new PageDocument(browser)); }

}  // namespace platform::com
