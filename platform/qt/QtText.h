// GBK bytes <-> QString at the Qt boundary. Internal to the platform layer:
// every stand-in that hands hall text to Qt or takes text from Qt converts
// here, so the hall only ever sees GBK.
#pragma once

#include <QString>

#include <string>

namespace platform {

// `len` < 0: up to the NUL. A null pointer gives an empty string.
QString FromGbk(const char *text, int len = -1);
QString FromGbk(const std::string &text);
// Characters without a GBK form become '?'.
std::string ToGbk(const QString &text);

}  // namespace platform
