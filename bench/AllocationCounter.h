#pragma once

namespace kestrel_bench {

// How many blocks the global operator new (plain, array and nothrow forms) has handed out since
// the program started. The benchmark program replaces those operators to count them.
long long AllocationCount();

} // namespace kestrel_bench
