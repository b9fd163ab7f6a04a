#pragma once
#include <cstdint>

namespace bench {

/// Heap allocations made through the global operator new since the start of the program.
/// Linking bench_support replaces operator new/delete with counting versions.
uint64_t allocationCount();

/// Counts the allocations made while it is alive.
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    uint64_t count() const { return allocationCount() - start_; }

private:
    uint64_t start_;
};

} // namespace bench
