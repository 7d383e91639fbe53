/*
 * Holds one process-wide generator state, which SRand15 sets and Rand15 advances atomically, so
 * concurrent callers each consume their own step.
 */
#include "crand.h"

#include <atomic>

namespace {
std::atomic<unsigned int> g_seed{1};
}

int Rand15()
{
    unsigned int s = g_seed.load(std::memory_order_relaxed);
    unsigned int next;
    do {
        // On a failed exchange s is reloaded with the current state, so next must be recomputed
        // inside the loop.
        next = s * 214013u + 2531011u;
    } while (!g_seed.compare_exchange_weak(s, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void SRand15(unsigned int seed) { g_seed = seed; }
