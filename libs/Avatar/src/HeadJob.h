// The download of one head picture into its local file. The worker reports
// through ChangeState; the job checks the answer there (size, PNG picture)
// and records the outcome in its own atomic state and in HeadRecords.
#pragma once

#include "Ostrel/DownloadFile.h"

#include <atomic>

namespace Avatar {

class HeadJob : public Ostrel3::DownloadFile {
public:
    enum Outcome { outcomeRunning, outcomeReady, outcomeFailed, outcomeStopped };

    // A job that owns the claim `token` on `userId`'s record.
    HeadJob(DWORD userId, unsigned long token, ZThreadSystem *threads, DWORD maxBytes);
    // Stops the download and waits until the worker has left it: the worker
    // calls this object's ChangeState until then.
    ~HeadJob() override;

    // A number for the next claim, never the same twice in a run.
    static unsigned long NextToken();

    long Start(const char *link);
    // Too late or too large: the picture fails for this run, the worker is
    // asked to stop without being waited for.
    void GiveUp();
    // Stops and waits; a download that had not ended gives its claim back.
    void Stop();

    int GetOutcome() const { return m_outcome.load(); }
    long ChangeState(int state, LPARAM value) override;

private:
    // The first outcome wins; true for that caller.
    bool End(int outcome);
    void Fail(const char *why);

    const DWORD m_userId;
    const unsigned long m_token;
    const DWORD m_maxBytes;
    std::atomic<int> m_outcome{outcomeRunning};
};

}  // namespace Avatar
