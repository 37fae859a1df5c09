// Fuzz entry of the skin's frame files: a dialog's frame file (DlgBack) and
// the stretchable back it names (ZWndBack). The input is split at the first
// line "====": the frame file before it, the back's description after it
// (without the line both files get the whole input). Both may name the
// picture "p.png", a 24 x 16 picture made at start; the frame is composed at
// a dialog's size and at a few other sizes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../FuzzFolder.h"
#include "DlgBack.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (::chdir(fuzz::Folder().c_str()) != 0)
        std::abort();
    ZSprite picture;
    if (!picture.Create(24, 16, false))
        std::abort();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            picture.SetPixel(x, y, static_cast<WORD>(x * 2048 + y * 32));
    if (!picture.SavePNG("p.png"))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    constexpr std::string_view kSplit = "\n====\n";
    const std::size_t split = input.find(kSplit);
    const std::string_view frame = split == std::string_view::npos ? input : input.substr(0, split + 1);
    const std::string_view back = split == std::string_view::npos ? input : input.substr(split + kSplit.size());
    fuzz::Put("frame.txt", frame.data(), frame.size());
    fuzz::Put("back.txt", back.data(), back.size());

    static ZGraph graph;
    DlgBack dialog("frame.txt", 0x8001);
    dialog.Init(&graph, nullptr, nullptr, 120, 90);
    dialog.ChangeSize(7, 300);
    dialog.ChangeSize(1, 1);
    dialog.Init(&graph, nullptr, nullptr, 64, 48);
    dialog.GetTextColor();
    dialog.Release();

    ZWndBack_Ex stretched(&graph, "back.txt");
    if (stretched.Create(40, 30) == S_OK) {
        stretched.Update(3, 500);
        stretched.Update(1, 1);
    }
    return 0;
}
