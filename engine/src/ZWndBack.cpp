/*
 * Builds a window background of a requested size from one picture by cutting it into nine parts:
 * corners keep their size while the edges and the centre are stretched or tiled. Load reads the
 * picture name and border widths from a table, Create loads the picture, and Update composes a
 * sprite whenever the size changes. Draw shows that composed sprite, so the scaling is not
 * repeated at each draw.
 */
#include "Ostrel/ZWndBack.h"

#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZWordParser.h"

#include <algorithm>

namespace {

int Number(const ZExcelTable &t, const char *key, int fallback)
{
    // Keys are looked up in column 0 and their values read from column 1. A missing, non-numeric
    // or negative value gives the fallback.
    const int row = t.Find_Y(0, key);
    if (row < 0)
        return fallback;
    int v = fallback;
    if (ZWordParser::Parse(t.GetData(1, row), v) != ZWordParser::kindNumber || v < 0)
        return fallback;
    return v;
}

// Copies src rectangle s of `from` onto `to` at rectangle d, stretched or tiled.
void Part(const ZSprite *from, RECT s, ZSprite *to, RECT d, bool tile)
{
    const int sw = s.right - s.left, sh = s.bottom - s.top;
    const int dw = d.right - d.left, dh = d.bottom - d.top;
    // Borders of width 0 give empty parts, which are skipped before the divisions below.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    const WORD *src = from->GetBits();
    WORD *dst = to->GetBits();
    const int sp = from->GetPitch(), dp = to->GetPitch();
    for (int y = 0; y < dh; ++y) {
        // Stretching picks the nearest lower source row: with 10 rows onto 25, row 24 reads 240 /
        // 25 = 9. The wide product cannot overflow, and the result stays below sh.
        const int sy = s.top + (tile ? y % sh : static_cast<int>(static_cast<long long>(y) * sh / dh));
        const WORD *srow = src + static_cast<std::ptrdiff_t>(sy) * sp;
        WORD *drow = dst + static_cast<std::ptrdiff_t>(d.top + y) * dp + d.left;
        for (int x = 0; x < dw; ++x)
            drow[x] = srow[s.left + (tile ? x % sw : static_cast<int>(static_cast<long long>(x) * sw / dw))];
    }
}

}  // namespace

ZWndBack::ZWndBack(ZGraph *graph, const char *file) : m_graph(graph)
{
    if (file)
        Load(file);
}

ZWndBack::~ZWndBack() { Release(); }

long ZWndBack::Load(const char *file)
{
    m_file = file ? file : "";
    ZExcelTable table;
    if (table.Open(file) != S_OK)
        return ZRet(E_FAIL, "ZWndBack::Load() open %s fail!", m_file.c_str());
    const int row = table.Find_Y(0, "picture");
    // A failure up to here keeps the earlier picture name and borders.
    if (row < 0 || !*table.GetData(1, row))
        return ZRet(E_FAIL, "ZWndBack::Load() %s has no picture", m_file.c_str());
    m_picture = table.GetData(1, row);
    m_left = Number(table, "left", 0);
    m_top = Number(table, "top", 0);
    m_right = Number(table, "right", 0);
    m_bottom = Number(table, "bottom", 0);
    m_tile = Number(table, "tile", 0) != 0;
    return S_OK;
}

long ZWndBack::Create(int width, int height, int colorMode, DWORD loadFlags)
{
    (void)colorMode;  // every picture of the engine is 5-6-5
    if (!m_graph || m_picture.empty())
        return ZRet(E_FAIL, "ZWndBack::Create() %s: nothing loaded", m_file.c_str());
    m_loadFlags = loadFlags;
    if (!m_source)
        m_source = m_graph->Load(m_picture.c_str(), loadFlags);
    if (!m_source)
        return ZRet(E_FAIL, "ZWndBack::Create() load %s fail!", m_picture.c_str());
    // Update raises sizes to at least 1, so 0 matches none and forces a new composition.
    m_width = m_height = 0;
    return Update(width, height);
}

long ZWndBack::Update(int width, int height)
{
    if (!m_source || !m_graph)
        return E_FAIL;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The sprite is tested too, because after a failed CreateSprite the old size is still stored
    // without a sprite.
    if (m_composed && width == m_width && height == m_height)
        return S_OK;
    if (m_composed)
        m_graph->ReleaseZSprite(m_composed);
    m_composed = m_graph->CreateSprite(width, height);
    if (!m_composed)
        return ZRet(E_FAIL, "ZWndBack::Update() %d x %d fail!", width, height);
    m_width = width;
    m_height = height;
    Compose();
    return S_OK;
}

void ZWndBack::Compose()
{
    const int sw = m_source->GetWidth(), sh = m_source->GetHeight();
    // Borders never take more than the source or the target has.
    const int l = std::min({m_left, sw / 2, m_width / 2}), r = std::min({m_right, sw - l, m_width - l});
    const int t = std::min({m_top, sh / 2, m_height / 2}), b = std::min({m_bottom, sh - t, m_height - t});
    // Cut positions in the source and in the target. Both use the same border widths, so corners
    // are copied pixel for pixel.
    const int sx[4] = {0, l, sw - r, sw}, sy[4] = {0, t, sh - b, sh};
    const int dx[4] = {0, l, m_width - r, m_width}, dy[4] = {0, t, m_height - b, m_height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Part(m_source, RECT{sx[i], sy[j], sx[i + 1], sy[j + 1]}, m_composed,
                 RECT{dx[i], dy[j], dx[i + 1], dy[j + 1]}, m_tile && (i == 1 || j == 1));
    // Part copies pixels without blending, so those in the key colour stay exact and the same key
    // works on the result.
    if (m_source->HasColorKey())
        m_composed->SetColorKey(m_source->GetColorKey());
}

void ZWndBack::Release()
{
    if (m_graph) {
        m_graph->ReleaseZSprite(m_composed);
        m_graph->ReleaseZSprite(m_source);
    }
    // The picture name and borders are kept, so Create can load again without another Load.
    m_composed = m_source = nullptr;
    m_width = m_height = 0;
}

void ZWndBack::Draw(ZSprite *target, int x, int y) const
{
    if (m_composed)
        m_composed->Draw_ck(target, x, y);
}
