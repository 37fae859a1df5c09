/*
 * Defines Chinese test strings; the header's extern declarations give these constants external
 * linkage.
 */
#include "TestTexts.h"

namespace nettest::gbk {
const char *const kChessServer1 = "象棋一区";
const char *const kHello = "大家好，一起下棋吧！";
const char *const kKicked = "您的帐号已在别处登录，您已被迫下线。";
}
