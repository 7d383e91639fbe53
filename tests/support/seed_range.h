// The seeds a generator's test runs: its fixed list, so that a failure in CI
// always means a fault, or the ones an environment variable names outside
// CI: "<seed>" for that one, "<first>,<count>" for count seeds from first.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

inline std::vector<unsigned> SeedsOr(const char* variable, std::vector<unsigned> fixed)
{
    const char* env = std::getenv(variable);
    if (!env)
        return fixed;
    unsigned first = 0, count = 0;
    if (std::sscanf(env, "%u,%u", &first, &count) == 2) {
        std::vector<unsigned> seeds(count);
        std::iota(seeds.begin(), seeds.end(), first);
        return seeds;
    }
    return {static_cast<unsigned>(std::strtoul(env, nullptr, 10))};
}
