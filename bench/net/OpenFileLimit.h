// The benchmarks that open thousands of client connections at once raise
// their own limit of open files to the hard limit first.
#pragma once

#include <sys/resource.h>

inline void RaiseOpenFileLimit()
{
    rlimit rl{};
    getrlimit(RLIMIT_NOFILE, &rl);
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
}
