#pragma once

#include <cstddef>

namespace k36test
{
    // Counts heap allocations made by the current thread while it is alive.
    // The test program's replaced global operator new feeds it.
    class AllocationCounter
    {
    public:
        AllocationCounter() noexcept;
        ~AllocationCounter();

        std::size_t count() const noexcept;

    private:
        std::size_t startCount;
        bool wasCounting;
    };
}
