/*
 * Names the local file of a user's head picture and decides from its size and first 24 bytes
 * whether it may go on to the decoder. HeadJob downloads into that name and checks the result; the
 * slot later loads the same name, so both must keep taking it from here.
 */
#include "HeadFile.h"

#include "platform/PathMap.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace Avatar {

std::string HeadFileName(DWORD userId)
{
    char name[32];
    std::snprintf(name, sizeof name, "Avatar\\%u.png", static_cast<unsigned>(userId));
    return name;
}

bool IsHeadPicture(const std::string &file, DWORD maxBytes, std::string &why)
{
    const std::string path = platform::MapPath(file);
    // Opened at its end, so that tellg gives the size before a byte is read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (path.empty() || !in) {
        why = "cannot be read";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<unsigned long long>(size) > maxBytes) {
        why = "too large";
        return false;
    }
    // The signature, then the header chunk, which a PNG file starts with:
    // length 13, "IHDR", width and height (big-endian).
    unsigned char head[24] = {};
    in.seekg(0);
    if (!in.read(reinterpret_cast<char *>(head), sizeof head)) {
        why = "no PNG picture";
        return false;
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        why = "no PNG picture";
        return false;
    }
    const auto be32 = [&](int at) {
        return static_cast<DWORD>(head[at]) << 24 | static_cast<DWORD>(head[at + 1]) << 16 |
               static_cast<DWORD>(head[at + 2]) << 8 | head[at + 3];
    };
    // Bytes 16 to 19 are the width, 20 to 23 the height: 00 00 02 00 gives 512, still allowed, and
    // 00 00 02 01 gives 513, refused.
    const DWORD w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > kMaxHeadSide || h > kMaxHeadSide) {
        why = "picture of a bad size";
        return false;
    }
    return true;
}

}  // namespace Avatar
