/*
 * Runs one download and settles it with a single outcome. The worker reports through ChangeState
 * while the slot may call GiveUp or Stop; all of them go through End, and only the caller that
 * wins there reports to HeadRecords. The claim must be held before Start, because the records
 * ignore a token that does not hold the user's record.
 */
#include "HeadJob.h"

#include "HeadFile.h"
#include "HeadRecords.h"
#include "Ostrel/Debug.h"
#include "platform/PathMap.h"

#include <cstdio>
#include <string>

namespace Avatar {

HeadJob::HeadJob(DWORD userId, unsigned long token, ZThreadSystem *threads, DWORD maxBytes)
    : DownloadFile(nullptr, 0, threads), m_userId(userId), m_token(token), m_maxBytes(maxBytes)
{
}

HeadJob::~HeadJob()
{
    // The worker leaves at its next look at the exit flag (at the latest with
    // the transfer's next progress call); it never waits for the UI thread.
    while (IsRunning())
        Exit(1000);
}

unsigned long HeadJob::NextToken()
{
    static std::atomic<unsigned long> next{0};
    return ++next;
}

long HeadJob::Start(const char *link)
{
    const long rc = Run(link, HeadFileName(m_userId).c_str());
    if (rc != 0)
        Fail("not started");
    return rc;
}

void HeadJob::GiveUp()
{
    if (!End(outcomeFailed))
        return;
    Debug("ZAvatarDownloader::Draw() user %u: no picture in time or within the size", static_cast<unsigned>(m_userId));
    HeadRecords::Get().Finish(m_userId, m_token, false);
    Exit(0);
}

void HeadJob::Stop()
{
    while (IsRunning())
        Exit(1000);
    // Tried only after the worker has left: a download that ended meanwhile keeps its outcome and
    // its record, any other gives the claim back.
    if (End(outcomeStopped))
        HeadRecords::Get().Abandon(m_userId, m_token);
}

bool HeadJob::End(int outcome)
{
    int running = outcomeRunning;
    // Succeeds only while the outcome is still running, so two threads ending the job at once
    // cannot both report.
    return m_outcome.compare_exchange_strong(running, outcome);
}

void HeadJob::Fail(const char *why)
{
    if (!End(outcomeFailed))
        return;
    Debug("ZAvatarDownloader::Draw() user %u: %s, the default picture stays", static_cast<unsigned>(m_userId), why);
    HeadRecords::Get().Finish(m_userId, m_token, false);
}

long HeadJob::ChangeState(int state, LPARAM value)
{
    switch (state) {
    case stateProgress:
        if (GetTotalSize() > m_maxBytes || GetRecvSize() > m_maxBytes) {
            Fail("answer too large");
            Exit(0);  // from the worker itself: only asks it to stop
        }
        break;
    case stateDone: {
        const std::string file = HeadFileName(m_userId);
        std::string why;
        if (IsHeadPicture(file, m_maxBytes, why)) {
            // Fails when GiveUp came first: the complete file is then not announced, and the
            // record stays Failed.
            if (End(outcomeReady))
                HeadRecords::Get().Finish(m_userId, m_token, true);
            break;
        }
        // Removed before the failure is recorded, so the refused answer does not stay under the
        // picture's name.
        std::remove(platform::MapPath(file).c_str());
        Fail(("answer " + why).c_str());
        break;
    }
    case stateFail: {
        char why[48];
        std::snprintf(why, sizeof why, "download failed (HTTP %ld)", static_cast<long>(value));
        Fail(why);
        break;
    }
    case stateBroken: Fail("connection broken"); break;
    default: break;
    }
    return state;
}

}  // namespace Avatar
