// Peak memory of reading agents whose one sprite block inflates to 1 GiB from a few KB on disk:
// a breed scan over My Agents with eight of them, and the install dialog's analysis of one.
// Each runs in a child process of its own, so one figure never carries the other's peak.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "dialogs/install_analysis.h"
#include "formats/breed_file_name.h"
#include "ratio.h"
#include "scan/breed_scanner.h"
#include "services/settings.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace {

constexpr std::uint64_t kBomb = std::uint64_t{1} << 30;
constexpr int kAgents = 8;
// Measured on main before the readers were bounded (peak of the child process).
constexpr double kScanBefore = 6401.0;
constexpr double kAnalysisBefore = 1034.0;

std::uint64_t procKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::string(field).size()));
    return 0;
}

// Runs the work in a forked child and returns its peak resident size in MiB, or -1 when it failed.
double childPeakMiB(const std::function<void()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::close(fds[0]);
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        work();
        const double peak = static_cast<double>(procKiB("VmHWM:")) / 1024.0;
        (void)!::write(fds[1], &peak, sizeof peak);
        ::_exit(0);
    }
    ::close(fds[1]);
    double peak = -1;
    if (::read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

struct BombTree {
    qv::test::TempDir dir;
    qv::GameDirectories dirs;
    qv::fs::Path agent;
};

const BombTree& bombTree() {
    static BombTree t;
    static const bool built = [] {
        qv::test::GameTree game(t.dir.path(), "Docking Station");
        t.dirs = qv::test::gameDirectoriesOf(game);
        for (int i = 0; i < kAgents; ++i) {
            const auto slot = static_cast<std::uint8_t>(40 + i);
            const std::string genome = qv::test::genomeWithGenes({{0, slot, 0}, {1, slot, 0}}, 0);
            const std::string name = "bomb" + std::to_string(i) + ".gen";
            const std::string sprite = qv::composeBreedFileName('a', 0, 4, slot, "c16");
            t.agent = game.add("My Agents", "bomb" + std::to_string(i) + ".agents",
                               qv::test::bombAgent(name, genome, sprite, kBomb));
        }
        return true;
    }();
    (void)built;
    return t;
}

void bombPeaks(benchmark::State& state) {
    const BombTree& t = bombTree();
    double scan = -1, analysis = -1;
    for (auto _ : state) {
        scan = childPeakMiB([&] {
            qv::AppSettings settings;
            qv::ScanResult r = qv::BreedScanner::scan(t.dirs, nullptr, {}, t.dir / "records", settings);
            benchmark::DoNotOptimize(r.grid.referencedSlots.size());
        });
        analysis = childPeakMiB([&] {
            qv::PackageSource source;
            source.isPray = true;
            source.sourcePath = t.agent;
            qv::PackageScan scanned = qv::analysePackageSource(source);
            benchmark::DoNotOptimize(scanned.packageFiles.size());
        });
    }
    qv::bench::reportFigure("BombScan/peak memory (8 agents)", scan < 0 ? 1e9 : scan, 256.0, "MiB", kScanBefore);
    qv::bench::reportFigure("BombAnalysis/peak memory", analysis < 0 ? 1e9 : analysis, 64.0, "MiB",
                            kAnalysisBefore);
}

BENCHMARK(bombPeaks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
