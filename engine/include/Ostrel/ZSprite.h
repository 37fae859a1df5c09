// A picture of the engine: 16-bit 5-6-5 pixels, an optional colour key and
// an optional 8-bit alpha channel. The graph's back screen is one too.
//
// Drawing calls are made on the picture that is drawn and name the target:
// `logo->Draw_alpha(graph->GetBackScreen(), 10, 13)`. A picture draws its
// source rectangle (the whole picture unless set; frames of a strip set it),
// placed with that rectangle's top-left at (x, y). Every draw is cut to the
// target and, when the target has one, to its cut rectangle.
#pragma once

#include "Ostrel/ZColor.h"
#include "win32/WinTypes.h"

#include <cstdio>
#include <string>
#include <vector>

class ZFont;

class ZSprite {
public:
    ZSprite() = default;
    ZSprite(int width, int height, bool alpha = false) { Create(width, height, alpha); }
    virtual ~ZSprite() = default;

    // A black picture (alpha channel fully opaque when asked for). False for
    // a size below 1 or too large.
    bool Create(int width, int height, bool alpha = false);
    void Release();
    bool IsValid() const { return m_width > 0; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetPitch() const { return m_width; }  // pixels per row
    WORD *GetBits() { return m_pixels.data(); }
    const WORD *GetBits() const { return m_pixels.data(); }

    // Alpha channel (0 transparent .. 255 opaque), or null without one.
    bool HasAlpha() const { return !m_alpha.empty(); }
    BYTE *GetAlphaBits() { return m_alpha.empty() ? nullptr : m_alpha.data(); }
    void EnableAlpha(bool on);

    // Pixel access; outside the picture reads give 0 and writes do nothing.
    WORD GetPixel(int x, int y) const;
    void SetPixel(int x, int y, WORD color);
    BYTE GetAlpha(int x, int y) const;

    // Colour key: pixels of that colour are not drawn by Draw_ck and
    // Draw_alpha.
    void SetColorKey(WORD key);
    bool SetColorKeyFromPixel(int x, int y);  // false outside the picture
    void DisableColorKey() { m_hasKey = false; }
    bool HasColorKey() const { return m_hasKey; }
    WORD GetColorKey() const { return m_key; }

    // Source rectangle (cut to the picture); null gives the whole picture.
    void SetSrcRect(const RECT *rect);
    void SetSrcRect(int left, int top, int right, int bottom);
    RECT GetSrcRect() const;
    int GetSrcWidth() const;
    int GetSrcHeight() const;
    // Frame `index` of `count` equal frames side by side.
    void SetFrame(int index, int count);

    // Cut rectangle of drawing onto this picture; null removes it.
    void SetCutRect(const RECT *rect);
    bool GetCutRect(RECT &rect) const;
    void SetCutEnabled(bool on) { m_cutEnabled = on; }
    bool GetCutEnabled() const { return m_cutEnabled; }

    // Drawing this picture onto `target`.
    void Draw(ZSprite *target, int x, int y) const;
    void Draw_ck(ZSprite *target, int x, int y) const;
    // Blends by the alpha channel (when there is one) times `alpha`/255.
    void Draw_alpha(ZSprite *target, int x, int y, int alpha = 255) const;
    // Only the first `width` columns of the source rectangle.
    void Draw_cut(ZSprite *target, int x, int y, int width, bool colorKey = true) const;
    // The source rectangle scaled to w x h (nearest pixel).
    void DrawStretch(ZSprite *target, int x, int y, int w, int h, bool colorKey = true) const;

    // Filling this picture (cut like drawing onto it).
    void Clear(DWORD color);
    void Clear(int x, int y, int w, int h, DWORD color);
    void Clear_alpha(int x, int y, int w, int h, DWORD color, int alpha);
    void DrawLine(int x1, int y1, int x2, int y2, DWORD color);
    void DrawRect(int left, int top, int right, int bottom, DWORD color);  // one-pixel outline, corners inclusive

    // Text onto this picture. With arguments `format` is a printf format;
    // without any it is printed as it is (a '%' in it stays a '%').
    template <typename... Args>
    void Printf(ZFont *font, int x, int y, DWORD color, const char *format, Args... args)
    {
        if constexpr (sizeof...(Args) == 0) {
            Print(font, x, y, color, format);
        } else {
            char text[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
            std::snprintf(text, sizeof text, format, args...);
#pragma GCC diagnostic pop
            Print(font, x, y, color, text);
        }
    }
    // Plain text, cut at `width` pixels when above 0. A null font is the
    // stock font of 12 pixels.
    void Print(ZFont *font, int x, int y, DWORD color, const char *text, int width = 0);
    // With the stock font of `size` pixels (11, 12, ...).
    void Print(int size, int x, int y, DWORD color, const char *text, int width = 0);

    // Saving as a picture file (path in the hall's form); written to a
    // temporary name and renamed, so a failed save leaves no half file.
    bool SaveJPG(const char *path, int quality = 90) const;
    bool SavePNG(const char *path) const;


private:
    enum class Mode { Copy, Key, Alpha };
    void Blit(ZSprite *target, int x, int y, RECT src, Mode mode, int alpha) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<WORD> m_pixels;
    std::vector<BYTE> m_alpha;
    bool m_hasKey = false;
    WORD m_key = ZCOLOR_KEY_DEFAULT;
    bool m_hasSrc = false;
    RECT m_src{0, 0, 0, 0};
    bool m_hasCut = false;
    bool m_cutEnabled = true;
    RECT m_cut{0, 0, 0, 0};
};
