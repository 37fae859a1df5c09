// The partner portal's login on the web service's HTTPS port.
//
// "/<page>" (the halls' URL_QVLOGIN): GET is the login form (fields "user"
// and "password", posted to the same page); its POST checks the account as
// the main server does (argon2id, the same lockout) and redirects (302) to
// "/gamelogin.htm?ticket=<random>" on the same host. A POST without the
// form's fields (the hall's own request before any login) answers "0".
//
// "/gamelogin.htm": GET is a short page (the browser lands there; the
// ticket stays unused); POST with the ticket, once, within kTicketLifetime,
// answers one line "<scrambled>$<account name>": the scrambled part decodes
// to "<portal number>$qv$<one-time password>$0$<local date time>", the
// portal number the account id's low 16 bits, the date "YYYY-MM-DD hh:mm:ss".
// The one-time password is the store's (OneTimePasswords.h): the main
// server takes it once in place of the account's password. Every refusal
// answers "0". Tickets and one-time passwords are never logged.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "LoginLocks.h"
#include "ReplyScrambler.h"
#include "WebHandler.h"

namespace platform_server {

class Store;

class PortalService : public WebHandler {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kTicketLifetime{300};
    static constexpr std::string_view kGameLoginPath = "/gamelogin.htm";

    // `page`: the login page's path below the root (URL_QVLOGIN).
    PortalService(Store &store, LoginLocks::Rule rule, std::string page, std::string alphabet, std::string key);
    bool Serves(std::string_view path) const override;
    WebAnswer Answer(const WebRequest &request) override;

private:
    WebAnswer LoginForm(const char *message) const;
    WebAnswer CheckForm(const std::string &body);
    WebAnswer TakeTicket(const WebRequest &request);

    struct Ticket {
        std::string name;
        std::uint32_t userId = 0;
        Clock::time_point until;
    };

    Store &m_store;
    LoginLocks::Rule m_rule;
    std::string m_path;  // "/" + page
    ReplyScrambler m_scrambler;
    std::string m_key;  // never logged
    std::mutex m_lock;
    std::map<std::string, Ticket> m_tickets;  // never logged
    std::string m_dummyHash;                  // under m_lock
};

}  // namespace platform_server
