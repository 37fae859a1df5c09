/*
 * Measures GBK text and renders it to 8-bit coverage masks with Qt fonts. A TextFont settles its
 * face, size and metrics once, in its constructor; measuring and rendering then convert the text
 * to QString and use those stored objects. One process-wide lock serialises the Qt font work of
 * all TextFont objects, and the text conversion is done before taking it.
 */
#include "platform/TextRaster.h"

#include "qt/QtText.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <cstring>
#include <mutex>

namespace platform {

namespace {

const char kCjkFace[] = "WenQuanYi Micro Hei";

// Font database and metrics are shared by every thread that draws text.
std::mutex &FontLock()
{
    static std::mutex lock;
    return lock;
}

QString FaceFor(const char *faceGbk)
{
    // No name, any byte of 0x80 or above, a listed CJK face or a family that is not installed all
    // lead to the same fallback face.
    if (!faceGbk || !*faceGbk)
        return QString::fromLatin1(kCjkFace);
    for (const char *p = faceGbk; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            return QString::fromLatin1(kCjkFace);  // a Chinese face name
    const QString face = QString::fromLatin1(faceGbk);
    static const char *const cjkAscii[] = {"SimSun",   "NSimSun", "SimHei",   "Microsoft YaHei", "MingLiU",
                                           "PMingLiU", "KaiTi",   "FangSong", "DFKai-SB"};
    for (const char *name : cjkAscii)
        if (face.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(kCjkFace);
    return QFontDatabase::hasFamily(face) ? face : QString::fromLatin1(kCjkFace);
}

}  // namespace

struct TextFont::Impl {
    QFont font;
    // QFontMetrics has no default constructor, so a default font's metrics fill the place until
    // the TextFont constructor assigns the real ones.
    QFontMetrics metrics{QFont()};
};

TextFont::TextFont(const char *faceGbk, int pixelSize, bool bold) : m_impl(std::make_unique<Impl>())
{
    std::lock_guard<std::mutex> guard(FontLock());
    QFont font(FaceFor(faceGbk));
    // The CJK face comes second in the list, so characters missing from a Latin face are still
    // found there.
    font.setFamilies({font.family(), QString::fromLatin1(kCjkFace)});
    font.setPixelSize(pixelSize < 1 ? 12 : pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    m_impl->font = font;
    m_impl->metrics = QFontMetrics(font);
}

TextFont::~TextFont() = default;

int TextFont::Height() const
{
    std::lock_guard<std::mutex> guard(FontLock());
    return m_impl->metrics.height();
}

int TextFont::Ascent() const
{
    std::lock_guard<std::mutex> guard(FontLock());
    return m_impl->metrics.ascent();
}

int TextFont::Width(const char *gbk, int length) const
{
    // Zero means no text, while a negative length means up to the NUL, as in FromGbk.
    if (!gbk || length == 0)
        return 0;
    const QString text = FromGbk(gbk, length);
    std::lock_guard<std::mutex> guard(FontLock());
    return m_impl->metrics.horizontalAdvance(text);
}

void TextFont::Raster(const char *gbk, int length, TextMask &out) const
{
    out = TextMask{};
    if (!gbk || length == 0)
        return;
    const QString text = FromGbk(gbk, length);
    std::lock_guard<std::mutex> guard(FontLock());
    const int width = m_impl->metrics.horizontalAdvance(text);
    const int height = m_impl->metrics.height();
    if (width <= 0 || height <= 0)
        return;
    QImage image(width, height, QImage::Format_Alpha8);
    image.fill(0);
    {
        // The painter lives in its own block so that painting has ended before the pixels are
        // read.
        QPainter painter(&image);
        painter.setFont(m_impl->font);
        painter.setPen(QColor(0, 0, 0, 255));
        // drawText takes the baseline, not the top edge, so the ascent puts the tallest part of
        // the line at row 0.
        painter.drawText(0, m_impl->metrics.ascent(), text);
    }
    out.width = width;
    out.height = height;
    out.coverage.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Copied row by row because QImage pads each line to a multiple of 4 bytes: a width of 5 takes
    // 8 bytes there but 5 in the mask.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                    image.constScanLine(y), static_cast<std::size_t>(width));
}

}  // namespace platform
