// bench_clock.h -- a monotonic stopwatch in microseconds, and the checks a benchmark run makes
#pragma once

#include <chrono>
#include <string>

inline double NowMicros()
{
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

// Records that a run did not do what it measures (a replay that did not finish its level, a frame
// that drew other than one call per tile image): the figures of that run mean nothing, and the
// benchmark program exits with a failure code at the end.
void ReportBenchFailure(const std::string& message);
bool HasBenchFailures();
