// ChatFace: the face codes of chat lines and the HTML each one becomes, read
// from "Chat\Face.txt": column 0 the code (starting with "{"), column 1 its
// HTML, typically a picture named relative to the Chat folder. Row i is also
// face i + 1 of the face picker, which holds at most kMaxFaces pictures, so
// rows from there on are never looked up either.
//
// Bad rows are skipped and keep their place: a row of one cell, a code that
// does not start with "{", and a code or HTML longer than kMaxCell bytes. A
// table that cannot be read is empty (the table reader logs it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ChatFace {
public:
    static constexpr int kMaxFaces = 120;
    static constexpr std::size_t kMaxCell = 256;

    ChatFace() = default;
    explicit ChatFace(const char *path) { Open(path); }
    void Open(const char *path);

    // The process's table, read from the current folder when the library
    // loads and never again.
    static const ChatFace &Process();

    // Faces kept (bad rows are not counted).
    int GetCount() const { return static_cast<int>(m_faces.size()); }

    // With a face code at text[pos]: the first row in file order whose code
    // the text continues with. Appends that row's HTML to `out` and returns
    // the code's length; 0 (nothing appended) when no row matches.
    std::size_t Expand(std::string &out, std::string_view text, std::size_t pos) const;

private:
    struct Face {
        std::string code;
        std::string html;
    };
    std::vector<Face> m_faces;
};
