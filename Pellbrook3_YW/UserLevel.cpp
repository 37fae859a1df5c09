/*
 * Reads a game's level file into an array and looks scores up in it. Init sets the array size from
 * the row count, picks the columns from the layout and then fills entries from the front, counting
 * them in m_iRead. The lookups go by m_iRead, so a file that breaks off early still serves the
 * levels before the break.
 */
#include "UserLevel.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZWordParser.h"
#include "platform/Dbcs.h"

namespace {
constexpr const char *kUndefined = "未定义";
// The minimum of an entry no row filled: above every score.
constexpr long kUnreachable = std::numeric_limits<long>::max();
}  // namespace

UserLevel::~UserLevel() { Free(); }

UserLevel::UserLevel(const UserLevel &other) { *this = other; }

UserLevel &UserLevel::operator=(const UserLevel &other)
{
    if (this == &other)
        return *this;
    Free();
    m_iCount = other.m_iCount;
    m_iRead = other.m_iRead;
    if (other.m_pLevels) {
        // Copies by m_iCount, the size the array was made with, and not by entries read. A count
        // of 0 still gets one slot, so IsInit answers for the copy as for its source.
        const int n = other.m_iCount > 0 ? other.m_iCount : 0;
        m_pLevels = new _Level[n > 0 ? n : 1];
        std::memcpy(m_pLevels, other.m_pLevels, sizeof(_Level) * static_cast<std::size_t>(n));
    }
    return *this;
}

void UserLevel::Free()
{
    delete[] m_pLevels;
    m_pLevels = nullptr;
    m_iRead = 0;
}

void UserLevel::Init(const char *fileName, bool casino)
{
    Free();
    ZExcelTable table;
    if (table.Open(fileName) != 0)
        Debug("UserLevel::Init() 文件：%s,不存在", fileName ? fileName : "");
    const int rows = table.GetRowNums();
    int layout = 2;
    m_iCount = rows;
    // The layout row is no level: with 6 rows, the last being "maxcols" 3, the count is 5.
    if (rows > 0 && std::strcmp(table.GetData(0, rows - 1), "maxcols") == 0) {
        m_iCount = rows - 1;
        if (ZWordParser::Parse(table.GetData(1, rows - 1), layout) != ZWordParser::kindNumber) {
            Debug("UserLevel::Init() %s: maxcols is not a number", fileName);
            return;
        }
    }
    // One slot at least, so that an empty file still counts as read.
    m_pLevels = new _Level[m_iCount > 0 ? m_iCount : 1];
    for (int i = 0; i < (m_iCount > 0 ? m_iCount : 1); ++i) {
        m_pLevels[i].lMin = kUnreachable;
        m_pLevels[i].szName[0] = '\0';
    }
    int nameColumn = 0, minColumn = 1;
    if (layout == 3) {
        minColumn = casino ? 1 : 2;
    } else if (layout == 4) {
        nameColumn = casino ? 0 : 2;
        minColumn = casino ? 1 : 3;
    } else if (layout != 2) {
        Debug("UserLevel::Init() %s: maxcols %d is not 2 to 4", fileName, layout);
        return;
    }
    for (int i = 0; i < m_iCount; ++i) {
        if (std::strcmp(table.GetData(0, i), "maxcols") == 0) {
            Debug("UserLevel::Init() %s: row %d: maxcols before the last row", fileName, i + 1);
            return;
        }
        int min = 0;
        if (ZWordParser::Parse(table.GetData(minColumn, i), min) != ZWordParser::kindNumber) {
            Debug("UserLevel::Init() %s: row %d: the score is not a number", fileName, i + 1);
            return;
        }
        const std::string_view name = table.GetData(nameColumn, i);
        const std::size_t n = platform::CutBytes(name, sizeof m_pLevels[i].szName - 1);
        std::memcpy(m_pLevels[i].szName, name.data(), n);
        m_pLevels[i].szName[n] = '\0';
        m_pLevels[i].lMin = min;
        // Counted last, so an entry becomes visible to the lookups once its name and minimum are
        // both in place.
        m_iRead = i + 1;
    }
}

int UserLevel::FindLevel(long score) const
{
    // With minimums 0, 100 and 500, score 250 gives index 1, 500 passes the loop and gives the
    // last index 2, and -5 gives 0. The caller must have checked that an entry was read, as entry
    // 0 is used at once.
    const int n = m_iRead;
    if (score < m_pLevels[0].lMin)
        return 0;
    for (int i = 0; i < n - 1; ++i)
        if (m_pLevels[i].lMin <= score && score < m_pLevels[i + 1].lMin)
            return i;
    return n - 1;
}

const char *UserLevel::GetUserLevel(long score) const
{
    if (!m_pLevels || m_iCount < 1 || m_iRead < 1)
        return kUndefined;
    return m_pLevels[FindLevel(score)].szName;
}

int UserLevel::GetUserLevelLogo(long score) const
{
    if (!m_pLevels)
        return 2;
    if (m_iCount < 1 || m_iRead < 1)
        return 1;
    return FindLevel(score) + 1;
}
