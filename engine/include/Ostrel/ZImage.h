// A full-colour picture (8 bits a channel) for what GDI drew: a screen
// copied into a bitmap keeps every colour, where a ZSprite would round it
// to 5-6-5. It loads from a bitmap handle and saves as a picture file.
#pragma once

#include "win32/WinTypes.h"

#include <cstdint>
#include <vector>

class ZImage {
public:
    ZImage() = default;

    // Copies the pixels of a device-dependent bitmap (CreateCompatibleBitmap,
    // CreateBitmap; monochrome ones as black and white). False for a handle
    // that is no bitmap; the picture is then empty.
    bool CreateFromHBITMAP(HBITMAP bitmap);
    void Release();
    bool IsValid() const { return m_width > 0; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // RGB(r, g, b) of a pixel; 0 outside the picture.
    COLORREF GetPixel(int x, int y) const;

    // Saving as a picture file (path in the hall's form), written to a
    // temporary name and renamed. False for an empty picture, a missing
    // folder or a failed write.
    bool SaveJPG(const char *path, int quality = 90) const;
    bool SavePNG(const char *path) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;  // 0xFFRRGGBB
};
