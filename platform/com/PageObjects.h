// Internal to the COM layer: the objects over a browser control's page and
// what they share. A page object holds the control's window handle only;
// once the window is gone its calls fail (E_FAIL) or do nothing.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

#include "ComObject.h"
#include "com/HtmlDocument.h"

namespace platform::com {

// New objects, one reference each.
IDispatch *NewPageDocument(HWND browser);
IDispatch *NewPageScript(HWND browser);
IHTMLElement *NewPageBody(HWND browser);

// A value as a script literal (JSON): text of any kind reaches the page as
// data, never as script.
QString ScriptLiteral(const QJsonValue &value);

// Text of the page as a new BSTR (null when out of memory).
BSTR BstrOf(const QString &text);

// Runs `expression` in the page after everything queued and gives its
// value; E_FAIL without a page, E_PENDING when no answer came in time.
HRESULT ReadPage(HWND browser, const QString &expression, QVariant &value);

// A getter's read of the page: `*out` holds `empty` until the value of
// `expression` arrives and `convert` turns it into `*out`. E_POINTER without
// `out`, RPC_E_WRONG_THREAD off the page's thread, else as ReadPage.
template <typename T, typename Convert>
HRESULT ReadPageInto(HWND browser, const QString &expression, T *out, T empty, Convert convert)
{
    if (!out)
        return E_POINTER;
    *out = empty;
    if (!OnPageThread())
        return RPC_E_WRONG_THREAD;
    QVariant value;
    const HRESULT hr = ReadPage(browser, expression, value);
    if (SUCCEEDED(hr))
        *out = convert(value);
    return hr;
}

}  // namespace platform::com
