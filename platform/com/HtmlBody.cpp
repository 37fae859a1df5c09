// The page's body: its text and its scroll values.
#include "PageDispatch.h"
#include "PageObjects.h"
#include "mfc/WebPageScripts.h"

namespace platform::com {
namespace {

// The element that scrolls the page: the body in a page without a document
// type, the root element in a standards page.
#define HALL_SCROLLER "(document.scrollingElement||document.body)"

class PageBody final : public PageDispatch<IHTMLElement, IHTMLElement2> {
public:
    explicit PageBody(HWND browser) : m_browser(browser) {}

    STDMETHODIMP QueryInterface(REFIID riid, void **out) override
    {
        // Each identifier needs the pointer of its own base, since the two interfaces sit at
        // different addresses in the object. IUnknown gives the same pointer every time, so that
        // identity comparisons work.
        IHTMLElement *self = this;
        IHTMLElement2 *second = this;
        return Answer(
            riid, out,
            {{&IID_IUnknown, self}, {&IID_IDispatch, self}, {&IID_IHTMLElement, self}, {&IID_IHTMLElement2, second}});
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
        // For 120 the page gets a function that sets scrollTop=120 on the scroller and does
        // nothing when there is none.
        const QString script = QStringLiteral("(function(s){if(s)s.scrollTop=%1;})"
                                              "(" HALL_SCROLLER ")")
                                   .arg(static_cast<qlonglong>(v));
        // S_OK means the script was queued, not that it has run; a later get_scrollTop is
        // evaluated after it.
        return QueueScript(m_browser, script) ? S_OK : E_FAIL;
    }

private:
    HRESULT Text(const QString &property, BSTR *out)
    {
        // The name goes in as a quoted literal, so innerText is read as b["innerText"]. A page
        // without a body gives an empty string, while a failed read leaves the null set
        // beforehand.
        return ReadPageInto(
            m_browser,
            QStringLiteral("(function(b){return b?String(b[%1]):'';})(document.body)").arg(ScriptLiteral(property)),
            out, BSTR(nullptr), [](const QVariant &value) { return BstrOf(value.toString()); });
    }

    HRESULT Number(const QString &expression, long *out)
    {
        // The page may report fractions, so the value is rounded to fit a long: 12.6 gives 13. The
        // ||0 turns NaN into 0, and the catch gives 0 when there is no scroller to read from.
        return ReadPageInto(
            m_browser,
            QStringLiteral("(function(){try{return Math.round(%1)||0;}catch(e){return 0;}})()").arg(expression), out,
            0L, [](const QVariant &value) { return static_cast<long>(value.toLongLong()); });
    }

    HWND m_browser;
};

}  // namespace

IHTMLElement *NewPageBody(HWND browser) { return new PageBody(browser); }

}  // namespace platform::com
