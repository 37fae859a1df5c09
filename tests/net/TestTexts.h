// GBK texts the tests compare with (TestTexts.cpp is compiled with the GBK
// execution character set and includes nothing that GCC cannot encode).
#pragma once

namespace nettest::gbk {
extern const char *const kChessServer1;  // name of demo node 4
extern const char *const kKicked;        // the server's text for a second login
extern const char *const kHello;         // a chat line with Chinese text
}
