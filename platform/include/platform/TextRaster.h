// Text for the engine's own drawing: measuring and rasterising one line of
// GBK text with a font into an 8-bit coverage mask that the engine blends
// into its pictures. Faces of the original platform's Chinese fonts (and
// any face not installed here) map to the installed "WenQuanYi Micro Hei".
// Usable from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Coverage 0 (none) .. 255 (full), `width` x `height`, row after row; the
// line's top is row 0 and its base line lies at the font's ascent.
struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

class TextFont {
public:
    // `faceGbk` null or empty: the default face. `pixelSize` below 1 is 12.
    TextFont(const char *faceGbk, int pixelSize, bool bold);
    ~TextFont();
    TextFont(const TextFont &) = delete;
    TextFont &operator=(const TextFont &) = delete;

    int Height() const;  // line height in pixels
    int Ascent() const;
    // Advance width of the text (`length` < 0: up to the NUL).
    int Width(const char *gbk, int length = -1) const;
    void Raster(const char *gbk, int length, TextMask &out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
