// Skinned backs that stretch to any size: a picture cut in nine parts
// (corners kept, edges and middle stretched or tiled), composed into one
// picture of the asked size.
//
// Description file (a ZExcelTable, key in column 0, value in column 1):
//   picture   the source picture (required)
//   left, top, right, bottom   widths of the fixed borders in pixels; top
//             is the title height, bottom the bottom border (default 0)
//   tile      1: edges and middle repeat instead of stretching (default 0)
// A colour-keyed load (flags 0x10) keeps the key in the composed picture,
// so rounded corners stay transparent.
#pragma once

#include "Ostrel/ZColor.h"
#include "win32/WinTypes.h"

#include <string>

class ZGraph;
class ZSprite;

class ZWndBack {
public:
    explicit ZWndBack(ZGraph *graph, const char *file = nullptr);
    virtual ~ZWndBack();
    ZWndBack(const ZWndBack &) = delete;
    ZWndBack &operator=(const ZWndBack &) = delete;

    // Reads the description file. 0 on success.
    long Load(const char *file);
    // Loads the picture (`loadFlags` as ZGraph::Load) and composes it at
    // width x height. 0 on success.
    long Create(int width, int height, int colorMode = OSTREL_COLOR_565, DWORD loadFlags = 17);
    // Composes again at a new size (nothing when the size is the same).
    long Update(int width, int height);
    long Resize(int width, int height) { return Update(width, height); }
    void Release();

    // The composed picture, or null before Create.
    ZSprite *GetData() const { return m_composed; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetTitleHeight() const { return m_top; }
    int GetBorderHeight() const { return m_bottom; }
    int GetBorderWidth() const { return m_left; }
    const char *GetPictureName() const { return m_picture.c_str(); }
    // Draws the composed picture colour-keyed.
    void Draw(ZSprite *target, int x, int y) const;

protected:
    void Compose();

    ZGraph *m_graph;
    std::string m_file;
    std::string m_picture;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    bool m_tile = false;
    DWORD m_loadFlags = 17;
    ZSprite *m_source = nullptr;
    ZSprite *m_composed = nullptr;
    int m_width = 0, m_height = 0;
};

// The form the halls use; the same back.
class ZWndBack_Ex : public ZWndBack {
public:
    using ZWndBack::ZWndBack;
};
