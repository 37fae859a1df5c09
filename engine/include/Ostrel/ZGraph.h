// The drawing context of one engine window: its back screen (a 5-6-5
// picture the size of the window), the pictures it loaded, its fonts, and
// the way to the screen (Render).
#pragma once

#include "Ostrel/ZColor.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZSprite.h"
#include "win32/WinTypes.h"

#include <memory>
#include <mutex>
#include <vector>

class ZArea;

class ZGraph {
public:
    ZGraph();
    ~ZGraph();
    ZGraph(const ZGraph &) = delete;
    ZGraph &operator=(const ZGraph &) = delete;

    // A back screen of width x height for `hWnd` (null: off-screen only).
    // 0 on success.
    long Init(HWND hWnd, int width, int height, int colorMode = OSTREL_COLOR_565);
    // Frees the back screen and every picture still loaded.
    void Release();
    // New size; the content is kept where it overlaps.
    bool Resize(int width, int height);

    HWND GetHWnd() const { return m_hWnd; }
    ZSprite *GetBackScreen() { return &m_back; }
    int GetWidth() const { return m_back.GetWidth(); }
    int GetHeight() const { return m_back.GetHeight(); }

    // Loads a picture file (.orq, .png, .gif, .jpg, .ico, .bmp; the hall's
    // path form). Flags 0x10 colour-key it with `colorKey` (pixels that are
    // fully transparent in the file take the key colour); a picture with
    // partial transparency keeps an alpha channel. Null (and a Debug line)
    // when the file is missing or not a picture. The graph owns the result
    // until ReleaseZSprite.
    ZSprite *Load(const char *path, DWORD flags = ZLOAD_MEMORY | ZLOAD_COLORKEY, WORD colorKey = ZCOLOR_KEY_DEFAULT);
    // The same from bytes in memory (`name` for the log).
    ZSprite *LoadFromMemory(const void *data, std::size_t size, DWORD flags = ZLOAD_MEMORY | ZLOAD_COLORKEY,
                            WORD colorKey = ZCOLOR_KEY_DEFAULT, const char *name = "");
    // A new black picture owned by the graph.
    ZSprite *CreateSprite(int width, int height, bool alpha = false);
    // Gives a picture back; null and pictures of other graphs are ignored.
    void ReleaseZSprite(ZSprite *sprite);
    int GetSpriteCount() const;

    // Fills the back screen.
    void Clear(DWORD color);
    // Cut mode: with it on, drawing onto the back screen is cut to the cut
    // rectangle (the whole screen unless set); off, only to the screen.
    void SetCutMode(bool on);
    bool GetCutMode() const { return m_back.GetCutEnabled(); }
    void SetCutRect(const RECT *rect);

    // Fonts: a default font (made on first use) and fonts registered by
    // number for the graph's users. The graph does not own registered fonts.
    ZFont *GetDefaultFont();
    void SetDefaultFont(ZFont *font);
    int RegisterFont(ZFont *font);  // its number, or -1 for null
    // Forgets a font its owner is about to delete: its number then gives
    // null (the other numbers stay), and it stops being the default.
    void UnregisterFont(ZFont *font);
    ZFont *GetFont(int number) const;

    // Copies a rectangle of the back screen (null: all of it), cut to
    // `area` when given, to the window. Thread: UI (elsewhere E_FAIL and a
    // Debug line). 0 on success.
    long Render(const RECT *rect = nullptr, const ZArea *area = nullptr);
    // Copies `rect` of the back screen (cut to `area` when given) to another
    // window, its top-left landing at (dstX, dstY) of that window: a child
    // window showing its part of a shared back screen.
    long RenderTo(HWND hWnd, const RECT &rect, int dstX, int dstY, const ZArea *area = nullptr);

    bool SaveJPG(const char *path, int quality = 90) const { return m_back.SaveJPG(path, quality); }

private:
    HWND m_hWnd = nullptr;
    ZSprite m_back;
    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<ZSprite>> m_sprites;
    std::unique_ptr<ZFont> m_ownDefault;
    ZFont *m_default = nullptr;
    std::vector<ZFont *> m_fonts;
};

// The engine's text output on a graph's back screen at a stock font size.
void ZPrint(ZGraph *graph, int size, int x, int y, DWORD color, const char *text, int width = 0);
