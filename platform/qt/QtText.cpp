/*
 * Bridges GBK bytes and QString by way of UTF-16, which QString itself stores, so only the GBK
 * step needs a conversion table.
 */
#include "qt/QtText.h"

#include <cstring>

#include "platform/Gbk.h"

namespace platform {

QString FromGbk(const char *text, int len)
{
    if (text == nullptr)
        return QString();
    // With an explicit length the text needs no terminator; only a negative length relies on one.
    const std::size_t n = len < 0 ? std::strlen(text) : static_cast<std::size_t>(len);
    const std::u16string wide = GbkToUtf16(std::string_view(text, n));
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

QString FromGbk(const std::string &text) { return FromGbk(text.data(), static_cast<int>(text.size())); }

std::string ToGbk(const QString &text)
{
    return Utf16ToGbk(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size())));
}

}  // namespace platform
