// The page's script object: its global functions by name.
//
// GetIDsOfNames gives every name an identifier without asking the page, so
// a call without a result never waits; whether the page has the function
// shows when it is invoked (DISP_E_MEMBERNOTFOUND for a call that waits for
// its result; a queued call to a missing function does nothing). The
// arguments reach the page as JSON literals.
#include <QJsonArray>
#include <QVariantMap>

#include <cmath>
#include <mutex>
#include <vector>

#include "PageDispatch.h"
#include "PageObjects.h"
#include "mfc/WebPageScripts.h"

namespace platform::com {
namespace {

constexpr DISPID kFirstName = 1000;

// The names asked for, process-wide, so that an identifier stays good
// across the script objects of a page and its reloads.
class NameTable {
public:
    DISPID IdOf(const QString &name)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (std::size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return kFirstName + static_cast<DISPID>(i);
        m_names.push_back(name);
        return kFirstName + static_cast<DISPID>(m_names.size() - 1);
    }
    bool NameOf(DISPID id, QString &name)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (id < kFirstName || static_cast<std::size_t>(id - kFirstName) >= m_names.size())
            return false;
        name = m_names[static_cast<std::size_t>(id - kFirstName)];
        return true;
    }

private:
    std::mutex m_lock;
    std::vector<QString> m_names;
};

NameTable &Names()
{
    static NameTable table;
    return table;
}

// One argument as the page gets it; false for a kind it cannot take.
bool ArgumentOf(const VARIANT &arg, QJsonValue &out)
{
    const VARIANT *v = &arg;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    switch (v->vt) {
    case VT_EMPTY:
    case VT_NULL: out = QJsonValue(QJsonValue::Null); return true;
    case VT_BSTR:
        out = v->bstrVal ? QString::fromUtf16(v->bstrVal, static_cast<qsizetype>(SysStringLen(v->bstrVal))) : QString();
        return true;
    case VT_BOOL: out = v->boolVal != VARIANT_FALSE; return true;
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT:
    case VT_R4:
    case VT_R8: {
        VARIANT number;
        VariantInit(&number);
        if (FAILED(VariantChangeType(&number, v, 0, VT_R8)))
            return false;
        out = number.dblVal;
        return true;
    }
    default: return false;
    }
}

// The page's answer as a value.
HRESULT ResultOf(const QVariantMap &answer, VARIANT *result, EXCEPINFO *exception)
{
    const QString kind = answer.value(QStringLiteral("k")).toString();
    if (kind == QLatin1String("missing"))
        return DISP_E_MEMBERNOTFOUND;
    const QVariant value = answer.value(QStringLiteral("v"));
    if (kind == QLatin1String("error")) {
        if (exception) {
            *exception = EXCEPINFO{};
            exception->bstrDescription = BstrOf(value.toString());
            exception->scode = DISP_E_EXCEPTION;
        }
        return DISP_E_EXCEPTION;
    }
    VARIANT out;
    VariantInit(&out);
    const QString type = answer.value(QStringLiteral("t")).toString();
    if (type == QLatin1String("undefined")) {
        out.vt = VT_EMPTY;
    } else if (value.isNull() || type == QLatin1String("null")) {
        out.vt = VT_NULL;
    } else if (type == QLatin1String("boolean")) {
        out.vt = VT_BOOL;
        out.boolVal = value.toBool() ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (type == QLatin1String("number")) {
        const double number = value.toDouble();
        if (std::floor(number) == number && number >= -2147483648.0 && number <= 2147483647.0) {
            out.vt = VT_I4;
            out.lVal = static_cast<LONG>(number);
        } else {
            out.vt = VT_R8;
            out.dblVal = number;
        }
    } else {
        out.vt = VT_BSTR;
        out.bstrVal = BstrOf(value.toString());
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
    }
    VariantClear(result);
    *result = out;
    return S_OK;
}

// The call in the page: [name, arguments, as a method]. Objects come back
// as their JSON text, functions and the like as their text.
const char kWaitedCall[] =
    "(function(c){var f=window[c[0]];try{var r;"
    "if(c[2]&&typeof f==='function')r=f.apply(window,c[1]);"
    "else if(!c[2]&&f!==undefined)r=f;"
    "else return{k:'missing'};"
    "var t=r===null?'null':typeof r;"
    "if(t==='object'){try{r=JSON.stringify(r);}catch(x){r=String(r);}t='string';}"
    "else if(t!=='string'&&t!=='number'&&t!=='boolean'&&t!=='undefined'){r=String(r);t='string';}"
    "return{k:'value',t:t,v:r===undefined?null:r};"
    "}catch(e){return{k:'error',v:String(e)};}})(%1)";
const char kQueuedCall[] =
    "(function(c){try{var f=window[c[0]];if(typeof f==='function')f.apply(window,c[1]);}catch(e){}})(%1)";

class PageScript final : public PageDispatch<IDispatch> {
public:
    explicit PageScript(HWND browser) : m_browser(browser) {}

    STDMETHODIMP QueryInterface(REFIID riid, void **out) override
    {
        IDispatch *self = this;
        return Answer(riid, out, {{&IID_IUnknown, self}, {&IID_IDispatch, self}});
    }

    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override
    {
        if (!names || !ids || count == 0)
            return E_INVALIDARG;
        if (!OnPageThread())
            return RPC_E_WRONG_THREAD;
        // Only the first name is a member; named arguments are not taken.
        for (UINT i = 1; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        const QString name = names[0] ? QString::fromUtf16(names[0]) : QString();
        if (name.isEmpty()) {
            ids[0] = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        ids[0] = Names().IdOf(name);
        return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }

    STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS *params, VARIANT *result,
                        EXCEPINFO *exception, UINT *argError) override
    {
        if (!OnPageThread())
            return RPC_E_WRONG_THREAD;
        QString name;
        if (!Names().NameOf(member, name))
            return DISP_E_MEMBERNOTFOUND;
        if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
            return DISP_E_MEMBERNOTFOUND;
        if (params && params->cNamedArgs)
            return DISP_E_NONAMEDARGS;
        const UINT count = params ? params->cArgs : 0;
        if (count && !params->rgvarg)
            return E_INVALIDARG;
        // The last argument comes first.
        QJsonArray args;
        for (UINT i = 0; i < count; ++i) {
            QJsonValue arg;
            const UINT at = count - 1 - i;
            if (!ArgumentOf(params->rgvarg[at], arg)) {
                if (argError)
                    *argError = at;
                return DISP_E_TYPEMISMATCH;
            }
            args.append(arg);
        }
        const bool method = (flags & DISPATCH_METHOD) != 0;
        const QString call = ScriptLiteral(QJsonArray{name, args, method});
        if (!result) {
            if (!method)
                return S_OK;
            return QueueScript(m_browser, QString::fromLatin1(kQueuedCall).arg(call)) ? S_OK : E_FAIL;
        }
        QVariant answer;
        const HRESULT hr = ReadPage(m_browser, QString::fromLatin1(kWaitedCall).arg(call), answer);
        if (FAILED(hr))
            return hr;
        return ResultOf(answer.toMap(), result, exception);
    }

private:
    HWND m_browser;
};

}  // namespace

IDispatch *NewPageScript(HWND browser) { return new PageScript(browser); }

}  // namespace platform::com
