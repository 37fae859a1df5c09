// The hall's trust file: the PEM file of certificates that https servers
// must prove themselves against, as for the networking library's
// connections: the file WIREFOLD2_TRUST_FILE names. Empty when it names
// none: the system's trust store holds then.
#pragma once

#include <string>

namespace platform {

std::string TrustFile();

}  // namespace platform
