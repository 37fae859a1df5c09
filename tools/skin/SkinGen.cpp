// Draws the default skin: every picture and frame file of the list (see
// DefaultSkin.txt) into the program folder, with the engine's own drawing.
//
//   skin-gen <list file> <program folder>
//
// The list is UTF-8; its paths and labels become GBK, as the hall reads them.
// A row of skin 1's folder "hall1" (or of a game's folder "data") is drawn
// again for each skin of kOwnColours, in that skin's colours, where the hall
// reads that skin ("Hall5\...", "data5\..."); a row in such a skin's own
// folder takes its colours too.
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZSprite.h"
#include "Ostrel/ZWordParser.h"
#include "platform/Application.h"
#include "platform/Gbk.h"
#include "platform/PathMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <strings.h>
#include <unistd.h>

namespace {

constexpr WORD kKey = ZCOLOR_KEY_DEFAULT;
constexpr double kPi = 3.14159265358979323846;

struct Theme {
    WORD top, bottom, border, text;
};
// normal, mouse over, pressed, disabled
const Theme kButton[4] = {
    {rgb(104, 166, 236), rgb(40, 100, 182), rgb(24, 60, 124), rgb(255, 255, 255)},
    {rgb(140, 196, 252), rgb(62, 130, 216), rgb(24, 60, 124), rgb(255, 255, 255)},
    {rgb(34, 86, 160), rgb(72, 130, 206), rgb(18, 46, 98), rgb(226, 234, 246)},
    {rgb(222, 222, 222), rgb(184, 184, 184), rgb(140, 140, 140), rgb(124, 124, 124)},
};
// The frame colours: title bar, body, border.
const WORD kTitleTop = rgb(84, 148, 222), kTitleBottom = rgb(36, 90, 168);
const WORD kBodyTop = rgb(246, 250, 255), kBodyBottom = rgb(222, 234, 248);
const WORD kBorder = rgb(40, 78, 136);
const WORD kInk = rgb(28, 56, 104);

WORD Mix(WORD a, WORD b, int t, int n)
{
    if (n <= 0)
        return a;
    t = std::clamp(t, 0, n);
    const auto m = [&](int x, int y) { return x + (y - x) * t / n; };
    return rgb(m(ZColorR(a), ZColorR(b)), m(ZColorG(a), ZColorG(b)), m(ZColorB(a), ZColorB(b)));
}

void Gradient(ZSprite &s, int x, int y, int w, int h, WORD top, WORD bottom)
{
    for (int j = 0; j < h; ++j)
        s.Clear(x, y + j, w, 1, Mix(top, bottom, j, std::max(1, h - 1)));
}

// Rounds the four corners of (x, y, w, h) by keying their outer pixels.
void RoundCorners(ZSprite &s, int x, int y, int w, int h, int r, bool top = true, bool bottom = true)
{
    static const int cut[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 1, 0}};
    r = std::clamp(r, 0, 3);
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < cut[r][j]; ++i) {
            if (top) {
                s.SetPixel(x + i, y + j, kKey);
                s.SetPixel(x + w - 1 - i, y + j, kKey);
            }
            if (bottom) {
                s.SetPixel(x + i, y + h - 1 - j, kKey);
                s.SetPixel(x + w - 1 - i, y + h - 1 - j, kKey);
            }
        }
}

// A rounded panel with a vertical gradient, a border and a light inner edge.
void Panel(ZSprite &s, int x, int y, int w, int h, WORD top, WORD bottom, WORD border, int radius = 2)
{
    Gradient(s, x, y, w, h, top, bottom);
    if (w > 4 && h > 4) {
        s.DrawLine(x + 1, y + 1, x + w - 2, y + 1, Mix(top, rgb(255, 255, 255), 1, 2));
        s.DrawLine(x + 1, y + h - 2, x + w - 2, y + h - 2, Mix(bottom, border, 1, 3));
    }
    s.DrawRect(x, y, x + w - 1, y + h - 1, border);
    RoundCorners(s, x, y, w, h, std::min({radius, w / 4, h / 4}));
}

int TextWidth(const std::string &gbk, int size = 12)
{
    return gbk.empty() ? 0 : ZFont::GetStock(size)->GetStringWidth(gbk.c_str());
}

void Text(ZSprite &s, int x, int y, const std::string &gbk, WORD color, int size = 12, int width = 0)
{
    if (!gbk.empty())
        s.Print(ZFont::GetStock(size), x, y, color, gbk.c_str(), width);
}

// Centred text with a one-pixel shadow when `shadow` differs from the colour.
void Label(ZSprite &s, int x, int y, int w, int h, const std::string &gbk, WORD color, WORD shadow, int size = 12)
{
    if (gbk.empty())
        return;
    ZFont *font = ZFont::GetStock(size);
    const int tw = font->GetStringWidth(gbk.c_str());
    const int tx = x + std::max(0, (w - tw) / 2), ty = y + (h - font->GetHeight()) / 2;
    if (shadow != color)
        s.Print(font, tx + 1, ty + 1, shadow, gbk.c_str(), w);
    s.Print(font, tx, ty, color, gbk.c_str(), w);
}

bool MakeFolders(const std::string &hallPath)
{
    const std::filesystem::path disk = platform::MapPath(hallPath);
    std::error_code ec;
    std::filesystem::create_directories(disk.parent_path(), ec);
    return !ec;
}

bool WriteBytes(const std::string &path, const void *data, std::size_t size)
{
    ZFile f;
    if (!MakeFolders(path) || f.Open(path.c_str(), ZFile::modeWrite) != S_OK) {
        std::fprintf(stderr, "skin-gen: cannot write %s\n", path.c_str());
        return false;
    }
    return f.Write(data, static_cast<DWORD>(size)) == size;
}

bool WriteText(const std::string &path, const std::string &text) { return WriteBytes(path, text.data(), text.size()); }

std::string Lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool EndsWith(const std::string &s, const char *tail)
{
    const std::size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && Lower(s.substr(s.size() - n)) == tail;
}

void Put16(std::vector<unsigned char> &b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}

void Put32(std::vector<unsigned char> &b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// An icon (type 1) or cursor (type 2, hot spot given) file holding one
// 32-bit picture; key pixels become transparent.
bool SaveIconFile(const ZSprite &s, const std::string &path, int type, int hotX = 0, int hotY = 0)
{
    const int w = s.GetWidth(), h = s.GetHeight();
    const int maskPitch = ((w + 31) / 32) * 4;
    std::vector<unsigned char> dib;
    Put32(dib, 40);
    Put32(dib, static_cast<std::uint32_t>(w));
    Put32(dib, static_cast<std::uint32_t>(h * 2));
    Put16(dib, 1);
    Put16(dib, 32);
    for (int i = 0; i < 6; ++i)
        Put32(dib, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const WORD c = s.GetPixel(x, y);
            const bool clear = s.HasColorKey() && c == s.GetColorKey();
            dib.push_back(clear ? 0 : ZColorB(c));
            dib.push_back(clear ? 0 : ZColorG(c));
            dib.push_back(clear ? 0 : ZColorR(c));
            dib.push_back(clear ? 0 : 255);
        }
    for (int y = h - 1; y >= 0; --y) {
        std::vector<unsigned char> row(static_cast<std::size_t>(maskPitch), 0);
        for (int x = 0; x < w; ++x)
            if (s.HasColorKey() && s.GetPixel(x, y) == s.GetColorKey())
                row[static_cast<std::size_t>(x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
        dib.insert(dib.end(), row.begin(), row.end());
    }
    std::vector<unsigned char> file;
    Put16(file, 0);
    Put16(file, static_cast<unsigned>(type));
    Put16(file, 1);
    file.push_back(static_cast<unsigned char>(w >= 256 ? 0 : w));
    file.push_back(static_cast<unsigned char>(h >= 256 ? 0 : h));
    file.push_back(0);
    file.push_back(0);
    Put16(file, type == 2 ? static_cast<unsigned>(hotX) : 1);
    Put16(file, type == 2 ? static_cast<unsigned>(hotY) : 32);
    Put32(file, static_cast<std::uint32_t>(dib.size()));
    Put32(file, 22);
    file.insert(file.end(), dib.begin(), dib.end());
    return WriteBytes(path, file.data(), file.size());
}

// ---- Skins in their own colours ----------------------------------------------
//
// The pictures are drawn in skin 1's blues. Another skin takes the same
// pictures with skin 1's hue band moved to its own hue: a colour of that band
// keeps its saturation and its brightness as the eye sees it (luma), so
// white text stays as readable on a button as in skin 1; greys, skin tones,
// golds and reds stay as they are.
struct SkinColours {
    int skin;
    int hue;  // where skin 1's blue (hue 212) goes, in degrees
};
const SkinColours kOwnColours[] = {{5, 128}};  // skin 5 "清新绿": greens
constexpr double kSkin1Hue = 212, kBandFrom = 168, kBandTo = 268, kLeastSaturation = 0.05;

// The skin whose colours the pictures being drawn take (null: skin 1's own).
const SkinColours *g_colours = nullptr;

double Luma(double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

WORD Recolour(WORD c, const SkinColours &to)
{
    const double r = ZColorR(c), g = ZColorG(c), b = ZColorB(c);
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), span = hi - lo;
    if (hi <= 0 || span / hi < kLeastSaturation)
        return c;
    double hue = hi == r   ? 60 * std::fmod((g - b) / span + 6, 6)
                 : hi == g ? 60 * ((b - r) / span + 2)
                           : 60 * ((r - g) / span + 4);
    if (hue < kBandFrom || hue > kBandTo)
        return c;
    hue = std::fmod(hue - kSkin1Hue + to.hue + 360, 360);
    // The same saturation and value at the new hue ...
    const double sector = hue / 60, f = sector - std::floor(sector);
    const double p = lo, q = hi - span * f, t = lo + span * f;
    double rgbOut[3];
    switch (static_cast<int>(sector) % 6) {
    case 0: rgbOut[0] = hi, rgbOut[1] = t, rgbOut[2] = p; break;
    case 1: rgbOut[0] = q, rgbOut[1] = hi, rgbOut[2] = p; break;
    case 2: rgbOut[0] = p, rgbOut[1] = hi, rgbOut[2] = t; break;
    case 3: rgbOut[0] = p, rgbOut[1] = q, rgbOut[2] = hi; break;
    case 4: rgbOut[0] = t, rgbOut[1] = p, rgbOut[2] = hi; break;
    default: rgbOut[0] = hi, rgbOut[1] = p, rgbOut[2] = q; break;
    }
    // ... then the old luma: darker by scaling, lighter towards white.
    const double want = Luma(r, g, b), got = Luma(rgbOut[0], rgbOut[1], rgbOut[2]);
    for (double &v : rgbOut) {
        if (got > want)
            v = v * want / got;
        else if (got < 255)
            v = v + (255 - v) * (want - got) / (255 - got);
    }
    const auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
    const WORD out = rgb(channel(rgbOut[0]), channel(rgbOut[1]), channel(rgbOut[2]));
    return out == kKey ? c : out;
}

// `s` in the colours of the skin being drawn; key pixels stay keyed.
ZSprite InSkinColours(const ZSprite &s)
{
    ZSprite out = s;
    if (!g_colours)
        return out;
    for (int y = 0; y < out.GetHeight(); ++y)
        for (int x = 0; x < out.GetWidth(); ++x) {
            const WORD c = out.GetPixel(x, y);
            if (!(out.HasColorKey() && c == out.GetColorKey()))
                out.SetPixel(x, y, Recolour(c, *g_colours));
        }
    return out;
}

// Every picture goes out as the engine reads it: .ico and .cur as icon
// files, .jpg as JPEG, everything else (.orq, .png, .gif) as PNG data; in
// the colours of the skin being drawn.
bool Save(const ZSprite &drawn, const std::string &path)
{
    const ZSprite s = InSkinColours(drawn);
    bool ok;
    if (EndsWith(path, ".ico"))
        ok = SaveIconFile(s, path, 1);
    else if (EndsWith(path, ".cur"))
        ok = SaveIconFile(s, path, 2, 1, 1);
    else if (EndsWith(path, ".jpg"))
        ok = MakeFolders(path) && s.SaveJPG(path.c_str(), 90);
    else
        ok = MakeFolders(path) && s.SavePNG(path.c_str());
    if (!ok)
        std::fprintf(stderr, "skin-gen: cannot write %s\n", path.c_str());
    return ok;
}

std::string Stem(const std::string &path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// A list path stays inside the program folder: relative, no "..".
bool SafeListPath(const std::string &path)
{
    if (path.empty())
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (!platform::IsSafeComponent(std::string_view(path).substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// Options of the label column: tokens split by ';', "key=value" or a word.
struct Options {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::vector<std::string> words;
    bool Has(const char *word) const { return std::find(words.begin(), words.end(), word) != words.end(); }
    int Number(const char *key, int fallback) const
    {
        for (const auto &[k, v] : pairs)
            if (k == key) {
                int n = fallback;
                ZWordParser::Parse(v.c_str(), n);
                return n;
            }
        return fallback;
    }
    std::string Text(const char *key) const
    {
        for (const auto &[k, v] : pairs)
            if (k == key)
                return v;
        return {};
    }
};

Options ParseOptions(const std::string &label)
{
    Options o;
    std::size_t start = 0;
    while (start <= label.size()) {
        std::size_t end = label.find(';', start);
        if (end == std::string::npos)
            end = label.size();
        const std::string token = label.substr(start, end - start);
        const std::size_t eq = token.find('=');
        if (eq != std::string::npos)
            o.pairs.emplace_back(token.substr(0, eq), token.substr(eq + 1));
        else if (!token.empty())
            o.words.push_back(token);
        start = end + 1;
    }
    return o;
}

// Small line glyphs drawn instead of a text label: "<", ">", "^", "v", "x".
bool Glyph(ZSprite &s, int x, int y, int w, int h, const std::string &label, WORD c)
{
    const int cx = x + w / 2, cy = y + h / 2, r = std::max(2, std::min(w, h) / 5);
    if (label == "<" || label == ">") {
        const int d = label == "<" ? -1 : 1;
        for (int i = 0; i <= r; ++i)
            s.DrawLine(cx - d * r / 2 + d * i, cy - (r - i), cx - d * r / 2 + d * i, cy + (r - i), c);
        return true;
    }
    if (label == "^" || label == "v") {
        const int d = label == "^" ? -1 : 1;
        for (int i = 0; i <= r; ++i)
            s.DrawLine(cx - (r - i), cy - d * r / 2 + d * i, cx + (r - i), cy - d * r / 2 + d * i, c);
        return true;
    }
    if (label == "x") {
        s.DrawLine(cx - r, cy - r, cx + r, cy + r, c);
        s.DrawLine(cx - r + 1, cy - r, cx + r, cy + r - 1, c);
        s.DrawLine(cx + r, cy - r, cx - r, cy + r, c);
        s.DrawLine(cx + r - 1, cy - r, cx - r, cy + r - 1, c);
        return true;
    }
    return false;
}

// 4 frames side by side: normal, mouse over, pressed, disabled.
bool Button(const std::string &path, int w, int h, const std::string &label)
{
    ZSprite s(w * 4, h);
    s.Clear(kKey);
    for (int f = 0; f < 4; ++f) {
        const Theme &t = kButton[f];
        Panel(s, f * w, 0, w, h, t.top, t.bottom, t.border, h >= 14 ? 3 : 1);
        const int dy = f == 2 ? 1 : 0;
        if (!Glyph(s, f * w + dy, dy, w, h, label, t.text))
            Label(s, f * w + dy, dy, w, h, label, t.text, f == 3 ? t.text : t.border,
                  TextWidth(label) > w - 2 ? 11 : 12);
    }
    return Save(s, path);
}

// A tab: rounded top, open bottom; the pressed frame is the front tab.
// `looks` picks the frames drawn side by side (0 normal, 1 mouse over, 2
// pressed and in front, 3 disabled and in front, 4 dark and in front).
bool Tab(const std::string &path, int w, int h, const std::string &label, const std::vector<int> &looks = {0, 1, 2, 3})
{
    ZSprite s(w * static_cast<int>(looks.size()), h);
    s.Clear(kKey);
    const Theme tabs[5] = {
        {rgb(206, 224, 246), rgb(168, 196, 232), kBorder, kInk},
        {rgb(230, 240, 252), rgb(186, 210, 240), kBorder, kInk},
        {rgb(255, 255, 255), kBodyTop, kBorder, rgb(16, 40, 90)},
        {rgb(255, 255, 255), kBodyTop, kBorder, rgb(16, 40, 90)},  // the tab in front is disabled
        {kTitleTop, kTitleBottom, kBorder, rgb(255, 255, 255)},
    };
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const int f = looks[i];
        const int x = static_cast<int>(i) * w;
        const int top = f >= 2 ? 0 : 2;
        Gradient(s, x + 1, top, w - 2, h - top, tabs[f].top, tabs[f].bottom);
        s.DrawLine(x, top + 2, x, h - 1, tabs[f].border);
        s.DrawLine(x + w - 1, top + 2, x + w - 1, h - 1, tabs[f].border);
        s.DrawLine(x + 2, top, x + w - 3, top, tabs[f].border);
        s.SetPixel(x + 1, top + 1, tabs[f].border);
        s.SetPixel(x + w - 2, top + 1, tabs[f].border);
        s.SetPixel(x, top, kKey);
        s.SetPixel(x + w - 1, top, kKey);
        if (f < 2)
            s.DrawLine(x, h - 1, x + w - 1, h - 1, tabs[f].border);
        Label(s, x, top / 2, w, h, label, tabs[f].text, tabs[f].text);
    }
    return Save(s, path);
}

// A check box of 4 frames; "on" draws it checked.
bool Check(const std::string &path, int w, int h, const std::string &label)
{
    ZSprite s(w * 4, h);
    s.Clear(kKey);
    const bool on = label == "on";
    for (int f = 0; f < 4; ++f) {
        const int x = f * w;
        const WORD border = f == 3 ? rgb(150, 150, 150) : f == 1 ? rgb(60, 120, 210) : kBorder;
        Gradient(s, x, 0, w, h, f == 3 ? rgb(236, 236, 236) : rgb(255, 255, 255),
                 f == 3 ? rgb(220, 220, 220) : rgb(220, 232, 248));
        s.DrawRect(x, 0, x + w - 1, h - 1, border);
        if (on) {
            const WORD c = f == 3 ? rgb(150, 150, 150) : rgb(30, 110, 40);
            for (int d = 0; d < 2; ++d) {
                s.DrawLine(x + 3, h / 2 + d - 1, x + w / 2 - 1, h - 4 + d - 1, c);
                s.DrawLine(x + w / 2 - 1, h - 4 + d - 1, x + w - 4, 3 + d - 1, c);
            }
        }
    }
    return Save(s, path);
}

bool Picture(const std::string &path, int w, int h, const std::string &label)
{
    ZSprite s(w, h);
    s.Clear(kKey);
    Panel(s, 0, 0, w, h, rgb(248, 251, 255), rgb(210, 226, 246), rgb(112, 146, 192), std::min(w, h) >= 12 ? 3 : 0);
    if (!Glyph(s, 0, 0, w, h, label, kInk))
        Label(s, 0, 0, w, h, label, kInk, rgb(255, 255, 255), TextWidth(label) > w - 2 ? 11 : 12);
    return Save(s, path);
}

// A picture drawn without key or frame (loaded plain by the hall): a
// gradient band, e.g. a progress bar or a bottom strip.
bool Band(const std::string &path, int w, int h, const std::string &label)
{
    const Options o = ParseOptions(label);
    ZSprite s(w, h);
    const std::string look = o.Text("look");
    if (look == "progress") {
        Gradient(s, 0, 0, w, h, rgb(150, 230, 120), rgb(40, 150, 40));
        for (int x = 6; x < w; x += 12)
            s.DrawLine(x, 1, x, h - 2, rgb(120, 210, 100));
        s.DrawRect(0, 0, w - 1, h - 1, rgb(30, 110, 30));
    } else if (look == "dark") {
        Gradient(s, 0, 0, w, h, kTitleTop, kTitleBottom);
    } else if (look == "keyboard") {
        // The login dialog's keyboard: 12 x 5 keys of 20 x 21 from (27, 18);
        // the dialog prints the four rows of characters, the bottom row's
        // keys (shift, space, delete, backspace, login) carry their names.
        Gradient(s, 0, 0, w, h, kBodyBottom, rgb(196, 214, 238));
        s.DrawRect(0, 0, w - 1, h - 1, rgb(120, 150, 196));
        Text(s, 8, 3, "安全键盘：请用鼠标点击输入密码", kInk, 12);
        const int kx = 27, ky = 18, kw = 20, kh = 21;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 12 && row * 12 + col < 47; ++col)
                Panel(s, kx + kw * col + 1, ky + kh * row + 1, kw - 2, kh - 2, rgb(255, 255, 255), rgb(222, 232, 246),
                      rgb(140, 166, 204), 0);
        struct Wide {
            int first, count;
            const char *name;
        };
        const Wide bottom[] = {{0, 2, "Shift"}, {2, 3, "空格"}, {5, 2, "Del"}, {7, 3, "退格"}, {10, 2, "登录"}};
        for (const Wide &k : bottom) {
            const int x = kx + kw * k.first + 1, y = ky + kh * 4 + 1;
            Panel(s, x, y, kw * k.count - 2, kh - 2, rgb(236, 244, 255), rgb(200, 218, 242), rgb(110, 140, 190), 0);
            Label(s, x, y, kw * k.count - 2, kh - 2, k.name, kInk, rgb(255, 255, 255), 11);
        }
        return Save(s, path);
    } else {
        Gradient(s, 0, 0, w, h, kBodyBottom, rgb(196, 214, 238));
        s.DrawLine(0, 0, w - 1, 0, rgb(160, 186, 222));
    }
    Label(s, 0, 0, w, h, o.Text("text"), look == "dark" ? rgb(255, 255, 255) : kInk,
          look == "dark" ? kTitleBottom : rgb(255, 255, 255));
    return Save(s, path);
}

// A see-through picture laid over a dialog: texts at given places, each
// "x,y,text" joined with '|'. Everything else keeps the key.
bool Overlay(const std::string &path, int w, int h, const std::string &label)
{
    ZSprite s(w, h);
    s.Clear(kKey);
    std::size_t start = 0;
    while (start < label.size()) {
        std::size_t end = label.find('|', start);
        if (end == std::string::npos)
            end = label.size();
        const std::string item = label.substr(start, end - start);
        int x = 0, y = 0;
        const std::size_t c1 = item.find(','), c2 = c1 == std::string::npos ? c1 : item.find(',', c1 + 1);
        if (c2 != std::string::npos) {
            ZWordParser::Parse(item.substr(0, c1).c_str(), x);
            ZWordParser::Parse(item.substr(c1 + 1, c2 - c1 - 1).c_str(), y);
            Text(s, x, y, item.substr(c2 + 1), rgb(20, 40, 80));
        }
        start = end + 1;
    }
    return Save(s, path);
}

// A stretchable back: the title-bar height (0: none), the fixed borders the
// engine keeps unstretched, the look, and an optional user panel.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
struct BackLook {
    int title = 0, left = 4, top = 4, right = 4, bottom = 4;
    std::string look;
    Box panel;
};

// Blends `over` onto the pixel by `cover` (0 to 1).
void Blend(ZSprite &s, int x, int y, WORD over, double cover)
{
    const int t = static_cast<int>(std::lround(std::clamp(cover, 0.0, 1.0) * 32));
    if (t > 0)
        s.SetPixel(x, y, Mix(s.GetPixel(x, y), over, t, 32));
}

// A box with smooth round corners of radius r (at least 1) over what is
// drawn already, no key anywhere: a vertical gradient inside a one-pixel
// border, and under the top border a line of `line` (a shine, or the shadow
// of a sunken box).
void SmoothBox(ZSprite &s, const Box &b, int r, WORD top, WORD bottom, WORD border, WORD line)
{
    for (int j = 0; j < b.h; ++j)
        for (int i = 0; i < b.w; ++i) {
            // Distance of the pixel centre beyond the box shrunk by r.
            const double px = i + 0.5, py = j + 0.5;
            const double dx = std::max({r - px, 0.0, px - (b.w - r)}), dy = std::max({r - py, 0.0, py - (b.h - r)});
            const double d = std::sqrt(dx * dx + dy * dy);
            WORD c = Mix(top, bottom, j, std::max(1, b.h - 1));
            if (j == 1)
                c = line;
            const double edge = std::clamp(d - (r - 1) + 0.5, 0.0, 1.0);
            c = Mix(c, border, static_cast<int>(std::lround(edge * 32)), 32);
            Blend(s, b.x + i, b.y + j, c, r - d + 0.5);
        }
}

// A filled ellipse centred at (cx, cy) with half axes (rx, ry), kept inside
// `clip`, its edge smoothed by 4 x 4 samples a pixel.
void SmoothEllipse(ZSprite &s, double cx, double cy, double rx, double ry, const Box &clip, WORD c)
{
    const int top = std::max(clip.y, static_cast<int>(cy - ry));
    const int bottom = std::min(clip.y + clip.h, static_cast<int>(cy + ry) + 1);
    const int left = std::max(clip.x, static_cast<int>(cx - rx));
    const int right = std::min(clip.x + clip.w, static_cast<int>(cx + rx) + 1);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            int in = 0;
            for (int k = 0; k < 16; ++k) {
                const double ex = (x + (k % 4 + 0.5) / 4 - cx) / rx, ey = (y + (k / 4 + 0.5) / 4 - cy) / ry;
                in += ex * ex + ey * ey <= 1.0;
            }
            Blend(s, x, y, c, in / 16.0);
        }
}

// The user panel of a hall window: a dark rounded box whose two text rows
// the window prints in white 57 pixels right of its left edge, 11 and 35
// below its top, with a sunken place for the own avatar on the left
// holding a faint figure.
void UserPanel(ZSprite &s, const Box &p)
{
    SmoothBox(s, p, 5, rgb(56, 108, 184), rgb(20, 52, 112), rgb(16, 38, 82), rgb(104, 152, 218));
    const Box well{p.x + 4, p.y + 4, 47, p.h - 8};
    SmoothBox(s, well, 3, rgb(14, 34, 74), rgb(28, 62, 118), rgb(10, 26, 60), rgb(20, 44, 90));
    s.DrawLine(well.x + 3, well.y + well.h, well.x + well.w - 4, well.y + well.h, rgb(76, 122, 190));
    const Box inside{well.x + 1, well.y + 2, well.w - 2, well.h - 3};
    const double cx = well.x + well.w / 2.0;
    SmoothEllipse(s, cx, well.y + well.h + 2.0, well.w * 0.36, well.h * 0.42, inside, rgb(52, 88, 146));
    SmoothEllipse(s, cx, well.y + well.h * 0.40, well.h * 0.19, well.h * 0.21, inside, rgb(52, 88, 146));
    // An engraved line between the two text rows.
    const int lineY = p.y + 29, left = well.x + well.w + 6, right = p.x + p.w - 8;
    s.DrawLine(left, lineY, right, lineY, rgb(22, 56, 116));
    s.DrawLine(left, lineY + 1, right, lineY + 1, rgb(66, 110, 178));
}

bool BackPicture(const std::string &path, const BackLook &b)
{
    int w = std::max(48, b.left + b.right + 24), h = std::max(48, b.top + b.bottom + 24);
    // The engine keeps at most half the picture as a fixed border: the
    // corner holding the panel must be whole.
    if (b.panel.w > 0) {
        w = std::max(w, 2 * b.left);
        h = std::max(h, 2 * b.top);
    }
    ZSprite s(w, h);
    s.Clear(kKey);
    const bool dark = b.look == "dark", plain = b.look == "plain";
    Gradient(s, 0, 0, w, h, dark ? rgb(64, 110, 176) : kBodyTop, dark ? rgb(36, 72, 132) : kBodyBottom);
    // Rows between the fixed top and bottom borders are stretched to the
    // dialog's height: every line across them stays in the title or the
    // bottom band.
    if (b.title > 0) {
        Gradient(s, 0, 0, w, b.title, kTitleTop, kTitleBottom);
        s.DrawLine(1, 1, w - 2, 1, rgb(140, 190, 245));
        s.DrawLine(0, b.title - 1, w - 1, b.title - 1, kBorder);
    }
    if (b.bottom > 2 && !plain)
        Gradient(s, 0, h - b.bottom, w, b.bottom, kBodyBottom, rgb(190, 210, 236));
    s.DrawRect(0, 0, w - 1, h - 1, plain ? rgb(150, 176, 212) : kBorder);
    if (!plain && b.left > 2 && b.right > 2) {
        const WORD white = rgb(255, 255, 255);
        const int from = b.title > 0 ? b.title : 1;
        s.DrawLine(1, from, 1, h - 2, white);
        s.DrawLine(w - 2, from, w - 2, h - 2, white);
        s.DrawLine(1, h - 2, w - 2, h - 2, white);
    }
    RoundCorners(s, 0, 0, w, h, plain ? 0 : 3, true, true);
    if (b.panel.w > 0)
        UserPanel(s, b.panel);
    if (!MakeFolders(path))
        return false;
    return Save(s, Stem(path) + ".orq");
}

// The back's picture and its description file.
bool WriteBack(const std::string &path, const BackLook &b)
{
    const std::string picture = Stem(path) + ".orq";
    const std::string text = "# stretchable back\npicture\t" + picture + "\nleft\t" + std::to_string(b.left) +
                             "\ntop\t" + std::to_string(b.top) + "\nright\t" + std::to_string(b.right) + "\nbottom\t" +
                             std::to_string(b.bottom) + "\n";
    return BackPicture(path, b) && WriteText(path, text);
}

bool Back(const std::string &path, const std::string &label)
{
    const Options o = ParseOptions(label);
    BackLook b;
    b.title = b.top = std::max(0, o.Number("top", 4));
    b.bottom = std::max(0, o.Number("bottom", 4));
    b.left = b.right = std::max(0, o.Number("side", 4));
    b.look = o.Text("look");
    return WriteBack(path, b);
}

void TitleButton(ZSprite &s, int w, int h, int glyph)
{
    s.Clear(kKey);
    for (int f = 0; f < 4; ++f) {
        const WORD top = glyph == 0 && f == 1 ? rgb(240, 120, 100) : kButton[f].top;
        const WORD bottom = glyph == 0 && f == 1 ? rgb(200, 50, 40) : kButton[f].bottom;
        Panel(s, f * w, 0, w, h, top, bottom, kButton[f].border, 2);
        const WORD c = kButton[f].text;
        const int x = f * w + (w - 8) / 2 + (f == 2 ? 1 : 0), y = (h - 8) / 2 + (f == 2 ? 1 : 0);
        if (glyph == 0) {
            for (int d = 0; d < 2; ++d) {
                s.DrawLine(x + d, y, x + 7, y + 7 - d, c);
                s.DrawLine(x + 7 - d, y, x, y + 7 - d, c);
            }
        } else if (glyph == 1) {
            s.DrawRect(x, y, x + 7, y + 7, c);
            s.DrawLine(x, y + 1, x + 7, y + 1, c);
        } else {
            s.DrawLine(x, y + 7, x + 7, y + 7, c);
            s.DrawLine(x, y + 6, x + 7, y + 6, c);
        }
    }
}

// A dialog frame of the hall's frame-file form: its stretchable back (with a
// title bar), title buttons laid against the right edge, icon and title.
// Options: "max" adds the maximise button, "nomin" drops minimise,
// "noclose" drops close, "notitle" leaves the title to the dialog,
// "noicon", "title=N" the title-bar height, "userpanel=x,y,w,h" a user panel
// (see UserPanel) in the back; other "key=value" pairs become rows of the
// file (a dialog's own keys).
bool Frame(const std::string &path, int width, int height, const std::string &label)
{
    const Options o = ParseOptions(label);
    const std::string stem = Stem(path);
    const int title = std::clamp(o.Number("title", 26), 0, std::max(0, height / 2));
    BackLook back;
    back.title = back.top = title;
    back.left = back.right = back.bottom = 6;
    // A user panel lies in the back's fixed top-left corner: the borders grow
    // to hold it and 4 pixels more, so it keeps its shape at any size from
    // twice the corner's size up.
    const std::string userPanel = o.Text("userpanel");
    if (!userPanel.empty()) {
        Box &p = back.panel;
        // From `from`, at least `least` long, the corner at most half the frame.
        const auto fits = [](int pos, int size, int from, int least, int frame) {
            return pos >= from && size >= least && pos <= frame && size <= frame && 2 * (pos + size + 4) <= frame;
        };
        int used = 0;
        if (std::sscanf(userPanel.c_str(), "%d,%d,%d,%d%n", &p.x, &p.y, &p.w, &p.h, &used) != 4 ||
            used != static_cast<int>(userPanel.size()) || !fits(p.x, p.w, 2, 64, width) ||
            !fits(p.y, p.h, title, 16, height)) {
            std::fprintf(stderr, "skin-gen: %s: user panel '%s' does not fit\n", path.c_str(), userPanel.c_str());
            return false;
        }
        back.left = p.x + p.w + 4;
        back.top = p.y + p.h + 4;
    }
    bool ok = WriteBack(stem + "_back.txt", back);
    std::string text = "# dialog frame\nback\t" + stem + "_back.txt\n";
    const int bw = 20, bh = std::clamp(title - 8, 12, 18), by = std::max(1, (title - bh) / 2);
    struct Btn {
        const char *key;
        const char *suffix;
        int glyph;
        bool on;
    } const buttons[] = {{"btnClose", "_close.orq", 0, !o.Has("noclose")},
                         {"btnMin", "_min.orq", 2, !o.Has("nomin")},
                         {"btnMax", "_max.orq", 1, o.Has("max")}};
    // Right to left: close, maximise, minimise, 2 pixels apart, 6 from the edge.
    int xoff = 6;
    std::map<std::string, int> place;
    for (const int i : {0, 2, 1})
        if (buttons[i].on) {
            xoff += bw;
            place[buttons[i].key] = xoff;
            xoff += 2;
        }
    for (const auto &b : buttons) {
        const std::string key = b.key;
        if (!b.on) {
            text += "No_" + key + "\t1\n";
            continue;
        }
        ZSprite s(bw * 4, bh);
        TitleButton(s, bw, bh, b.glyph);
        ok &= Save(s, stem + b.suffix);
        text += key + "\t" + stem + b.suffix + "\n";
        text += key + "_Xoff\t" + std::to_string(place[key]) + "\n";
        text += key + "_Y\t" + std::to_string(by) + "\n";
    }
    const int iconY = std::max(0, (title - 16) / 2);
    if (!o.Has("noicon") && title >= 16) {
        ZSprite icon(16, 16);
        icon.Clear(kKey);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int dx = 2 * x - 15, dy = 2 * y - 15;
                if (dx * dx + dy * dy <= 14 * 14)
                    icon.SetPixel(x, y,
                                  dx * dx + dy * dy >= 12 * 12 ? rgb(150, 80, 10)
                                                               : Mix(rgb(255, 226, 110), rgb(236, 140, 20), y, 15));
            }
        icon.Clear(7, 4, 2, 6, rgb(255, 255, 255));
        icon.Clear(7, 11, 2, 2, rgb(255, 255, 255));
        ok &= Save(icon, stem + "_icon.orq");
        text += "icon\t" + stem + "_icon.orq\n";
    }
    // The title sits 20 right of the icon place and 2 below it.
    text += "iconX\t6\niconY\t" + std::to_string(iconY) + "\n";
    if (!o.Has("notitle") && title >= 16) {
        const int textW = std::max(40, width - 6 - 20 - xoff - 8);
        text += "showWText\t1\ntextW\t" + std::to_string(textW) + "\ntextX\t20\ntextY\t" +
                std::to_string(std::max(0, (16 - 12) / 2)) + "\ntextR\t255\ntextG\t255\ntextB\t255\n";
    } else {
        // No title, but the caption rows all the same: a present
        // "showWText" asks for every one of them.
        text += "showWText\t0\ntextW\t0\ntextX\t20\ntextY\t0\ntextR\t0\ntextG\t0\ntextB\t0\n";
    }
    for (const auto &[k, v] : o.pairs)
        if (k != "title" && k != "userpanel")
            text += k + "\t" + v + "\n";
    return ok && WriteText(path, text);
}

// N frames side by side of a waiting circle: the lit dot walks round.
bool Strip(const std::string &path, int w, int h, int frames)
{
    frames = std::clamp(frames, 1, 64);
    ZSprite s(w * frames, h);
    s.Clear(kKey);
    const int dots = 12;
    const double r = std::min(w, h) * 0.36;
    const int d = std::max(1, std::min(w, h) / 10);
    for (int f = 0; f < frames; ++f)
        for (int k = 0; k < dots; ++k) {
            const double a = 2 * kPi * k / dots - kPi / 2;
            const int x = f * w + w / 2 + static_cast<int>(std::lround(r * std::cos(a)));
            const int y = h / 2 + static_cast<int>(std::lround(r * std::sin(a)));
            const int age = (f * dots / frames - k + dots) % dots;
            s.Clear(x - d / 2, y - d / 2, d + 1, d + 1, Mix(rgb(30, 90, 200), rgb(200, 214, 234), age, dots - 1));
        }
    return Save(s, path);
}

// A round head with eyes and a mouth; the seed varies skin and hair.
void Head(ZSprite &s, int ox, int oy, int w, int h, int seed, bool girl)
{
    const WORD skin = Mix(rgb(255, 224, 180), rgb(246, 188, 130), seed % 5, 4);
    const WORD hair = girl ? Mix(rgb(120, 50, 30), rgb(40, 20, 10), seed % 3, 2)
                           : Mix(rgb(50, 40, 30), rgb(20, 20, 20), seed % 3, 2);
    const int r = std::max(3, std::min(w, h) / 2 - 1);
    const int cx = ox + w / 2, cy = oy + h / 2;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
            const int dd = x * x + y * y;
            if (dd > r * r)
                continue;
            WORD c = skin;
            if (y < -r / 3 || (girl && std::abs(x) > r * 2 / 3 && y < r / 2))
                c = hair;
            if (dd >= (r - 1) * (r - 1))
                c = rgb(110, 70, 40);
            s.SetPixel(cx + x, cy + y, c);
        }
    const int e = std::max(1, r / 5);
    s.Clear(cx - r / 2 - e / 2, cy - r / 8, e, e + 1, rgb(30, 30, 30));
    s.Clear(cx + r / 2 - e / 2, cy - r / 8, e, e + 1, rgb(30, 30, 30));
    const int m = seed % 3 - 1;
    s.DrawLine(cx - r / 3, cy + r / 2 - m, cx, cy + r / 2 + m, rgb(190, 60, 60));
    s.DrawLine(cx, cy + r / 2 + m, cx + r / 3, cy + r / 2 - m, rgb(190, 60, 60));
}

// Options: "seed=N" (the row number by default) so that the pictures of one
// face look alike, "girl", "grey" (a dropped player's look), "back" (a pale
// background instead of the colour key, for a picture shown as it is).
bool Face(const std::string &path, int w, int h, int row, const std::string &label)
{
    const Options o = ParseOptions(label);
    ZSprite s(w, h);
    s.Clear(o.Has("back") ? kBodyBottom : kKey);
    Head(s, 0, 0, w, h, o.Number("seed", row), o.Has("girl") || Lower(path).find("girl") != std::string::npos);
    if (o.Has("grey"))
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const WORD c = s.GetPixel(x, y);
                if (c == kKey)
                    continue;
                const int l = (ZColorR(c) * 3 + ZColorG(c) * 6 + ZColorB(c)) / 10;
                s.SetPixel(x, y, rgb(l, l, l));
            }
    return Save(s, path);
}

// A sheet of seated figures: columns of w x h, "cols rows" in the label;
// column = direction + 4 x (playing + 2 x sex), row = face row - 1.
bool FaceSheet(const std::string &path, int w, int h, const std::string &label)
{
    int cols = 16, rows = 12;
    std::sscanf(label.c_str(), "%d %d", &cols, &rows);
    cols = std::clamp(cols, 1, 32);
    rows = std::clamp(rows, 1, 32);
    ZSprite s(w * cols, h * rows);
    s.Clear(kKey);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            const int x = col * w, y = row * h;
            const int dir = col % 4;
            // Columns 8 and up are the male figures (the record's sex byte is
            // non-zero for a man).
            const bool playing = (col / 4) % 2 != 0, girl = col / 8 == 0;
            const WORD cloth = Mix(girl ? rgb(230, 90, 140) : rgb(60, 120, 210), rgb(60, 170, 90), row, rows - 1);
            const int hs = std::min(w, h / 3);
            Head(s, x + (w - hs) / 2, y + 4, hs, hs, row + col, girl);
            // Body, arms and legs; a player at a table leans forward.
            const int bx = x + w / 4, by = y + 4 + hs, bw = w / 2, bh = h / 3;
            Panel(s, bx, by, bw, bh, Mix(cloth, rgb(255, 255, 255), 1, 3), cloth, Mix(cloth, 0, 1, 2), 2);
            const int armY = by + bh / 4 + (playing ? bh / 3 : 0);
            const int reach = dir == 1 || dir == 3 ? w / 3 : w / 5;
            s.Clear(bx - 4, armY, 4, bh / 2, cloth);
            s.Clear(bx + bw, armY, 4, bh / 2, cloth);
            if (dir == 1)
                s.Clear(bx + bw, armY, reach, 4, cloth);
            else if (dir == 3)
                s.Clear(bx - reach, armY, reach, 4, cloth);
            s.Clear(bx + 2, by + bh, bw / 2 - 3, h / 4, rgb(50, 60, 90));
            s.Clear(bx + bw / 2 + 1, by + bh, bw / 2 - 3, h / 4, rgb(50, 60, 90));
        }
    return Save(s, path);
}

bool Icon(const std::string &path, int w, int h, int seed, const std::string &label)
{
    ZSprite s(w, h);
    s.Clear(kKey);
    const WORD colors[4] = {rgb(250, 200, 40), rgb(230, 90, 60), rgb(80, 170, 90), rgb(70, 130, 220)};
    const std::string shape = ParseOptions(label).Text("shape");
    const WORD c = colors[seed % 4];
    const int cx = w / 2, cy = h / 2, r = std::max(2, std::min(w, h) / 2 - 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
            const double a = std::atan2(dy, dx), d = std::sqrt(dx * dx + dy * dy);
            bool in;
            if (shape == "star") {
                const double k = std::cos(5 * (a + kPi / 2)) * 0.5 + 0.5;
                in = d <= r * (0.5 + 0.5 * k);
            } else if (shape == "moon") {
                const double ex = dx - r * 0.45, ey = dy + r * 0.2;
                in = d <= r && std::sqrt(ex * ex + ey * ey) > r * 0.8;
            } else if (shape == "sun") {
                in = d <= r * 0.6 || (d <= r && std::fmod(a + kPi + 0.2, kPi / 4) < 0.3);
            } else if (shape == "crown") {
                const int ty = y - (h - 2 * r) / 2;
                const int px = x % std::max(1, w / 3);
                in = ty >= r / 2 + std::abs(px - w / 6) - w / 6 && ty <= 2 * r - 2 && x > 0 && x < w - 1;
            } else if (shape == "coin") {
                in = d <= r;
            } else {
                in = std::abs(x - cx) + std::abs(y - cy) <= r;
            }
            if (in)
                s.SetPixel(x, y, Mix(Mix(c, rgb(255, 255, 255), 2, 5), Mix(c, 0, 1, 4), y, h - 1));
        }
    const std::string text = ParseOptions(label).Text("text");
    if (!text.empty())
        Label(s, 0, 0, w, h, text, rgb(255, 255, 255), Mix(c, 0, 1, 2), 11);
    return Save(s, path);
}

// A pointing-hand cursor, hot spot at the finger tip.
bool Cursor(const std::string &path, int w, int h)
{
    ZSprite s(w, h);
    s.Clear(kKey);
    static const char *const hand[] = {"   ##           ", "  #..#          ", "  #..#          ", "  #..#          ",
                                       "  #..###        ", "  #..#..###     ", "  #..#..#..##   ", "### #..#..#..#  ",
                                       "#..##........#  ", "#...#........#  ", " #...........#  ", "  #..........#  ",
                                       "  #.........#   ", "   #........#   ", "   #.......#    ", "    ########    "};
    for (int y = 0; y < 16 && y < h; ++y)
        for (int x = 0; x < 16 && x < w; ++x) {
            const char c = hand[y][x];
            if (c == '#')
                s.SetPixel(x, y, rgb(0, 0, 0));
            else if (c == '.')
                s.SetPixel(x, y, rgb(255, 255, 255));
        }
    if (!EndsWith(path, ".cur"))
        return Save(s, path);
    return SaveIconFile(s, path, 2, 3, 0);
}

// A table cell w x h: a round table in the middle with N chairs round it
// (label N, 2 to 8; chair 1 on the left, then clockwise). "playing" in the
// label lays cards on the table; "lock" draws only a padlock.
bool Table(const std::string &path, int w, int h, const std::string &label)
{
    const Options o = ParseOptions(label);
    int seats = 4;
    for (const auto &word : o.words)
        ZWordParser::Parse(word.c_str(), seats);
    seats = std::clamp(seats, 2, 8);
    ZSprite s(w, h);
    s.Clear(kKey);
    const int cx = w / 2, cy = h / 2;
    if (o.Has("lock")) {
        const int lw = std::min(w, h) / 2;
        Panel(s, cx - lw / 2, cy - lw / 4, lw, lw * 3 / 4, rgb(250, 210, 80), rgb(200, 140, 20), rgb(120, 80, 10));
        for (int t = 0; t < 3; ++t) {
            s.DrawLine(cx - lw / 3 + t, cy - lw / 4, cx - lw / 3 + t, cy - lw / 2, rgb(120, 120, 130));
            s.DrawLine(cx + lw / 3 - t, cy - lw / 4, cx + lw / 3 - t, cy - lw / 2, rgb(120, 120, 130));
        }
        s.DrawLine(cx - lw / 3, cy - lw / 2, cx + lw / 3, cy - lw / 2, rgb(120, 120, 130));
        s.Clear(cx - 1, cy, 3, lw / 4, rgb(90, 60, 10));
        return Save(s, path);
    }
    const int rx = w / 4, ry = h / 4;
    // Chairs first, the table over them.
    for (int k = 0; k < seats; ++k) {
        const double a = kPi + 2 * kPi * k / seats;
        const int x = cx + static_cast<int>(std::lround((rx + w / 7) * std::cos(a)));
        const int y = cy + static_cast<int>(std::lround((ry + h / 7) * std::sin(a)));
        const int cw = w / 7, ch = h / 7;
        Panel(s, x - cw / 2, y - ch / 2, cw, ch, rgb(196, 130, 70), rgb(140, 80, 36), rgb(90, 50, 20), 3);
    }
    const bool playing = o.Has("playing");
    for (int y = -ry; y <= ry; ++y)
        for (int x = -rx; x <= rx; ++x) {
            const double e = double(x) * x / (double(rx) * rx) + double(y) * y / (double(ry) * ry);
            if (e > 1.0)
                continue;
            WORD c = Mix(playing ? rgb(60, 170, 90) : rgb(80, 150, 210), playing ? rgb(20, 110, 50) : rgb(36, 96, 160),
                         y + ry, 2 * ry);
            if (e > 0.82)
                c = rgb(120, 72, 30);
            s.SetPixel(cx + x, cy + y, c);
        }
    if (playing)
        for (int k = 0; k < 3; ++k)
            Panel(s, cx - 16 + k * 10, cy - 8, 12, 16, rgb(255, 255, 255), rgb(230, 230, 230), rgb(60, 60, 60), 1);
    return Save(s, path);
}

// A cell of a two-player board game, w x h: a square board of N lines (the
// label's number, 9 unless given) in the middle and a stool on each side,
// centred 38 pixels in from either edge and 80 pixels down: the seated
// figure of the face sheet (its body 15 to 61 pixels into a 78-pixel cell)
// sits on it when its seat rectangle starts 0 or w - 76 pixels from the
// left. "playing" lays stones on the board.
bool Board(const std::string &path, int w, int h, const std::string &label)
{
    const Options o = ParseOptions(label);
    int lines = 9;
    for (const auto &word : o.words)
        ZWordParser::Parse(word.c_str(), lines);
    lines = std::clamp(lines, 3, 19);
    ZSprite s(w, h);
    s.Clear(kKey);
    for (const int cx : {38, w - 38})
        Panel(s, cx - 18, 80, 36, 24, rgb(196, 130, 70), rgb(140, 80, 36), rgb(90, 50, 20), 3);
    const int side = std::min(w - 2 * 62, h - 2 * 24);
    const int bx = (w - side) / 2, by = (h - side) / 2 - 10;
    Panel(s, bx, by, side, side, rgb(236, 196, 120), rgb(206, 160, 90), rgb(120, 80, 30), 2);
    const int step = (side - 12) / (lines - 1);
    const int gx = bx + (side - step * (lines - 1)) / 2, gy = by + (side - step * (lines - 1)) / 2;
    for (int i = 0; i < lines; ++i) {
        s.DrawLine(gx, gy + i * step, gx + step * (lines - 1), gy + i * step, rgb(90, 60, 20));
        s.DrawLine(gx + i * step, gy, gx + i * step, gy + step * (lines - 1), rgb(90, 60, 20));
    }
    if (o.Has("playing")) {
        const int stones[][3] = {{3, 3, 0}, {4, 4, 1}, {4, 3, 0}, {5, 5, 1}, {3, 5, 0}, {5, 3, 1}};
        for (const auto &st : stones) {
            const int x = gx + std::min(st[0], lines - 1) * step, y = gy + std::min(st[1], lines - 1) * step;
            const WORD c = st[2] ? rgb(250, 250, 250) : rgb(20, 20, 20);
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    if (dx * dx + dy * dy <= 10)
                        s.SetPixel(x + dx, y + dy, c);
        }
    }
    return Save(s, path);
}

// A skinned scroll bar's parts, one picture each, named by the stem:
// _up and _down (4 frames each), _track, _thumb (stretchable middle).
bool ScrollBar(const std::string &path, int w, int h)
{
    bool ok = true;
    const std::string stem = Stem(path);
    ZSprite up(w * 4, w), down(w * 4, w);
    up.Clear(kKey);
    down.Clear(kKey);
    for (int f = 0; f < 4; ++f) {
        for (ZSprite *s : {&up, &down}) {
            Panel(*s, f * w, 0, w, w, kButton[f].top, kButton[f].bottom, kButton[f].border, 1);
            Glyph(*s, f * w, 0, w, w, s == &up ? "^" : "v", kButton[f].text);
        }
    }
    ok &= Save(up, stem + "_up.orq") && Save(down, stem + "_down.orq");
    ZSprite track(w, std::max(h, 8));
    Gradient(track, 0, 0, w, track.GetHeight(), rgb(226, 234, 244), rgb(226, 234, 244));
    for (int y = 0; y < track.GetHeight(); ++y)
        for (int x = 0; x < w; ++x)
            track.SetPixel(x, y, Mix(rgb(214, 224, 238), rgb(244, 248, 252), std::abs(2 * x - w + 1), w));
    ok &= Save(track, stem + "_track.orq");
    ZSprite thumb(w, std::max(h, 12));
    thumb.Clear(kKey);
    for (int x = 0; x < w; ++x)
        thumb.Clear(x, 0, 1, thumb.GetHeight(), Mix(rgb(140, 188, 244), rgb(50, 110, 196), x, w - 1));
    thumb.DrawRect(0, 0, w - 1, thumb.GetHeight() - 1, kBorder);
    RoundCorners(thumb, 0, 0, w, thumb.GetHeight(), 2);
    for (int k = -1; k <= 1; ++k)
        thumb.DrawLine(3, thumb.GetHeight() / 2 + 2 * k, w - 4, thumb.GetHeight() / 2 + 2 * k, rgb(220, 236, 255));
    ok &= Save(thumb, stem + "_thumb.orq");
    return ok;
}

// Tree and list pictures: a w x h strip of small item icons (label = count)
// with a folder, a closed and an open game, a server and a busy mark.
bool ItemIcons(const std::string &path, int w, int h, int count)
{
    count = std::clamp(count, 1, 32);
    ZSprite s(w * count, h);
    s.Clear(kKey);
    const WORD colors[5] = {rgb(236, 180, 60), rgb(80, 150, 220), rgb(90, 180, 90), rgb(210, 90, 80),
                            rgb(150, 110, 200)};
    for (int k = 0; k < count; ++k) {
        const int x = k * w;
        const WORD c = colors[k % 5];
        switch (k % 4) {
        case 0:  // folder
            s.Clear(x + 1, 3, w / 2 - 1, 2, Mix(c, 0, 1, 4));
            Panel(s, x + 1, 4, w - 2, h - 6, Mix(c, rgb(255, 255, 255), 1, 2), c, Mix(c, 0, 1, 2), 1);
            break;
        case 1:  // a game: a die
            Panel(s, x + 2, 2, w - 4, h - 4, rgb(255, 255, 255), rgb(220, 226, 236), Mix(c, 0, 1, 2), 2);
            s.Clear(x + w / 2 - 1, h / 2 - 1, 2, 2, c);
            s.Clear(x + 4, 4, 2, 2, c);
            s.Clear(x + w - 6, h - 6, 2, 2, c);
            break;
        case 2:  // a server: a bar of lights
            Panel(s, x + 2, 1, w - 4, h - 2, rgb(200, 210, 224), rgb(150, 160, 180), rgb(80, 90, 110), 1);
            for (int j = 3; j < h - 3; j += 4)
                s.Clear(x + 4, j, 2, 2, c);
            break;
        default:  // a dot
            for (int y = 0; y < h; ++y)
                for (int xx = 0; xx < w; ++xx) {
                    const int dx = 2 * xx - w + 1, dy = 2 * y - h + 1;
                    if (dx * dx + dy * dy <= (w - 4) * (w - 4))
                        s.SetPixel(x + xx, y, Mix(Mix(c, rgb(255, 255, 255), 1, 2), c, y, h - 1));
                }
        }
    }
    return Save(s, path);
}

// One row of the list drawn at `path`.
bool Draw(int row, const std::string &kind, const std::string &path, int w, int h, const std::string &label, int number)
{
    if (kind == "button")
        return Button(path, w, h, label);
    if (kind == "tab")
        return Tab(path, w, h, label);
    if (kind == "tab2")
        return Tab(path, w, h, label, {0, 2});
    if (kind == "fronttab2")
        return Tab(path, w, h, label, {4, 0});
    if (kind == "check")
        return Check(path, w, h, label);
    if (kind == "picture")
        return Picture(path, w, h, label);
    if (kind == "band")
        return Band(path, w, h, label);
    if (kind == "overlay")
        return Overlay(path, w, h, label);
    if (kind == "back")
        return Back(path, label);
    if (kind == "frame")
        return Frame(path, w, h, label);
    if (kind == "strip")
        return Strip(path, w, h, number);
    if (kind == "face")
        return Face(path, w, h, row, label);
    if (kind == "facesheet")
        return FaceSheet(path, w, h, label);
    if (kind == "icon")
        return Icon(path, w, h, row, label);
    if (kind == "cursor")
        return Cursor(path, w, h);
    if (kind == "table")
        return Table(path, w, h, label);
    if (kind == "board")
        return Board(path, w, h, label);
    if (kind == "scrollbar")
        return ScrollBar(path, w, h);
    if (kind == "items")
        return ItemIcons(path, w, h, number);
    std::fprintf(stderr, "skin-gen: row %d: unknown kind '%s'\n", row + 1, kind.c_str());
    return false;
}

// The components of a list path, split at each '\'.
std::vector<std::string> Components(const std::string &path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = path.find('\\', start)) != std::string::npos; start = end + 1)
        parts.push_back(path.substr(start, end - start));
    parts.push_back(path.substr(start));
    return parts;
}

std::string Joined(const std::vector<std::string> &parts)
{
    std::string path;
    for (const std::string &part : parts)
        path += (path.empty() ? "" : "\\") + part;
    return path;
}

// Where skin `skin` reads the picture skin 1 reads at `path`: a path in
// folder "hall1" moves to "Hall<skin>", one in a game's folder "data" (see
// the hall's SkinDataPath) to "data<skin>"; "" for a picture every skin
// shares.
std::string InSkin(const std::string &path, int skin)
{
    std::vector<std::string> parts = Components(path);
    const std::string n = std::to_string(skin);
    if (parts.size() > 1 && Lower(parts[0]) == "hall1") {
        parts[0] = "Hall" + n;
        return Joined(parts);
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        if (Lower(parts[i]) == "data") {
            parts[i] += n;
            return Joined(parts);
        }
    return {};
}

// The colours of a row the list names in a skin's own folder (such as
// "Hall5\hall\rightBack.txt"), null for skin 1's and shared pictures.
const SkinColours *OwnColoursOf(const std::string &path)
{
    const std::string first = Lower(Components(path)[0]);
    for (const SkinColours &colours : kOwnColours)
        if (first == "hall" + std::to_string(colours.skin))
            return &colours;
    return nullptr;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: skin-gen <list file> <program folder>\n");
        return 2;
    }
    platform::StartApplication(argc, argv, true);
    // The list is UTF-8 in the source tree: read as GBK, as the hall's tables are.
    std::string utf8;
    if (FILE *in = std::fopen(argv[1], "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;)
            utf8.append(buf, n);
        std::fclose(in);
    } else {
        std::fprintf(stderr, "skin-gen: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string gbk = platform::Utf8ToGbk(utf8);
    ZExcelTable list;
    list.Load(gbk.data(), gbk.size());
    if (list.GetFirstBadLine())
        std::fprintf(stderr, "skin-gen: %s line %d is bad (skipped)\n", argv[1], list.GetFirstBadLine());
    if (::chdir(argv[2]) != 0) {
        std::fprintf(stderr, "skin-gen: no folder %s\n", argv[2]);
        return 1;
    }
    int written = 0, failed = 0;
    for (int row = 0; row < list.GetRowNums(); ++row) {
        const std::string kind = list.GetData(0, row);
        const std::string path = list.GetData(1, row);
        int w = 0, h = 0;
        ZWordParser::Parse(list.GetData(2, row), w);
        ZWordParser::Parse(list.GetData(3, row), h);
        const std::string label = list.GetData(4, row);
        w = std::clamp(w, 1, 4096);
        h = std::clamp(h, 1, 4096);
        int number = 1;
        ZWordParser::Parse(label.c_str(), number);
        if (!SafeListPath(path)) {
            std::fprintf(stderr, "skin-gen: row %d: refused path '%s'\n", row + 1, path.c_str());
            ++failed;
            continue;
        }
        g_colours = OwnColoursOf(path);
        Draw(row, kind, path, w, h, label, number) ? ++written : ++failed;
        for (const SkinColours &colours : kOwnColours) {
            const std::string own = InSkin(path, colours.skin);
            if (own.empty())
                continue;
            g_colours = &colours;
            Draw(row, kind, own, w, h, label, number) ? ++written : ++failed;
        }
        g_colours = nullptr;
    }
    std::printf("skin-gen: %d files drawn, %d failed\n", written, failed);
    platform::StopApplication();
    return failed ? 1 : 0;
}
