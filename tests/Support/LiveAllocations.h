#pragma once

namespace kestrel_test {

// The number of blocks from the global operator new (plain, array and nothrow forms) not yet
// given back. Available only in an executable that links LiveAllocations.cpp, which replaces
// those operators for the whole program.
long long LiveAllocations();

} // namespace kestrel_test
