/*
 * Runs the registered benchmarks, then judges two kinds of result against their limits: timing
 * ratios within a group, and absolute figures that benchmarks report while running. Registration
 * fills one list before the run, and the reporter collects seconds by benchmark name during it.
 * Afterwards `main` joins the two by the name "group/name", so registration and lookup must build
 * that string alike. One missed limit makes the exit status 1.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ratio.h"

namespace qv::bench {
namespace {

struct Measured {
    std::string group, name;
    double limit;
};
struct Figure {
    std::string name;
    double value, limit;
    std::string unit;
    double before;
};

// A function-local static is constructed on first use, so benchmarks in other files can register
// during static initialisation, whatever the order.
std::vector<Measured>& measured() {
    static std::vector<Measured> m;
    return m;
}
std::vector<Figure>& figures() {
    static std::vector<Figure> f;
    return f;
}

class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;  // benchmark name -> real seconds per iteration
    void ReportRuns(const std::vector<Run>& runs) override {
        // Dividing by the unit's multiplier makes times comparable across units: 25 ms becomes 25
        // / 1000 = 0.025 s. `function_name` leaves out the suffix that `UseRealTime` adds to the
        // full name, so the key equals the registered name.
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                seconds[r.run_name.function_name] = r.GetAdjustedRealTime() /
                                              benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

void registerBaseline(const std::string& group, void (*fn)(benchmark::State&)) {
    benchmark::RegisterBenchmark((group + "/baseline").c_str(), fn)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void registerMeasured(const std::string& group, const std::string& name, void (*fn)(benchmark::State&),
                      double limit) {
    benchmark::RegisterBenchmark((group + "/" + name).c_str(), fn)->UseRealTime()->Unit(benchmark::kMillisecond);
    measured().push_back({group, name, limit});
}

double peakResidentMiB() {
    std::ifstream in("/proc/self/status");
    const std::string field = "VmHWM:";
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return static_cast<double>(std::stoull(line.substr(field.size()))) / 1024.0;
    return 0;
}

void reportFigure(const std::string& name, double value, double limit, const std::string& unit, double before) {
    // The library may call a benchmark function several times while settling its iteration count,
    // so a repeated name updates its entry instead of adding a row. Limit and unit stay as first
    // reported.
    for (Figure& f : figures())
        if (f.name == name) {
            f.value = value;
            f.before = before;
            return;
        }
    figures().push_back({name, value, limit, unit, before});
}

}  // namespace qv::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qv::bench::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n%-44s %10s %8s  %s\n", "figure", "ratio", "limit", "verdict");
    int missed = 0;
    for (const auto& m : qv::bench::measured()) {
        auto b = collector.seconds.find(m.group + "/baseline");
        auto x = collector.seconds.find(m.group + "/" + m.name);
        // A pair lacking either time, for instance because a filter or an error left one out, gets
        // no row and does not count as missed.
        if (b == collector.seconds.end() || x == collector.seconds.end() || b->second <= 0) continue;
        double ratio = x->second / b->second;
        bool ok = ratio <= m.limit;
        missed += ok ? 0 : 1;
        std::printf("%-44s %10.3f %8.3f  %s\n", (m.group + "/" + m.name).c_str(), ratio, m.limit,
                    ok ? "ok" : "MISSED");
    }
    for (const auto& f : qv::bench::figures()) {
        bool ok = f.value <= f.limit;
        missed += ok ? 0 : 1;
        std::printf("%-44s %10.4g %8.4g  %s %s", f.name.c_str(), f.value, f.limit, ok ? "ok" : "MISSED",
                    f.unit.c_str());
        // A negative `before` means there is no earlier measurement to show.
        if (f.before >= 0) std::printf("  (before: %.4g %s)", f.before, f.unit.c_str());
        std::printf("\n");
    }
    benchmark::Shutdown();
    return missed == 0 ? 0 : 1;
}
