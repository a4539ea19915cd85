#pragma once

namespace tavo::test {

// Allocations through the global operator new since the test executable started.
long countedAllocations();

} // namespace tavo::test
