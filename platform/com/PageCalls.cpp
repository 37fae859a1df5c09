/*
 * Turns values into script literals and page text into BSTRs, and evaluates expressions in a
 * browser's page for the objects of this layer.
 */
#include "PageObjects.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "mfc/WebPageScripts.h"

namespace platform::com {

QString ScriptLiteral(const QJsonValue &value)
{
    // A document holds an array; the literal is its one element.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts off the array's brackets: ["a"] becomes "a".
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

BSTR BstrOf(const QString &text)
{
    // Passing the size keeps NUL characters inside the text.
    return SysAllocStringLen(reinterpret_cast<const OLECHAR *>(text.utf16()), static_cast<UINT>(text.size()));
}

HRESULT ReadPage(HWND browser, const QString &expression, QVariant &value)
{
    if (!HasBrowserPage(browser))
        return E_FAIL;
    return CallScript(browser, expression, value) ? S_OK : E_PENDING;
}

}  // namespace platform::com
