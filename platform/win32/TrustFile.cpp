// Where the hall's trust file is named.
#include "platform/TrustFile.h"

#include <cstdlib>

namespace platform {

std::string TrustFile()
{
    const char *named = std::getenv("WIREFOLD2_TRUST_FILE");
    return named ? named : "";
}

}  // namespace platform
