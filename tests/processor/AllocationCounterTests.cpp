#include <gtest/gtest.h>

#include "tests/common/AllocationCounter.h"

#include <memory>
#include <vector>

// The no-allocation tests of the audio paths rely on this counter seeing every
// allocation of its own thread and none outside its scope.
TEST (AllocationCounter, SeesAllocationsOnlyInsideItsScope)
{
    auto before = std::make_unique<int> (1);

    k36test::AllocationCounter counter;
    EXPECT_EQ (counter.count(), 0u);

    std::vector<double> v (100);
    auto p = std::make_unique<int[]> (10);
    EXPECT_EQ (counter.count(), 2u);
}
