// A text table of the hall: settings, frame descriptions, phrase and face
// lists. GBK text on disk.
//
// Syntax:
// - one row per line; lines end in "\n" or "\r\n" (a last line without one
//   counts as well);
// - cells are separated by one tab each, so "a\t\tc" has an empty middle
//   cell; cells keep their bytes as written (no quoting, no trimming);
// - a line that is empty, holds only blanks and tabs, or starts with '#'
//   is not a row (rows count from 0 over the remaining lines);
// - a UTF-8 byte-order mark at the very start is skipped;
// - a bad line, one holding a NUL or another control byte than tab, or bytes
//   that are not well-formed GBK, is not a row either: it is skipped and the
//   first one is reported (its 1-based line number, and one Debug line).
// Asking for a cell that is not there gives the empty text, never null.
#pragma once

#include "Ostrel/ZTable.h"

#include <cstddef>
#include <memory>
#include <string>

class ZExcelTable : public ZTable<char *> {
public:
    ZExcelTable() = default;
    // Opens `path` at once (see Open).
    explicit ZExcelTable(const char *path);
    ~ZExcelTable() override = default;
    ZExcelTable(const ZExcelTable &) = delete;
    ZExcelTable &operator=(const ZExcelTable &) = delete;

    // Reads the table from a file. 0 on success (also when some lines were
    // bad), E_FAIL when the file cannot be read; the old content is dropped
    // either way.
    long Open(const char *path);
    // Reads the table from text in memory.
    long Load(const char *text, std::size_t size);
    void Release();

    bool IsOpen() const { return m_open; }
    // The row whose cell in `column` equals `key` byte for byte (the first
    // one), or -1.
    int Find_Y(int column, const char *key) const;
    // Line number (1-based) of the first bad line, 0 when there was none.
    int GetFirstBadLine() const { return m_firstBadLine; }
    int GetBadLineCount() const { return m_badLines; }
    const char *GetPath() const { return m_path.c_str(); }

protected:
    char *Missing(int column, int row) const override;

private:
    std::unique_ptr<char[]> m_text;
    std::string m_path;
    bool m_open = false;
    int m_firstBadLine = 0;
    int m_badLines = 0;
    mutable bool m_reportedMissing = false;
};
