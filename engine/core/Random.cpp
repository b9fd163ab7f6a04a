#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
// splitmix64-seeded xoshiro would do as well; mt19937_64 keeps the draws reproducible
// on every platform because we map bits to ranges ourselves (std distributions differ).
std::mt19937_64& gen() {
    static std::mt19937_64 g(0x5eed);
    return g;
}
uint64_t below(uint64_t n) { // unbiased draw in [0, n)
    if (n <= 1) return 0;
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t x;
    do { x = gen()(); } while (x >= limit);
    return x % n;
}
} // namespace

void Random::seed(uint64_t s) { gen().seed(s); }

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    return int(int64_t(lo) + int64_t(below(span)));
}

float Random::value() { return float(double(gen()() >> 11) * (1.0 / 9007199254740991.0)); }

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

int Random::index(int count) { return count <= 0 ? 0 : int(below(uint64_t(count))); }

} // namespace engine
