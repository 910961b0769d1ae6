#pragma once

namespace kestrel_test {

// The number of blocks from the global operator new (plain, array and nothrow forms) not yet
// given back. Available only in an executable that links LiveAllocations.cpp, which replaces
// those operators for the whole program.
long long LiveAllocations();

// Starts counting the allocations made through those operators from now on. With `failAt` N
// greater than zero, the N-th of them fails: the throwing forms throw std::bad_alloc, the nothrow
// forms give null; every other allocation succeeds. Zero only counts.
void StartFailingAllocation(long long failAt);
// Stops counting (and failing) and gives the number of allocations asked for since the start,
// the failed one included.
long long StopFailingAllocation();

} // namespace kestrel_test
