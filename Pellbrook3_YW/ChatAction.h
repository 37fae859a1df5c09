// ChatAction: the chat actions, commands typed as "//word" that become a
// sentence about the speaker and a target. Read from "Chat\Action.txt":
// column 0 the command with its "//", 1 the name the action picker shows,
// 2 to 4 the templates with no target, with the speaker as the target and
// with somebody else. In a template "$" stands for the speaker and "%" for
// the target, both put in escaped (EscapeHtml); other bytes are copied.
//
// Bad rows are skipped: fewer than five cells, a command that does not start
// with "//" or is longer than kMaxCell bytes. A longer template is cut before
// the character that would not fit. A table that cannot be read is empty
// (the table reader logs it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ChatAction {
public:
    static constexpr std::size_t kMaxCell = 256;

    // One lookup: where the "//" stands, the target (none for kind 1), the
    // speaker, and m_type 1 (no target), 2 (the speaker himself) or 3.
    struct _Param {
        std::size_t pos = 0;
        std::string_view target;
        std::string_view speaker;
        int m_type = 1;
    };

    ChatAction() = default;
    explicit ChatAction(const char *path) { Open(path); }
    void Open(const char *path);

    // The process's table, read from the current folder when the library
    // loads and never again.
    static const ChatAction &Process();

    int GetCount() const { return static_cast<int>(m_scrConfig.size()); }

    // With a command at text[param.pos]: the first row in file order whose
    // command the text continues with (it need not end there). Appends the
    // template of the kind, filled, and returns the bytes the command takes:
    // its length, plus the space and the target when there is one; 0 (nothing
    // appended) when no row matches.
    std::size_t Expand(std::string &out, std::string_view text, const _Param &param) const;

private:
    struct Row {
        std::string command;
        std::string templates[3];  // kinds 1 to 3
    };
    static void Fill(std::string &out, std::string_view templ, const _Param &param);

    std::vector<Row> m_scrConfig;
};
