// UserLevel: a game's level table, turning a player's score into a level
// name and a 1-based level number. Each game names its level file in its
// configuration; the readers each keep their own copy.
//
// Level file: one level per row, name and minimum score, in ascending order
// of the minimums (nothing sorts them). An optional last row "maxcols" <n>
// gives the layout (2, 3 or 4 columns):
//
//   layout  name column              minimum column
//   2       0                        1
//   3       0                        1 with casino, else 2
//   4       0 with casino, else 2    1 with casino, else 3
//
// Names longer than 15 bytes are cut before the character that would not
// fit. The count is fixed before reading (the rows, less the "maxcols"
// row); a row whose minimum is not a number, or a "maxcols" row before the
// last, ends the reading there. Entries left unread keep an empty name and
// the largest minimum, so no score reaches them; with none read, or with a
// layout other than 2 to 4, the lookups answer as for a table without
// entries. A "maxcols" that is not a number leaves the table unread (no
// array).
#pragma once

class UserLevel {
public:
    struct _Level {
        long lMin;
        char szName[16];  // zero-terminated, at most 15 bytes
    };

    UserLevel() = default;
    ~UserLevel();
    // The target gets its own copy of the source's entries.
    UserLevel(const UserLevel &other);
    UserLevel &operator=(const UserLevel &other);

    // Reads the level file (see above). `casino` picks the columns of
    // layouts 3 and 4.
    void Init(const char *fileName, bool casino);
    // The name of the score's level, or "未定义" before Init or without
    // entries.
    const char *GetUserLevel(long score) const;
    // The 1-based number of the score's level: 2 before Init, 1 without
    // entries.
    int GetUserLevelLogo(long score) const;
    int getSize() const { return m_iCount; }
    bool IsInit() const { return m_pLevels != nullptr; }

private:
    // Index of the score's entry among the read ones (at least one).
    int FindLevel(long score) const;
    void Free();

    _Level *m_pLevels = nullptr;
    int m_iCount = 1;
    int m_iRead = 0;  // entries read from the file, the first of the array
};
