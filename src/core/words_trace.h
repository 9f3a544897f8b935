/*
 * Prints a label to stderr with the milliseconds since the first call, if WT was set by then.
 */
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
inline void WordsTrace(const char* what) {
    static const bool on = std::getenv("WT") != nullptr;
    static auto t0 = std::chrono::steady_clock::now();
    if (!on) return;
    auto now = std::chrono::steady_clock::now();
    std::fprintf(stderr, "%8.2f ms %s\n", std::chrono::duration<double, std::milli>(now - t0).count(), what);
}
