#pragma once

// What a benchmark reads of the process's memory: bytes malloc has handed out and the resident set.
#include <cstddef>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

inline size_t AllocatedBytes() {
    return mallinfo2().uordblks;
}

inline size_t ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
