// Rows of a picture or field on all cores: the generator's one thread pool.
#pragma once

#include <algorithm>
#include <thread>
#include <vector>

namespace atlas {

// Calls fn(row) for every row in [0, rows), rows dealt out in turn to up to 16 threads.
// Each row must write only its own values, so the threads cannot change a single one.
template <class F>
void for_rows(int rows, F&& fn) {
    const int n = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    std::vector<std::thread> pool;
    for (int t = 0; t < n; ++t)
        pool.emplace_back([&, t] {
            for (int row = t; row < rows; row += n) fn(row);
        });
    for (auto& th : pool) th.join();
}

}  // namespace atlas
