#pragma once
// The demo data's random source. Written out rather than taken from <random>, whose distributions
// differ between standard libraries: the same seed has to give the same database everywhere.

#include <cstdint>

namespace hostdb {

class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : state_(seed) {}

    // SplitMix64: one multiply-xorshift round per draw, full period over 64 bits.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // A whole number in [low, high], both included.
    std::int64_t between(std::int64_t low, std::int64_t high) {
        const auto span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<std::int64_t>(next() % span);
    }

    // True with the given chance in percent.
    bool chance(int percent) { return between(0, 99) < percent; }

private:
    std::uint64_t state_;
};

} // namespace hostdb
