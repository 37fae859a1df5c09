/*
 * Uniform integers from 0 to n - 1, one generator per thread.
 */
#include "Ostrel/ZRandom.h"

#include <random>

int ZRandom::Random(int n)
{
    if (n <= 0)
        return 0;
    thread_local std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, n - 1)(engine);
}
