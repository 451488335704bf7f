#pragma once
// The resident memory of a phase of like cycles, sampled after each cycle. The first tenth of the
// cycles is the warm-up: it fills caches that are built once (fonts and glyphs, SQLite's page
// cache, the allocator's arenas). The rest is split in halves; the first half is the baseline the
// second is compared with, and the second half's growth per cycle is what a leak shows as.

#include <vector>

namespace stability {

class ResidentGrowth {
public:
    explicit ResidentGrowth(int cycles);

    // Reads the resident memory after one more cycle.
    void sample();

    long long afterWarmUp() const;
    long long last() const;
    double firstHalfPerCycle() const;
    double secondHalfPerCycle() const;
    int secondHalfCycles() const { return cycles_ - middle_; }

    // The figures on standard output, headed by the phase's name.
    void print(const char* phase) const;

private:
    long long after(int cycle) const { return samples_.at(std::size_t(cycle - 1)); }

    int cycles_;
    int warmUp_;
    int middle_;
    std::vector<long long> samples_;
};

} // namespace stability
