/*
 * Loads a tab-separated text table and gives its cells as C strings. Open reads the file and hands
 * it to Load, which copies the text once and cuts it in place, so the rows are just pointers into
 * m_text. Blank lines, lines starting with # and bad lines make no row, so a row number is not a
 * line number. Find_Y looks a key up, and Missing supplies empty text for absent cells.
 */
#include "Ostrel/ZExcelTable.h"

#include "Ostrel/Debug.h"
#include "Ostrel/ZFile.h"
#include "platform/Dbcs.h"
#include "win32/WinTypes.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

// A line is bad when it holds a control byte other than tab (no trail byte is
// one), or is not well-formed GBK.
bool IsBadLine(std::string_view line)
{
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t')
            return true;
    }
    return !platform::IsWellFormedGbk(line);
}

bool IsBlankLine(std::string_view line)
{
    for (const char c : line)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

}  // namespace

ZExcelTable::ZExcelTable(const char *path) { Open(path); }

void ZExcelTable::Release()
{
    // Rows point into m_text, so both go together; cell pointers given out earlier are dead after
    // this.
    m_rows.clear();
    m_text.reset();
    m_open = false;
    m_firstBadLine = 0;
    m_badLines = 0;
    m_reportedMissing = false;
}

long ZExcelTable::Open(const char *path)
{
    Release();
    m_path = path ? path : "";
    ZFile file;
    if (file.Open(path, ZFile::modeRead) != S_OK)
        return ZRet(E_FAIL, "ZExcelTable::Open() open %s fail!", m_path.c_str());
    const DWORD size = file.GetSize();
    std::vector<char> data(size);
    const DWORD got = size ? file.Read(data.data(), size) : 0;
    if (got != size)
        return ZRet(E_FAIL, "ZExcelTable::Open() read %s fail!", m_path.c_str());
    const long rc = Load(data.data(), data.size());
    // Line numbers start at 1, so 0 means that no bad line was found.
    if (m_firstBadLine)
        Debug("ZExcelTable::Open() %s: %d bad line(s), the first is line %d; skipped", m_path.c_str(), m_badLines,
              m_firstBadLine);
    return rc;
}

// Null text gives an open table without rows. The text must not lie in this table's own cells,
// because Release frees them before the copy is made.
long ZExcelTable::Load(const char *text, std::size_t size)
{
    std::string keepPath = m_path;
    Release();
    m_path = std::move(keepPath);
    if (!text)
        size = 0;
    if (size > 0x7FFFFFFF)
        return ZRet(E_FAIL, "ZExcelTable::Load() %s: table too large", m_path.c_str());
    // One private copy; every line end and tab becomes the end of a cell.
    m_text = std::make_unique<char[]>(size + 1);
    if (size)
        std::memcpy(m_text.get(), text, size);
    // Closes the last cell when the file ends without a line end.
    m_text[size] = '\0';
    char *const base = m_text.get();
    std::size_t pos = 0;
    // Skips a UTF-8 byte order mark, which would otherwise become part of the first cell.
    if (size >= 3 && std::memcmp(base, "\xEF\xBB\xBF", 3) == 0)
        pos = 3;
    int lineNo = 0;
    while (pos < size) {
        ++lineNo;
        const char *nl = static_cast<const char *>(std::memchr(base + pos, '\n', size - pos));
        const std::size_t end = nl ? static_cast<std::size_t>(nl - base) : size;
        std::size_t stop = end;
        // Drops the carriage return of a Windows line end, so the last cell does not carry it.
        if (stop > pos && base[stop - 1] == '\r')
            --stop;
        const std::string_view line(base + pos, stop - pos);
        const std::size_t next = nl ? end + 1 : size;
        if (line.empty() || line[0] == '#' || IsBlankLine(line)) {
            pos = next;
            continue;
        }
        // Checked before the line is cut, while its tabs are still in place. It also keeps out
        // lines with a NUL byte, which would end a cell early.
        if (IsBadLine(line)) {
            if (!m_firstBadLine)
                m_firstBadLine = lineNo;
            ++m_badLines;
            pos = next;
            continue;
        }
        base[stop] = '\0';
        std::vector<char *> cells;
        char *cell = base + pos;
        // Tabs can be sought byte by byte, since no GBK trail byte is a tab. "7<tab>Sword<tab>"
        // gives three cells, "7", "Sword" and an empty one.
        for (std::size_t i = pos; i < stop; ++i) {
            if (base[i] == '\t') {
                base[i] = '\0';
                cells.push_back(cell);
                cell = base + i + 1;
            }
        }
        cells.push_back(cell);
        m_rows.push_back(std::move(cells));
        pos = next;
    }
    m_open = true;
    return S_OK;
}

int ZExcelTable::Find_Y(int column, const char *key) const
{
    if (!key || column < 0)
        return -1;
    // Returns the first row whose cell equals the key exactly, or -1; rows too short for the
    // column are passed over.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const std::vector<char *> &cells = m_rows[row];
        if (static_cast<std::size_t>(column) < cells.size() && std::strcmp(cells[column], key) == 0)
            return static_cast<int>(row);
    }
    return -1;
}

char *ZExcelTable::Missing(int column, int row) const
{
    // Logs only the first missing cell after each load, so repeated lookups do not fill the log.
    if (!m_reportedMissing) {
        m_reportedMissing = true;
        Debug("ZExcelTable::GetData() %s: no cell (%d, %d); empty text given", m_path.c_str(), column, row);
    }
    // Callers may write the NUL back; each thread gets its own empty text.
    thread_local char empty[1];
    empty[0] = '\0';
    return empty;
}
