// The soil's hourly step runs on fixed storage: after the first hour, a whole hour of
// sub-steps allocates nothing.
#include "hub/Simulation.hpp"
#include "input/RunInputs.hpp"
#include "soil/SoilModel.hpp"

#include "allocation/AllocationCount.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
long allocationCount = 0;
} // namespace

namespace tavo::test {
long countedAllocations() { return allocationCount; }
} // namespace tavo::test

void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The non-throwing forms too (temporary buffers of the standard algorithms use them), so that
// every allocation and release goes through the same pair.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocationCount;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tavo {
namespace {

TEST(SoilModel, HourlyStepAllocatesNothing) {
    test::RunDirectory dir;
    dir.write("Run.dat", test::runListText());
    dir.write("run.par", "1997 38 3.5 0 1.5 33 330 70 4/15/97 4/25/97 4/22/97 1 0");
    test::writeRunInputs(dir);
    Simulation simulation(dir.path());
    std::FILE* console = std::tmpfile();
    ASSERT_NE(console, nullptr);
    SoilModel soil(simulation, simulation.soilSeason(),
                   RunInputs::read(dir.path(), simulation.runList()), console);
    soil.hourlyStep();
    simulation.clock().advance();
    const long before = allocationCount;
    soil.hourlyStep();
    const long during = allocationCount - before;
    EXPECT_GT(before, 0); // the counter sees the allocations of the set-up
    std::fclose(console);
    EXPECT_EQ(during, 0);
}

} // namespace
} // namespace tavo
