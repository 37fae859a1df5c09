// Draws the default skin: every picture and frame file of the list (see
// DefaultSkin.txt) into the program folder, with the engine's own drawing.
//
//   skin-gen <list file> <program folder>
//
// The list is UTF-8; its paths and labels become GBK, as the hall reads them.
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZSprite.h"
#include "Ostrel/ZWordParser.h"
#include "platform/Application.h"
#include "platform/Gbk.h"
#include "platform/PathMap.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr WORD kKey = ZCOLOR_KEY_DEFAULT;

struct Theme {
    WORD top, bottom, border, text;
};
// normal, mouse over, pressed, disabled
const Theme kButton[4] = {
    {rgb(92, 156, 230), rgb(44, 104, 186), rgb(26, 64, 128), rgb(255, 255, 255)},
    {rgb(126, 184, 250), rgb(64, 130, 214), rgb(26, 64, 128), rgb(255, 255, 255)},
    {rgb(36, 90, 166), rgb(70, 128, 204), rgb(20, 50, 104), rgb(230, 236, 245)},
    {rgb(214, 214, 214), rgb(180, 180, 180), rgb(140, 140, 140), rgb(120, 120, 120)},
};

WORD Mix(WORD a, WORD b, int t, int n)
{
    if (n <= 0)
        return a;
    const auto m = [&](int x, int y) { return x + (y - x) * t / n; };
    return rgb(m(ZColorR(a), ZColorR(b)), m(ZColorG(a), ZColorG(b)), m(ZColorB(a), ZColorB(b)));
}

// A rounded panel with a vertical gradient at (x, y), w x h; corners keyed.
void Panel(ZSprite &s, int x, int y, int w, int h, WORD top, WORD bottom, WORD border)
{
    for (int j = 0; j < h; ++j)
        s.Clear(x, y + j, w, 1, Mix(top, bottom, j, h - 1));
    s.DrawRect(x, y, x + w - 1, y + h - 1, border);
    for (const auto &[cx, cy] : {std::pair{x, y}, {x + w - 1, y}, {x, y + h - 1}, {x + w - 1, y + h - 1}})
        s.SetPixel(cx, cy, kKey);
}

void Label(ZSprite &s, int x, int y, int w, int h, const std::string &gbk, WORD color, int size = 12)
{
    if (gbk.empty())
        return;
    ZFont *font = ZFont::GetStock(size);
    const int tw = font->GetStringWidth(gbk.c_str());
    s.Print(font, x + std::max(0, (w - tw) / 2), y + (h - font->GetHeight()) / 2, color, gbk.c_str(), w);
}

bool MakeFolders(const std::string &hallPath)
{
    const std::filesystem::path disk = platform::MapPath(hallPath);
    std::error_code ec;
    std::filesystem::create_directories(disk.parent_path(), ec);
    return !ec;
}

bool Save(const ZSprite &s, const std::string &path)
{
    if (!MakeFolders(path) || !s.SavePNG(path.c_str())) {
        std::fprintf(stderr, "skin-gen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteText(const std::string &path, const std::string &text)
{
    ZFile f;
    if (!MakeFolders(path) || f.Open(path.c_str(), ZFile::modeWrite) != S_OK) {
        std::fprintf(stderr, "skin-gen: cannot write %s\n", path.c_str());
        return false;
    }
    return f.Write(text.data(), static_cast<DWORD>(text.size())) == text.size();
}

std::string Stem(const std::string &path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

bool Button(const std::string &path, int w, int h, const std::string &label)
{
    ZSprite s(w * 4, h);
    for (int f = 0; f < 4; ++f) {
        Panel(s, f * w, 0, w, h, kButton[f].top, kButton[f].bottom, kButton[f].border);
        Label(s, f * w, f == 2 ? 1 : 0, w, h, label, kButton[f].text);
    }
    return Save(s, path);
}

bool Picture(const std::string &path, int w, int h, const std::string &label)
{
    ZSprite s(w, h);
    Panel(s, 0, 0, w, h, rgb(246, 249, 253), rgb(214, 228, 245), rgb(120, 150, 190));
    Label(s, 0, 0, w, h, label, rgb(30, 60, 110));
    return Save(s, path);
}

// A stretchable back: its picture and description.
bool Back(const std::string &path, int titleHeight)
{
    const int size = 64;
    ZSprite s(size, size);
    Panel(s, 0, 0, size, size, rgb(244, 248, 253), rgb(226, 236, 248), rgb(70, 110, 165));
    if (titleHeight > 0)
        for (int j = 0; j < titleHeight; ++j)
            s.Clear(1, 1 + j, size - 2, 1, Mix(rgb(78, 140, 214), rgb(40, 92, 168), j, titleHeight));
    const std::string picture = Stem(path) + ".orq";
    const std::string name = picture.substr(picture.rfind('\\') + 1);
    const int top = titleHeight > 0 ? titleHeight + 1 : 4;
    const std::string text = "# stretchable back\npicture\t" + picture + "\nleft\t4\ntop\t" + std::to_string(top) +
                             "\nright\t4\nbottom\t4\n";
    return Save(s, picture) && WriteText(path, text);
}

// A dialog frame: its back (with a title bar), title buttons and icon.
bool Frame(const std::string &path)
{
    const std::string stem = Stem(path);
    bool ok = Back(stem + "_back.txt", 26);
    const struct {
        const char *key;
        const char *suffix;
        int xoff;
        int glyph;
    } buttons[] = {{"btnClose", "_close.orq", 26, 0}, {"btnMax", "_max.orq", 48, 1}, {"btnMin", "_min.orq", 70, 2}};
    std::string text = "# dialog frame\nback\t" + stem + "_back.txt\n";
    for (const auto &b : buttons) {
        const int w = 20, h = 18;
        ZSprite s(w * 4, h);
        for (int f = 0; f < 4; ++f) {
            Panel(s, f * w, 0, w, h, kButton[f].top, kButton[f].bottom, kButton[f].border);
            const WORD c = kButton[f].text;
            const int x = f * w + 6, y = 5;
            if (b.glyph == 0) {
                s.DrawLine(x, y, x + 7, y + 7, c);
                s.DrawLine(x + 7, y, x, y + 7, c);
            } else if (b.glyph == 1) {
                s.DrawRect(x, y, x + 7, y + 7, c);
                s.DrawLine(x, y + 1, x + 7, y + 1, c);
            } else {
                s.DrawLine(x, y + 7, x + 7, y + 7, c);
                s.DrawLine(x, y + 6, x + 7, y + 6, c);
            }
        }
        ok &= Save(s, stem + b.suffix);
        text += std::string(b.key) + "\t" + stem + b.suffix + "\n";
        text += std::string(b.key) + "_Xoff\t" + std::to_string(b.xoff) + "\n";
        text += std::string(b.key) + "_Y\t4\n";
    }
    ZSprite icon(16, 16);
    icon.Clear(kKey);
    Panel(icon, 1, 1, 14, 14, rgb(255, 214, 90), rgb(238, 150, 20), rgb(150, 80, 10));
    ok &= Save(icon, stem + "_icon.orq");
    text += "icon\t" + stem + "_icon.orq\niconX\t6\niconY\t5\n";
    text += "showWText\t1\ntextW\t240\ntextX\t22\ntextY\t2\ntextR\t255\ntextG\t255\ntextB\t255\n";
    return ok && WriteText(path, text);
}

bool Strip(const std::string &path, int w, int h, int frames)
{
    frames = std::clamp(frames, 1, 64);
    ZSprite s(w * frames, h);
    s.Clear(kKey);
    for (int f = 0; f < frames; ++f)
        for (int k = 0; k < frames; ++k) {
            // Dots on a circle; the lit one walks round frame by frame.
            static const int cx8[12] = {0, 5, 9, 10, 9, 5, 0, -5, -9, -10, -9, -5};
            static const int cy8[12] = {-10, -9, -5, 0, 5, 9, 10, 9, 5, 0, -5, -9};
            const int x = f * w + w / 2 + cx8[k % 12] * w / 24, y = h / 2 + cy8[k % 12] * h / 24;
            s.Clear(x - 1, y - 1, 3, 3, k == f ? rgb(40, 100, 200) : rgb(180, 200, 225));
        }
    return Save(s, path);
}

bool Face(const std::string &path, int w, int h, int seed)
{
    ZSprite s(w, h);
    s.Clear(kKey);
    const WORD skin = Mix(rgb(255, 220, 170), rgb(255, 190, 120), seed % 7, 6);
    const int r = std::min(w, h) / 2 - 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - w / 2, dy = y - h / 2;
            if (dx * dx + dy * dy <= r * r)
                s.SetPixel(x, y, dx * dx + dy * dy >= (r - 1) * (r - 1) ? rgb(150, 90, 30) : skin);
        }
    const int e = std::max(1, r / 5);
    s.Clear(w / 2 - r / 2 - e / 2, h / 2 - r / 3, e, e + 1, 0);
    s.Clear(w / 2 + r / 2 - e / 2, h / 2 - r / 3, e, e + 1, 0);
    s.DrawLine(w / 2 - r / 3, h / 2 + r / 3 + (seed % 3) - 1, w / 2 + r / 3, h / 2 + r / 3 + 1 - (seed % 3), 0);
    return Save(s, path);
}

bool Icon(const std::string &path, int w, int h, int seed)
{
    ZSprite s(w, h);
    s.Clear(kKey);
    const WORD colors[4] = {rgb(250, 200, 40), rgb(230, 90, 60), rgb(80, 170, 90), rgb(70, 130, 220)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::abs(x - w / 2) + std::abs(y - h / 2) <= std::min(w, h) / 2 - 1)
                s.SetPixel(x, y, colors[seed % 4]);
    return Save(s, path);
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
        w = std::clamp(w, 1, 2048);
        h = std::clamp(h, 1, 2048);
        bool ok = false;
        if (kind == "button")
            ok = Button(path, w, h, label);
        else if (kind == "picture")
            ok = Picture(path, w, h, label);
        else if (kind == "back")
            ok = Back(path, 0);
        else if (kind == "frame")
            ok = Frame(path);
        else if (kind == "strip") {
            int frames = 1;
            ZWordParser::Parse(list.GetData(4, row), frames);
            ok = Strip(path, w, h, frames);
        } else if (kind == "face")
            ok = Face(path, w, h, row);
        else if (kind == "icon" || kind == "cursor")
            ok = Icon(path, w, h, row);
        else
            std::fprintf(stderr, "skin-gen: row %d: unknown kind '%s'\n", row + 1, kind.c_str());
        ok ? ++written : ++failed;
    }
    std::printf("skin-gen: %d files drawn, %d failed\n", written, failed);
    platform::StopApplication();
    return failed ? 1 : 0;
}
