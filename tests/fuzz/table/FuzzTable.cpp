// Fuzz entry of the engine's table reader: the input is a table's text, read
// from memory and from a file. Every cell is read and looked up by its own
// text (no earlier row may be skipped), and one cell past each row's end
// and one past the last row.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "../FuzzFolder.h"
#include "Ostrel/ZExcelTable.h"
#include "win32/WinTypes.h"

namespace {

std::size_t Walk(const ZExcelTable &table)
{
    std::size_t bytes = 0;
    for (int row = 0; row <= table.GetRowNums(); ++row) {
        for (int column = 0; column <= table.GetColNums(row); ++column) {
            const char *cell = table.GetData(column, row);
            bytes += std::strlen(cell);
            if (column < table.GetColNums(row) && table.Find_Y(column, cell) > row)
                __builtin_trap();  // the first row holding the text comes first
        }
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = fuzz::Put("table.txt", data, size);
    ZExcelTable table;
    table.Load(reinterpret_cast<const char *>(data), size);
    const std::size_t inMemory = Walk(table);
    table.GetFirstBadLine();

    ZExcelTable fromFile;
    if (fromFile.Open(path.c_str()) != S_OK)
        __builtin_trap();
    if (Walk(fromFile) != inMemory || fromFile.GetRowNums() != table.GetRowNums())
        __builtin_trap();  // a file and the same bytes in memory read alike
    return 0;
}
