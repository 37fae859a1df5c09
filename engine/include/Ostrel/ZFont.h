// A font the engine measures and prints text with. Faces are the hall's
// names ("宋体"); sizes are in pixels.
#pragma once

#include "win32/WinTypes.h"

#include <memory>
#include <string>

class ZSprite;

class ZFont {
public:
    ZFont();  // the default font: the hall's Chinese face at 12 pixels
    ZFont(const char *face, int size, bool bold = false);
    ~ZFont();
    ZFont(const ZFont &) = delete;
    ZFont &operator=(const ZFont &) = delete;

    bool Create(const char *face, int size, bool bold = false);

    int GetStringWidth(const char *text, int length = -1) const;
    int GetHeight() const;
    int GetSize() const { return m_size; }
    bool IsBold() const { return m_bold; }
    const char *GetFace() const { return m_face.c_str(); }

    // One line of text at (x, y) (its top) in a 5-6-5 colour, cut at
    // `maxWidth` pixels when that is above 0. Used by ZSprite::Printf.
    void Print(ZSprite *target, int x, int y, WORD color, const char *text, int length = -1, int maxWidth = 0) const;

    // The process's stock font of a pixel size (11, 12, ...), made on first use.
    static ZFont *GetStock(int size);

    struct Impl;

private:
    std::string m_face;
    int m_size = 12;
    bool m_bold = false;
    std::unique_ptr<Impl> m_impl;
};
