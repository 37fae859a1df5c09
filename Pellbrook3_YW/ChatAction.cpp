#include "ChatAction.h"

#include "EscapeHtml.h"
#include "Ostrel/ZExcelTable.h"
#include "platform/Dbcs.h"

namespace {
// Built when the library loads (the host has made the program folder the
// current folder by then).
const ChatAction s_processActions("Chat\\Action.txt");
}  // namespace

const ChatAction &ChatAction::Process() { return s_processActions; }

void ChatAction::Open(const char *path)
{
    m_scrConfig.clear();
    ZExcelTable table;
    table.Open(path);
    for (int row = 0; row < table.GetRowNums(); ++row) {
        if (table.GetColNums(row) < 5)
            continue;
        const std::string_view command = table.GetData(0, row);
        if (command.size() < 2 || command.substr(0, 2) != "//" || command.size() > kMaxCell)
            continue;
        Row r;
        r.command.assign(command);
        for (int kind = 0; kind < 3; ++kind) {
            const std::string_view templ = table.GetData(kind + 2, row);
            r.templates[kind].assign(templ.substr(0, platform::CutBytes(templ, kMaxCell)));
        }
        m_scrConfig.push_back(std::move(r));
    }
}

void ChatAction::Fill(std::string &out, std::string_view templ, const _Param &param)
{
    // Names come from players: neither may bring a tag into the line.
    const CString speaker = EscapeHtml(CString(param.speaker));
    const CString target = EscapeHtml(CString(param.m_type == 1 ? std::string_view() : param.target));
    // "$" and "%" are below every trail byte, so a byte scan finds only them.
    for (const char c : templ) {
        if (c == '$')
            out += speaker.Str();
        else if (c == '%')
            out += target.Str();
        else
            out.push_back(c);
    }
}

std::size_t ChatAction::Expand(std::string &out, std::string_view text, const _Param &param) const
{
    const std::string_view rest = text.substr(param.pos);
    for (const Row &row : m_scrConfig) {
        if (rest.substr(0, row.command.size()) != row.command)
            continue;
        Fill(out, row.templates[param.m_type - 1], param);
        std::size_t used = row.command.size();
        if (param.m_type != 1)
            used += 1 + param.target.size();
        return used < rest.size() ? used : rest.size();
    }
    return 0;
}
