/*
 * Turns one memory reading per cycle into growth rates for the two halves of a phase. Asking for a
 * figure before its cycles are sampled throws from at().
 */
#include "ResidentGrowth.h"

#include "ProcessMemory.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace stability {

// With 200 cycles the warm-up is 20 and middle_ is 20 + 180 / 2 = 110, so the halves are cycles
// 21-110 and 111-200.
ResidentGrowth::ResidentGrowth(int cycles)
    : cycles_(cycles), warmUp_(std::max(1, cycles / 10)), middle_(warmUp_ + (cycles - warmUp_) / 2) {
    // Two cycles would make warmUp_ and middle_ both 1, and the first half's rate would divide by
    // zero.
    if (cycles < 3)
        throw std::invalid_argument("a phase needs at least 3 cycles: a warm-up and two halves");
    samples_.reserve(std::size_t(cycles));
}

void ResidentGrowth::sample() {
    samples_.push_back(residentKiB());
}

long long ResidentGrowth::afterWarmUp() const {
    return after(warmUp_);
}

long long ResidentGrowth::last() const {
    return after(cycles_);
}

double ResidentGrowth::firstHalfPerCycle() const {
    return double(after(middle_) - after(warmUp_)) / (middle_ - warmUp_);
}

double ResidentGrowth::secondHalfPerCycle() const {
    return double(after(cycles_) - after(middle_)) / (cycles_ - middle_);
}

void ResidentGrowth::print(const char* phase) const {
    std::printf("%s: %d cycles, resident memory after the %d warm-up cycles %lld KiB, at the end %lld KiB\n", phase,
                cycles_, warmUp_, afterWarmUp(), last());
    std::printf("  growth per cycle: cycles %d-%d %.1f KiB (baseline), cycles %d-%d %.1f KiB\n", warmUp_ + 1, middle_,
                firstHalfPerCycle(), middle_ + 1, cycles_, secondHalfPerCycle());
}

} // namespace stability
