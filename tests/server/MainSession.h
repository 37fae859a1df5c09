// A main-server session of a test: the answer to a login on a raw
// connection, and the record the server sends after it.
#pragma once

#include <gtest/gtest.h>

#include "Harness.h"
#include "Linkhaven25/Frames.h"

namespace servertest {

template <class M>
M DecodeAs(const Wirefold2::wire::Frame &f)
{
    M m;
    const char *why = nullptr;
    EXPECT_TRUE(m.Decode(f.payload, why)) << (why ? why : "");
    return m;
}

// The result of a main-port login on `c` (0xff: no answer).
inline std::uint8_t MainLogin(nettest::RawConnection &c, const std::string &name, const std::string &password)
{
    namespace wire = Wirefold2::wire;
    wire::Login l;
    l.kind = 2;
    l.name = name;
    l.password = password;
    EXPECT_TRUE(c.SendFrame(wire::kLogin, l.Encode()));
    for (;;) {
        auto f = c.Read();
        if (!f)
            return 0xff;
        if (f->type == wire::kLoginAnswer)
            return DecodeAs<wire::LoginAnswer>(*f).result;
    }
}

// The next record of my own the server sends on `c` (after a login, a
// change or a request); its user id 0 when none comes.
inline Wirefold2::BaseUserData NextRecord(nettest::RawConnection &c)
{
    namespace wire = Wirefold2::wire;
    for (;;) {
        auto f = c.Read();
        if (!f)
            return {};
        if (f->type == wire::kUserRecord)
            return DecodeAs<wire::UserRecord>(*f).user;
    }
}

}  // namespace servertest
