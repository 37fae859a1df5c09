/*
 * Finds a face's picture file, key pixel and colour-key switch in a table that the constructor
 * reads once. The public methods only build a row key and a label for the log. Those with a kind
 * pass through LookupKind, which builds the longer key, and both routes end in Lookup, where the
 * face number is checked and the row is parsed.
 */
#include "ZFace.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "Ostrel/Debug.h"
#include "Ostrel/ZWordParser.h"
#include "platform/Dbcs.h"

namespace {
constexpr int kRowsPerFace = 8;
}  // namespace

ZFace::ZFace(const char *fileName)
{
    if (m_table.Open(fileName) != 0)
        Debug("ZFace::ZFace() 文件：%s,不存在", fileName ? fileName : "");
    // Integer division drops an incomplete last group: 17 rows give 2 faces, and face 3 is refused
    // even if its key is present.
    m_iNums = m_table.GetRowNums() / kRowsPerFace;
    // Asked only of a table that did open, so a missing file is not reported twice.
    if (m_iNums == 0 && m_table.IsOpen())
        Debug("ZFace::ZFace() %s: %d rows, no face (8 rows a face)", fileName, m_table.GetRowNums());
}

ZFace::~ZFace() = default;

// The outputs are written only after all three numbers have parsed, so a failure leaves the
// caller's name, pixel and switch as they were.
long ZFace::Lookup(const char *op, const char *what, const char *key, int face, char *fileName, int &x, int &y,
                   int &colorKey)
{
    ZAutoLock lock(m_cs);
    // A face outside the table has no rows, whatever the file holds.
    const int row = face >= 1 && face <= m_iNums ? m_table.Find_Y(0, key) : -1;
    if (row < 0)
        return ZRet(E_FAIL, "ZFace::GetFaceFileName_%s(%s) 错误", op, what);
    int px = 0, py = 0, key4 = 0;
    if (ZWordParser::Parse(m_table.GetData(2, row), px) != ZWordParser::kindNumber)
        return ZRet(E_FAIL, "ZFace::GetFaceFileName_%s(%s) x error!", op, what);
    if (ZWordParser::Parse(m_table.GetData(3, row), py) != ZWordParser::kindNumber ||
        ZWordParser::Parse(m_table.GetData(4, row), key4) != ZWordParser::kindNumber)
        return ZRet(E_FAIL, "ZFace::GetFaceFileName_%s(%s) y error!", op, what);
    if (fileName) {
        // A view need not end in a zero, so the bytes are copied by count and the zero is added;
        // the cut to MAX_PATH - 1 leaves room for it.
        const std::string_view name = m_table.GetData(1, row);
        const std::size_t n = platform::CutBytes(name, MAX_PATH - 1);
        std::memcpy(fileName, name.data(), n);
        fileName[n] = '\0';
    }
    x = px;
    y = py;
    colorKey = key4;
    return 0;
}

long ZFace::LookupKind(const char *op, int row, int face, BYTE &kind, bool flag, BYTE extra, char *fileName, int &x,
                       int &y, int &colorKey)
{
    // Lookup takes the same lock again on this thread, so it has to be one its owner can enter
    // twice.
    ZAutoLock lock(m_cs);
    // `kind` is the caller's variable: it is changed before the search and stays 3 even when the
    // row is not found.
    if (extra == 2 && kind == 2)
        kind = 3;
    char key[64];
    // Kind 2 with extra 2, flag true, face 5 and row 1 give "3_1_5_1".
    std::snprintf(key, sizeof key, "%d_%d_%d_%d", kind, flag ? 1 : 0, face, row);
    char what[48];
    std::snprintf(what, sizeof what, "%d_%d_%d", kind, flag ? 1 : 0, face);
    return Lookup(op, what, key, face, fileName, x, y, colorKey);
}

long ZFace::GetFaceFileName_Normal(char *fileName, int &x, int &y, int &colorKey, int face)
{
    char key[32], what[16];
    std::snprintf(key, sizeof key, "normal_%d", face);
    std::snprintf(what, sizeof what, "%d", face);
    return Lookup("Normal", what, key, face, fileName, x, y, colorKey);
}

long ZFace::GetFaceFileName_Cut(char *fileName, int &x, int &y, int &colorKey, int face)
{
    char key[32], what[16];
    std::snprintf(key, sizeof key, "disable_%d", face);
    std::snprintf(what, sizeof what, "%d", face);
    return Lookup("Cut", what, key, face, fileName, x, y, colorKey);
}

long ZFace::GetFaceFileName_Big(char *fileName, int &x, int &y, int &colorKey, int face)
{
    char key[32], what[16];
    std::snprintf(key, sizeof key, "big_%d", face);
    std::snprintf(what, sizeof what, "%d", face);
    return Lookup("Big", what, key, face, fileName, x, y, colorKey);
}

long ZFace::GetFaceFileName_Normal(char *fileName, int &x, int &y, int &colorKey, int face, BYTE &kind, bool flag,
                                   BYTE extra)
{
    return LookupKind("Normal", 0, face, kind, flag, extra, fileName, x, y, colorKey);
}

long ZFace::GetFaceFileName_Cut(char *fileName, int &x, int &y, int &colorKey, int face, BYTE &kind, bool flag,
                                BYTE extra)
{
    // Reads the same row as the Normal version with a kind; only the name in the log differs.
    return LookupKind("Cut", 0, face, kind, flag, extra, fileName, x, y, colorKey);
}

long ZFace::GetFaceFileName_Playing(char *fileName, int &x, int &y, int &colorKey, int face, BYTE &kind, bool flag,
                                    BYTE extra)
{
    return LookupKind("Playing", 1, face, kind, flag, extra, fileName, x, y, colorKey);
}
