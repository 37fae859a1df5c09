/*
 * Keeps the server tree as two lists: m_all owns a record for each node id ever received, and
 * m_nodes points to those in the current tree. Replace refills records in place and Clear empties
 * only m_nodes, so pointers handed out earlier stay valid for the list's lifetime, though their
 * contents may change.
 */
#include <cstring>

#include "Linkhaven25/MainServerClient.h"

namespace Wirefold2 {

int ServerDataList::GetCount() const
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    return static_cast<int>(m_nodes.size());
}

// `pos` is a cursor: start at 0 and call until null. It advances only when a record is returned.
ServerData *ServerDataList::GetServerData(int *pos)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    if (!pos || *pos < 0 || *pos >= static_cast<int>(m_nodes.size()))
        return nullptr;
    return m_nodes[(*pos)++];
}

ServerData *ServerDataList::GetNode(WORD nodeId)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    for (ServerData *n : m_nodes)
        if (n->wNodeID == nodeId)
            return n;
    return nullptr;
}

ServerData *ServerDataList::FindServer_v2(const char *name)
{
    Lock();
    if (!name)
        return nullptr;
    for (ServerData *n : m_nodes)
        if (std::strncmp(n->szName, name, sizeof n->szName) == 0)
            return n;
    return nullptr;
}

void ServerDataList::Replace(const std::vector<ServerData> &nodes)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    m_nodes.clear();
    for (const ServerData &in : nodes) {
        // Reuse the record that already has this node id, so older pointers to it see the new
        // data.
        ServerData *slot = nullptr;
        for (auto &old : m_all)
            if (old->wNodeID == in.wNodeID) {
                slot = old.get();
                break;
            }
        if (!slot) {
            m_all.push_back(std::make_unique<ServerData>());
            slot = m_all.back().get();
        }
        // A node id seen twice in one tree keeps its first record.
        bool dup = false;
        for (ServerData *n : m_nodes)
            dup = dup || n == slot;
        if (dup)
            continue;
        *slot = in;
        m_nodes.push_back(slot);
    }
}

// Returns false when the node is not in the current tree, even if m_all still holds its record.
bool ServerDataList::ApplyCount(WORD nodeId, DWORD users, DWORD maxUsers)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    for (ServerData *n : m_nodes)
        if (n->wNodeID == nodeId) {
            n->dwUsers = users;
            n->dwMaxUsers = maxUsers;
            return true;
        }
    return false;
}

void ServerDataList::Clear()
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    m_nodes.clear();
}

}  // namespace Wirefold2
