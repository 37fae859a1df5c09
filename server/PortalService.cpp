/*
 * Logs a browser in on the portal page and trades the ticket it gets for a one-time password.
 * Answer routes by path and method: CheckForm verifies the account and puts a ticket in m_tickets,
 * and TakeTicket removes it, has the store issue the password and scrambles the reply. m_lock
 * guards the tickets and the dummy hash; password verification runs outside it, so a slow hash
 * check does not hold up other requests.
 */
#include "PortalService.h"

#include <openssl/rand.h>

#include <ctime>
#include <iterator>

#include "Linkhaven25/AdvertSigning.h"
#include "Log.h"
#include "Passwords.h"
#include "Query.h"
#include "Store.h"
#include "platform/Dbcs.h"

namespace platform_server {

namespace {

// More live tickets than this and no new one is given out.
constexpr std::size_t kMaxTickets = 4096;

// High half of each byte first: 0x3f becomes "3f", so 16 bytes give 32 characters.
std::string Hex(const unsigned char *bytes, std::size_t n)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

std::string LocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

WebAnswer Refused()
{
    WebAnswer a;
    a.body = "0";
    return a;
}

}  // namespace

PortalService::PortalService(Store &store, LoginLocks::Rule rule, std::string page, std::string alphabet,
                             std::string key)
    : m_store(store), m_rule(rule), m_path("/" + page), m_scrambler(alphabet), m_key(std::move(key))
{
}

bool PortalService::Serves(std::string_view path) const
{
    return platform::CompareNoCase(path, m_path) == 0 || platform::CompareNoCase(path, kGameLoginPath) == 0;
}

// Expects a path that Serves accepts: whatever is not m_path is handled as the ticket path.
WebAnswer PortalService::Answer(const WebRequest &request)
{
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find_first_of("?#"));
    const bool form = platform::CompareNoCase(path, m_path) == 0;
    if (request.method == "GET" || request.method == "HEAD") {
        if (form)
            return LoginForm(nullptr);
        WebAnswer a;
        a.type = "text/html; charset=gbk";
        a.body =
            "<html><head><meta charset=\"gbk\"><title>登录</title></head><body>登录成功，正在进入游戏大厅……</body></html>";
        return a;
    }
    if (request.method != "POST") {
        WebAnswer a = Refused();
        a.status = 405;
        return a;
    }
    return form ? CheckForm(request.body) : TakeTicket(request);
}

// The message enters the page unescaped, so callers pass fixed texts and not request data.
WebAnswer PortalService::LoginForm(const char *message) const
{
    WebAnswer a;
    a.type = "text/html; charset=gbk";
    a.body = "<html><head><meta charset=\"gbk\"><title>合作站点登录</title></head><body>";
    if (message)
        a.body += std::string("<p class=\"message\">") + message + "</p>";
    a.body += "<form method=\"post\" action=\"" + m_path +
              "\" accept-charset=\"gbk\">"
              "<p>用户名 <input type=\"text\" name=\"user\" maxlength=\"32\"></p>"
              "<p>密码 <input type=\"password\" name=\"password\" maxlength=\"32\"></p>"
              "<p><input type=\"submit\" value=\"登录\"></p></form></body></html>";
    return a;
}

WebAnswer PortalService::CheckForm(const std::string &body)
{
    std::string name, password;
    bool haveName = false, havePassword = false;
    // A field counts only when UrlDecode accepts its value; if it is repeated, the last one
    // decides.
    for (const auto &[field, value] : QueryFields(body)) {
        if (field == "user")
            haveName = Wirefold2::web::UrlDecode(value, name);
        else if (field == "password")
            havePassword = Wirefold2::web::UrlDecode(value, password);
    }
    // The hall's own request, before any login: no ticket, no "$".
    if (!haveName || !havePassword)
        return Refused();
    const Clock::time_point now = Clock::now();
    // Checked before any hashing, so a locked name costs no argon2id run.
    if (name.empty() || m_store.Logins().Locked(name, m_rule, now))
        return LoginForm(name.empty() ? "请输入用户名和密码。" : "密码错误次数过多，请稍后再试。");
    const std::optional<Account> acc = m_store.FindByName(name);
    std::string hash;
    if (acc) {
        hash = acc->hash;
    } else {
        // Unknown accounts take as long as known ones.
        std::lock_guard<std::mutex> l(m_lock);
        // Made once, at the first unknown name, and kept for later ones.
        if (m_dummyHash.empty())
            m_dummyHash = HashPassword("unknown account");
        hash = m_dummyHash;
    }
    // VerifyPassword stands first so that it runs for unknown names too; with the operands
    // swapped, a quick answer would tell that the account does not exist. The test of acc is still
    // needed, since the dummy hash has a password that matches it.
    if (!VerifyPassword(hash, password) || !acc) {
        // Unknown names are counted as well, so they lock like known ones.
        const bool locked = m_store.Logins().Failed(name, m_rule, now);
        LogLine(2, "web: portal login refused");
        return LoginForm(locked ? "密码错误次数过多，请稍后再试。" : "用户名或密码错误。");
    }
    m_store.Logins().Succeeded(name);
    unsigned char bytes[16];
    // Without random bytes a ticket could be guessed, so none is made.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return LoginForm("登录暂时不可用，请稍后再试。");
    const std::string ticket = Hex(bytes, sizeof bytes);
    {
        std::lock_guard<std::mutex> l(m_lock);
        // Sweeping before the size check lets only live tickets count towards kMaxTickets. Expired
        // ones nobody presents stay in the map until a later login gets here.
        for (auto it = m_tickets.begin(); it != m_tickets.end();)
            it = it->second.until < now ? m_tickets.erase(it) : std::next(it);
        if (m_tickets.size() >= kMaxTickets)
            return LoginForm("登录暂时不可用，请稍后再试。");
        m_tickets[ticket] = {acc->name, acc->id, now + kTicketLifetime};
    }
    LogLine(2, "web: portal login of account %u", acc->id);
    WebAnswer a;
    a.status = 302;
    a.type = "text/html; charset=gbk";
    // Relative to the page's own address: the same host and scheme.
    a.location = std::string(kGameLoginPath) + "?ticket=" + ticket;
    return a;
}

WebAnswer PortalService::TakeTicket(const WebRequest &request)
{
    std::string_view ticket;
    // The value is compared without percent-decoding, which is enough because tickets are plain
    // hexadecimal digits.
    for (const auto &[field, value] : QueryFields(QueryOf(request.target)))
        if (field == "ticket")
            ticket = value;
    Ticket t;
    {
        std::lock_guard<std::mutex> l(m_lock);
        const auto it = m_tickets.find(std::string(ticket));
        if (it == m_tickets.end())
            return Refused();
        t = it->second;
        // Single use, whatever follows.
        m_tickets.erase(it);
    }
    const Clock::time_point now = Clock::now();
    // An expired ticket has been erased above all the same.
    if (t.until < now)
        return Refused();
    const std::string password = m_store.PortalPasswords().Issue(t.name, now);
    // Only the low 16 bits of the id go out: account 70000 is sent as 4464.
    const std::string fields = std::to_string(t.userId & 0xffff) + "$qv$" + password + "$0$" + LocalDateTime();
    std::string line;
    // Scramble fails when the fields are longer than the key. The ticket is already spent by then,
    // so the user has to log in again.
    if (password.empty() || !m_scrambler.Scramble(fields, m_key, line)) {
        LogLine(0, "web: portal ticket of account %u not answered", t.userId);
        return Refused();
    }
    LogLine(2, "web: portal ticket of account %u taken", t.userId);
    WebAnswer a;
    // The scrambled part holds only letters and digits, so the first '$' marks where the name
    // starts.
    a.body = line + "$" + t.name;
    return a;
}

}  // namespace platform_server
