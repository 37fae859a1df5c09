// Which page templates the player's key may travel in.
#include <gtest/gtest.h>

#include "PageKey.h"

namespace {

// Runs a table of page templates and web hosts through PageKey::CarriesKey and compares the
// answers. A row expects true when the scheme is https and the whole stretch from the two slashes
// to the next slash, backslash, question mark or hash equals the web host, letter case aside.
TEST(PageKey, OnlyHttpsToThePlatformsOwnWebHost)
{
    const struct {
        const char *pageTemplate;
        const char *webHost;
        bool carries;
    } cases[] = {
        {"https://127.0.0.1:8443/page.htm?site=%d&page=%d&uid=%d&key=%s", "127.0.0.1:8443", true},
        {"HTTPS://Hall.Example/page.htm?key=%s", "hall.example", true},
        {"https://hall.example?key=%s", "hall.example", true},
        {"https://hall.example#key=%s", "hall.example", true},
        {"http://127.0.0.1:8443/page.htm?key=%s", "127.0.0.1:8443", false},
        {"https://127.0.0.1:8080/page.htm?key=%s", "127.0.0.1:8443", false},
        {"https://127.0.0.1/page.htm?key=%s", "127.0.0.1:8443", false},
        {"https://hall.example.evil.test/page.htm?key=%s", "hall.example", false},
        {"https://evil.test/hall.example/?key=%s", "hall.example", false},
        {"https://hall.example@evil.test/?key=%s", "hall.example", false},
        {"https://evil.test@hall.example/?key=%s", "hall.example", false},
        {"https://hall.example\\@evil.test/?key=%s", "hall.example", true},
        {"ftp://hall.example/?key=%s", "hall.example", false},
        {"httpx://hall.example/?key=%s", "hall.example", false},
        {" https://hall.example/?key=%s", "hall.example", false},
        {"https://hall.example/?key=%s", "", false},
        {"", "hall.example", false},
        {nullptr, "hall.example", false},
        {"https://hall.example/", nullptr, false},
    };
    // A null pointer must not be streamed as a C string, so the failure message swaps in a word.
    for (const auto &c : cases)
        EXPECT_EQ(PageKey::CarriesKey(c.pageTemplate, c.webHost), c.carries)
            << (c.pageTemplate ? c.pageTemplate : "(null)") << " on " << (c.webHost ? c.webHost : "(null)");
}

}  // namespace
