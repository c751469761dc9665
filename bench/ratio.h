// Benchmarks are measured against a baseline taken in the same run, so a figure means the same
// on a fast and a slow machine. Register a pair with the same group name:
//   QV_BASELINE(Group, fn)      -- the plain work that cannot be avoided
//   QV_MEASURED(Group, Name, fn, limit) -- our code; the ratio measured/baseline should stay <= limit
// Extra figures (bytes read, peak memory) go through qv::bench::reportFigure.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace qv::bench {

void registerBaseline(const std::string& group, void (*fn)(benchmark::State&));
void registerMeasured(const std::string& group, const std::string& name, void (*fn)(benchmark::State&),
                      double limit);
// A figure printed after the timings, with its own limit (e.g. "fraction of bytes read" <= 0.01).
// `before`, when not negative, is the same figure measured before a change, printed beside it.
void reportFigure(const std::string& name, double value, double limit, const std::string& unit = "",
                  double before = -1);

// The process's peak resident size so far in MiB (VmHWM); writing "5" to /proc/self/clear_refs
// starts the count anew.
double peakResidentMiB();

struct Registrar {
    Registrar(const char* group, void (*fn)(benchmark::State&)) { registerBaseline(group, fn); }
    Registrar(const char* group, const char* name, void (*fn)(benchmark::State&), double limit) {
        registerMeasured(group, name, fn, limit);
    }
};

}  // namespace qv::bench

#define QV_BENCH_CONCAT2(a, b) a##b
#define QV_BENCH_CONCAT(a, b) QV_BENCH_CONCAT2(a, b)
#define QV_BASELINE(group, fn) static ::qv::bench::Registrar QV_BENCH_CONCAT(qvBenchReg, __LINE__)(#group, fn)
#define QV_MEASURED(group, name, fn, limit) \
    static ::qv::bench::Registrar QV_BENCH_CONCAT(qvBenchReg, __LINE__)(#group, #name, fn, limit)
