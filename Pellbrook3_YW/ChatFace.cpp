/*
 * Loads the face table into a vector that keeps file order and answers prefix lookups from it.
 * Open first drops what was held, so a second call replaces the table. Expand takes the first
 * matching code: a short code placed above a longer one that begins with it wins.
 */
#include "ChatFace.h"

#include "Ostrel/ZExcelTable.h"

namespace {
// Built when the library loads (the host has made the program folder the
// current folder by then).
const ChatFace s_processFaces("Chat\\Face.txt");
}  // namespace

const ChatFace &ChatFace::Process() { return s_processFaces; }

void ChatFace::Open(const char *path)
{
    m_faces.clear();
    ZExcelTable table;
    table.Open(path);
    // The cap counts table rows, not kept faces: with 130 rows and 5 bad ones among the first 120,
    // 115 faces remain and the last 10 rows are not read.
    const int rows = table.GetRowNums() < kMaxFaces ? table.GetRowNums() : kMaxFaces;
    for (int row = 0; row < rows; ++row) {
        if (table.GetColNums(row) < 2)
            continue;
        const std::string_view code = table.GetData(0, row);
        const std::string_view html = table.GetData(1, row);
        if (code.empty() || code[0] != '{' || code.size() > kMaxCell || html.size() > kMaxCell)
            continue;
        m_faces.push_back({std::string(code), std::string(html)});
    }
}

std::size_t ChatFace::Expand(std::string &out, std::string_view text, std::size_t pos) const
{
    const std::string_view rest = text.substr(pos);
    for (const Face &face : m_faces) {
        if (rest.substr(0, face.code.size()) == face.code) {
            out += face.html;
            return face.code.size();
        }
    }
    return 0;
}
