// What the process knows of each user's head picture this run, shared by
// every slot: not fetched, being fetched by one download, there, or failed
// (the default for the rest of the run). Every operation takes the lock; the
// downloads report from their workers.
#pragma once

#include "win32/WinTypes.h"

#include <map>
#include <mutex>

namespace Avatar {

enum class HeadState { None, Loading, Ready, Failed };

class HeadRecords {
public:
    // The one set of the process (never destroyed: workers may still report
    // while the process ends).
    static HeadRecords &Get();

    HeadState State(DWORD userId) const;
    // Makes the download `token` the one fetching `userId`'s picture when
    // nobody has fetched or fetches it yet; false otherwise.
    bool Claim(DWORD userId, unsigned long token);
    // The end of the download `token`; ignored unless it is still the one
    // fetching (a stopped download's late report changes nothing).
    void Finish(DWORD userId, unsigned long token, bool ok);
    // A stopped download: the picture is not fetched, a later slot may start
    // again.
    void Abandon(DWORD userId, unsigned long token);
    // The picture is there but does not load: the default for the run.
    void MarkFailed(DWORD userId);

private:
    struct Record {
        HeadState state = HeadState::None;
        unsigned long token = 0;
    };
    mutable std::mutex m_lock;
    std::map<DWORD, Record> m_records;
};

}  // namespace Avatar
