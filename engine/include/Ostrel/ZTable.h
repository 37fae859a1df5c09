// A grid of cells addressed by (column, row), rows of any length.
#pragma once

#include <vector>

template <typename T>
class ZTable {
public:
    virtual ~ZTable() = default;

    // The cell, or the table's missing value for a row or column that is
    // not there.
    T GetData(int column, int row) const
    {
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return Missing(column, row);
        const std::vector<T> &cells = m_rows[static_cast<std::size_t>(row)];
        if (column < 0 || column >= static_cast<int>(cells.size()))
            return Missing(column, row);
        return cells[static_cast<std::size_t>(column)];
    }

    int GetRowNums() const { return static_cast<int>(m_rows.size()); }
    // Cells in one row (0 for a row that is not there).
    int GetColNums(int row) const
    {
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            return 0;
        return static_cast<int>(m_rows[static_cast<std::size_t>(row)].size());
    }

protected:
    virtual T Missing(int, int) const { return T{}; }
    std::vector<std::vector<T>> m_rows;
};
