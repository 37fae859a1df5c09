// A platform-server process shared by the tests of one suite: started before
// its first test, stopped after its last. `Base` is the fixture the suite's
// tests build on besides.
#pragma once

#include <gtest/gtest.h>

#include "ServerProcess.h"

namespace suite_server {

template <class Base = ::testing::Test>
class WithSuiteServer : public Base {
protected:
    static void SetUpTestSuite() { s_server = new halltest::ServerProcess(); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    inline static halltest::ServerProcess *s_server = nullptr;
};

}  // namespace suite_server
