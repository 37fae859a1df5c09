// make-hallpack: writes the demo's hall pack, a zip archive of the files
// named on the command line (paths relative to BASE, '/' between folders),
// with minizip's writer. The same files always give the same bytes: entries
// in byte order of their names, "hallpack.txt" last (the hall unpacks it last
// as well), one fixed time stamp, no extra fields, no attributes.
//
//     make-hallpack OUT.zip BASE FILE...
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char kVersionTable[] = "hallpack.txt";

bool ReadFile(const std::string &path, std::string &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool AddEntry(zipFile zip, const std::string &name, const std::string &bytes)
{
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2024;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    return zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_BEST_COMPRESSION, 0) == ZIP_OK &&
           zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
           zipCloseFileInZip(zip) == ZIP_OK;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: make-hallpack OUT.zip BASE FILE...\n");
        return 2;
    }
    const std::string out = argv[1], base = argv[2];
    std::vector<std::string> names(argv + 3, argv + argc);
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        const bool lastA = a == kVersionTable, lastB = b == kVersionTable;
        return lastA != lastB ? lastB : a < b;
    });
    const std::string tmp = out + ".tmp";
    zipFile zip = zipOpen64(tmp.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        std::fprintf(stderr, "make-hallpack: cannot write %s\n", tmp.c_str());
        return 1;
    }
    bool ok = true;
    for (const std::string &name : names) {
        std::string bytes;
        if (!ReadFile(base + "/" + name, bytes)) {
            std::fprintf(stderr, "make-hallpack: cannot read %s/%s\n", base.c_str(), name.c_str());
            ok = false;
            break;
        }
        if (!AddEntry(zip, name, bytes)) {
            std::fprintf(stderr, "make-hallpack: cannot add %s\n", name.c_str());
            ok = false;
            break;
        }
    }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(tmp, out, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        std::fprintf(stderr, "make-hallpack: %s not written\n", out.c_str());
        return 1;
    }
    return 0;
}
