// Internal to the COM layer: the objects over a browser control's page and
// what they share. A page object holds the control's window handle only;
// once the window is gone its calls fail (E_FAIL) or do nothing.
#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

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

}  // namespace platform::com
