// The little that every benchmark here shares: a steady clock in microseconds,
// medians, and the resident and heap figures of this process.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>

namespace pel::bench {

inline double now_us() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Memory {
    long rss_kb = 0, anon_kb = 0, file_kb = 0, shmem_kb = 0;
    std::size_t heap_in_use = 0;  // malloc's bytes in use, mmapped chunks included
};

inline Memory memory_now() {
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
        if (key == "VmRSS:") status >> m.rss_kb;
        else if (key == "RssAnon:") status >> m.anon_kb;
        else if (key == "RssFile:") status >> m.file_kb;
        else if (key == "RssShmem:") status >> m.shmem_kb;
    }
    const struct mallinfo2 mi = mallinfo2();
    m.heap_in_use = mi.uordblks + mi.hblkhd;
    return m;
}

inline void print_memory(const char* what, const Memory& m) {
    std::printf("%-28s RSS %7ld kB (anon %7ld, file %6ld, shmem %6ld), heap in use %10zu bytes\n", what, m.rss_kb,
                m.anon_kb, m.file_kb, m.shmem_kb, m.heap_in_use);
}

}  // namespace pel::bench
