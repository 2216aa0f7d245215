// The little that every benchmark here shares: a steady clock in microseconds,
// medians, and the resident and heap figures of this process.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include <malloc.h>
#include <unistd.h>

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

// Resident pages mapped from this program's own file: code, and in the program the
// embedded pictures that decoding has read.
inline long own_file_rss_kb() {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return 0;
    std::ifstream smaps("/proc/self/smaps");
    long total = 0;
    bool ours = false;
    const std::string_view path(exe, static_cast<std::size_t>(n));
    for (std::string line; std::getline(smaps, line);) {
        const bool mapping = !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && !std::isupper(line[0]);
        if (mapping) ours = line.ends_with(path);
        else if (ours && line.starts_with("Rss:")) total += std::stol(line.substr(4));
    }
    return total;
}

inline void print_memory(const char* what, const Memory& m) {
    std::printf("%-28s RSS %7ld kB (anon %7ld, file %6ld, shmem %6ld), heap in use %10zu bytes\n", what, m.rss_kb,
                m.anon_kb, m.file_kb, m.shmem_kb, m.heap_in_use);
}

}  // namespace pel::bench
