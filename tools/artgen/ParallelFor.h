#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace artgen
{
    // Runs body (i) for i in 0..count-1 on a few threads. Each index writes its
    // own output, so the result does not depend on the scheduling.
    inline void parallelFor (int count, const std::function<void (int)>& body)
    {
        const auto threads = (int) std::clamp (std::thread::hardware_concurrency() / 3u, 1u, 6u);
        std::atomic<int> next { 0 };
        std::vector<std::thread> pool;

        for (int t = 0; t < threads; ++t)
            pool.emplace_back ([&]
            {
                for (int i = next++; i < count; i = next++)
                    body (i);
            });

        for (auto& thread : pool)
            thread.join();
    }
}
