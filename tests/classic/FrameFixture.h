// Small frame files and pictures in a temporary folder, for the skinned
// frame tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

#include "TempFolder.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZSprite.h"
#include "platform/ProgramFolder.h"
#include "win32/File.h"

namespace frame_fixture {

constexpr WORD kKey = ZCOLOR_KEY_DEFAULT;

using halltest::TempFolder;

inline void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Keeps a file of the program folder that a test overwrites or removes, and
// puts it back (or removes what the test left, when there was none).
class KeptFile {
public:
    explicit KeptFile(std::string path) : path_(std::move(path))
    {
        std::ifstream in(path_, std::ios::binary);
        had_ = static_cast<bool>(in);
        if (had_)
            bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ~KeptFile()
    {
        if (had_) {
            WriteText(path_, bytes_);
        } else {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
        }
    }
    KeptFile(const KeptFile &) = delete;
    KeptFile &operator=(const KeptFile &) = delete;

private:
    std::string path_;
    std::string bytes_;
    bool had_ = false;
};

// A picture filled with `color`, the listed pixels set to the colour key.
inline bool WritePicture(const std::string &path, int w, int h, WORD color,
                         std::initializer_list<std::pair<int, int>> keyed = {})
{
    ZSprite s(w, h);
    s.Clear(color);
    for (const auto &[x, y] : keyed)
        s.SetPixel(x, y, kKey);
    return s.SavePNG(path.c_str());
}

// A title button: 4 frames of w x h side by side.
inline bool WriteButton(const std::string &path, int w, int h)
{
    ZSprite s(w * 4, h);
    for (int f = 0; f < 4; ++f)
        s.Clear(f * w, 0, w, h, rgb(40 + f * 40, 90, 200));
    return s.SavePNG(path.c_str());
}

// A stretchable back: its picture (size x size) and its description.
inline void WriteStretchBack(const TempFolder &dir, const std::string &name, int size, int top, int bottom)
{
    ZSprite s(size, size);
    s.Clear(rgb(230, 236, 248));
    s.SetPixel(0, 0, kKey);
    s.SetPixel(size - 1, 0, kKey);
    s.SetPixel(0, size - 1, kKey);
    s.SetPixel(size - 1, size - 1, kKey);
    s.SavePNG(dir(name + ".png").c_str());
    WriteText(dir(name), "picture\t" + dir(name + ".png") + "\nleft\t4\ntop\t" + std::to_string(top) +
                             "\nright\t4\nbottom\t" + std::to_string(bottom) + "\n");
}

// Runs in the program folder (the default skin's paths are relative to it)
// for as long as it lives.
class InProgramFolder {
public:
    InProgramFolder() : old_(std::filesystem::current_path())
    {
        std::filesystem::current_path(platform::ProgramFolder());
    }
    ~InProgramFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }

private:
    std::filesystem::path old_;
};

inline std::string ScreenshotPath(const char *window)
{
    const char *dir = std::getenv("HALL_PROGRAM_DIR");
    return std::string(dir ? dir : ".") + "/../screenshots/" + window + ".png";
}

}  // namespace frame_fixture
