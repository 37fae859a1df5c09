// The page's body: its text and its scroll values.
#include "ComObject.h"
#include "PageObjects.h"
#include "mfc/WebPageScripts.h"

namespace platform::com {
namespace {

// The element that scrolls the page: the body in a page without a document
// type, the root element in a standards page.
#define HALL_SCROLLER "(document.scrollingElement||document.body)"

class PageBody final : public ComObject<IHTMLElement>, public IHTMLElement2 {
public:
    explicit PageBody(HWND browser) : m_browser(browser) {}

    STDMETHODIMP QueryInterface(REFIID riid, void **out) override
    {
        IHTMLElement *self = this;
        IHTMLElement2 *second = this;
        return Answer(
            riid, out,
            {{&IID_IUnknown, self}, {&IID_IDispatch, self}, {&IID_IHTMLElement, self}, {&IID_IHTMLElement2, second}});
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ComObject::AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return ComObject::Release(); }

    STDMETHODIMP GetTypeInfoCount(UINT *count) override
    {
        if (count)
            *count = 0;
        return count ? S_OK : E_POINTER;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo **info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR *, UINT count, LCID, DISPID *ids) override
    {
        for (UINT i = 0; ids && i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

    STDMETHODIMP get_innerText(BSTR *p) override { return Text(QStringLiteral("innerText"), p); }
    STDMETHODIMP get_innerHTML(BSTR *p) override { return Text(QStringLiteral("innerHTML"), p); }
    STDMETHODIMP get_tagName(BSTR *p) override { return Text(QStringLiteral("tagName"), p); }

    STDMETHODIMP get_scrollHeight(long *p) override { return Number(QStringLiteral(HALL_SCROLLER ".scrollHeight"), p); }
    STDMETHODIMP get_scrollWidth(long *p) override { return Number(QStringLiteral(HALL_SCROLLER ".scrollWidth"), p); }
    STDMETHODIMP get_scrollTop(long *p) override { return Number(QStringLiteral(HALL_SCROLLER ".scrollTop"), p); }
    STDMETHODIMP get_clientHeight(long *p) override { return Number(QStringLiteral(HALL_SCROLLER ".clientHeight"), p); }
    STDMETHODIMP put_scrollTop(long v) override
    {
        if (!OnPageThread())
            return RPC_E_WRONG_THREAD;
        const QString script = QStringLiteral("(function(s){if(s)s.scrollTop=%1;})"
                                              "(" HALL_SCROLLER ")")
                                   .arg(static_cast<qlonglong>(v));
        return QueueScript(m_browser, script) ? S_OK : E_FAIL;
    }

private:
    HRESULT Text(const QString &property, BSTR *out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!OnPageThread())
            return RPC_E_WRONG_THREAD;
        QVariant value;
        const HRESULT hr = ReadPage(
            m_browser,
            QStringLiteral("(function(b){return b?String(b[%1]):'';})(document.body)").arg(ScriptLiteral(property)),
            value);
        if (SUCCEEDED(hr))
            *out = BstrOf(value.toString());
        return hr;
    }

    HRESULT Number(const QString &expression, long *out)
    {
        if (!out)
            return E_POINTER;
        *out = 0;
        if (!OnPageThread())
            return RPC_E_WRONG_THREAD;
        QVariant value;
        const HRESULT hr = ReadPage(
            m_browser,
            QStringLiteral("(function(){try{return Math.round(%1)||0;}catch(e){return 0;}})()").arg(expression), value);
        if (SUCCEEDED(hr))
            *out = static_cast<long>(value.toLongLong());
        return hr;
    }

    HWND m_browser;
};

}  // namespace

IHTMLElement *NewPageBody(HWND browser) { return new PageBody(browser); }

}  // namespace platform::com
