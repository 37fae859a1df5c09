// Skinned pictures of a game: a configuration value naming a file in a
// folder "data" is read, for skin n above 1, from the folder "data<n>" beside
// it (skin 2: "data2"). Only a whole folder name counts: "data2" or
// "metadata" are left as they are.
#pragma once

#include "mfc/CString.h"

namespace SkinDataPath {

// `path` with the skin number after its first folder named "data" (any
// case); unchanged for skins 0 and 1 or without such a folder.
CString Insert(const CString &path, int skin);
// A relative name of safe components under the program folder.
bool IsSafe(const CString &path);

}  // namespace SkinDataPath
