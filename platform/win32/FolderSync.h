// Makes a rename inside a folder survive a crash: a file replaced by
// renaming a synced temporary over it is only durable once the folder's
// entry is on disk too.
#pragma once

#include <string>

namespace platform {

// Syncs the POSIX folder `folder` (its entries, not its files); false when
// it cannot be opened or synced. Callers that already replaced their file
// may ignore the answer: the new content is in place either way.
bool SyncFolder(const std::string &folder);

}  // namespace platform
