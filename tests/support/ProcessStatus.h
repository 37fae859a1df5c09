// The kernel's status of another process (/proc/<pid>/status), for the tests
// and benchmarks that watch how much memory a server takes.
#pragma once

#include <sys/types.h>

#include <string>

namespace halltest {

// The value of the status field `name` (as "VmRSS" or "VmHWM", the memory
// fields are in KiB); -1 when the process or the field is not there.
long ProcessStatusKiB(pid_t pid, const std::string &name);

}  // namespace halltest
