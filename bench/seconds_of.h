#pragma once
// Wall time of one call, for benchmarks that time their own iterations (a window opening,
// a paint, a settings write) and report it with SetIterationTime.
#include <chrono>
#include <functional>

inline double Time(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
