/*
 * Keeps one state per user id, by which slots and download workers agree on who fetches a picture.
 * Claim takes a record from None to Loading; Finish makes it Ready or Failed, and Abandon erases
 * it so that it can be claimed again.
 */
#include "HeadRecords.h"

namespace Avatar {

HeadRecords &HeadRecords::Get()
{
    static HeadRecords *records = new HeadRecords;
    return *records;
}

HeadState HeadRecords::State(DWORD userId) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_records.find(userId);
    return it == m_records.end() ? HeadState::None : it->second.state;
}

bool HeadRecords::Claim(DWORD userId, unsigned long token)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A missing user gets a new record in state None here, so the first claim passes the test
    // below.
    Record &r = m_records[userId];
    if (r.state != HeadState::None)
        return false;
    r.state = HeadState::Loading;
    r.token = token;
    return true;
}

void HeadRecords::Finish(DWORD userId, unsigned long token, bool ok)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_records.find(userId);
    // If download 5 was abandoned and 6 has claimed the user since, a late report with token 5
    // stops here.
    if (it == m_records.end() || it->second.state != HeadState::Loading || it->second.token != token)
        return;
    it->second.state = ok ? HeadState::Ready : HeadState::Failed;
}

void HeadRecords::Abandon(DWORD userId, unsigned long token)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto it = m_records.find(userId);
    if (it != m_records.end() && it->second.state == HeadState::Loading && it->second.token == token)
        m_records.erase(it);
}

void HeadRecords::MarkFailed(DWORD userId)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_records[userId].state = HeadState::Failed;
}

}  // namespace Avatar
