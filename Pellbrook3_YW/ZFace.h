// ZFace: the face table of the hall ("Face\NewFace.txt"), shared with the
// game modules. Each face has 8 rows, found by the key in column 0:
// "normal_<n>", "disable_<n>", "big_<n>", and "<kind>_<flag>_<n>_0" /
// "<kind>_<flag>_<n>_1" for the pictures by kind and flag. Columns: 1 the
// picture file, 2 and 3 the pixel whose colour is transparent, 4 the
// colour-key switch (non-zero: keyed).
//
// Face numbers are 1-based; a number outside 1..GetNums() fails like a
// missing row. Lookups may run on any thread: each holds the table's lock.
// A table cannot be copied (it holds a lock).
#pragma once

#include "Ostrel/ZCriticalSection.h"
#include "Ostrel/ZExcelTable.h"
#include "win32/WinTypes.h"

class ZFace {
public:
    // Reads the table; a file of fewer than 8 rows (or none) has no faces.
    explicit ZFace(const char *fileName);
    ~ZFace();
    ZFace(const ZFace &) = delete;
    ZFace &operator=(const ZFace &) = delete;

    // Number of faces: the row count divided by 8.
    int GetNums() const { return m_iNums; }

    // Copy column 1 of the face's row into `fileName` (at most MAX_PATH
    // bytes with the zero) and parse columns 2 to 4. 0 on success, else
    // E_FAIL after logging the failure.
    long GetFaceFileName_Normal(char *fileName, int &x, int &y, int &colorKey, int face);
    long GetFaceFileName_Cut(char *fileName, int &x, int &y, int &colorKey, int face);
    long GetFaceFileName_Big(char *fileName, int &x, int &y, int &colorKey, int face);

    // By kind and flag: when `extra` is 2 and `kind` is 2, `kind` becomes 3
    // (for the caller too). Normal and Cut read "<kind>_<flag>_<n>_0",
    // Playing reads "<kind>_<flag>_<n>_1".
    long GetFaceFileName_Normal(char *fileName, int &x, int &y, int &colorKey, int face, BYTE &kind, bool flag,
                                BYTE extra);
    long GetFaceFileName_Cut(char *fileName, int &x, int &y, int &colorKey, int face, BYTE &kind, bool flag,
                             BYTE extra);
    long GetFaceFileName_Playing(char *fileName, int &x, int &y, int &colorKey, int face, BYTE &kind, bool flag,
                                 BYTE extra);

private:
    // The row `key` (shown as `what` in the messages of `op`), column 1 to
    // `fileName`, columns 2 to 4 parsed.
    long Lookup(const char *op, const char *what, const char *key, int face, char *fileName, int &x, int &y,
                int &colorKey);
    long LookupKind(const char *op, int row, int face, BYTE &kind, bool flag, BYTE extra, char *fileName, int &x,
                    int &y, int &colorKey);

    ZExcelTable m_table;
    int m_iNums = 0;
    ZCriticalSection m_cs;
};
