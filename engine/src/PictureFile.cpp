/*
 * Encodes pixels in memory, writes them under a temporary name and renames that to the final path.
 * Encoding comes first, so its failure touches no file.
 */
#include "PictureFile.h"

#include <string>
#include <vector>

#include "Ostrel/Debug.h"
#include "Ostrel/ZFile.h"

namespace ostrel {

bool WritePictureFile(const std::uint32_t *argb, int width, int height, int pitch, platform::PictureFormat format,
                      int quality, const char *path, const char *who)
{
    // An empty path fails without a log line.
    if (!path || !*path)
        return false;
    std::vector<unsigned char> bytes;
    if (!platform::EncodePicture(argb, width, height, pitch, format, quality, bytes))
        return ZRet(E_FAIL, "%s encode %s fail!", who, path), false;
    const std::string temp = std::string(path) + ".part";
    ZFile file;
    if (file.Open(temp.c_str(), ZFile::modeWrite) != S_OK)
        return ZRet(E_FAIL, "%s open %s fail!", who, path), false;
    // A short write counts as failure, and the temporary file is then deleted.
    const bool written = file.Write(bytes.data(), static_cast<DWORD>(bytes.size())) == bytes.size();
    // Closed before the rename or delete below.
    file.Close();
    if (!written || !ZFile::RenameFile(temp.c_str(), path)) {
        ZFile::DelFile(temp.c_str());
        return ZRet(E_FAIL, "%s write %s fail!", who, path), false;
    }
    return true;
}

}  // namespace ostrel
