// Peak memory of reading agents whose one sprite block inflates to 1 GiB from about 1 MiB on disk:
// a breed scan over My Agents with eight of them, and the install dialog's analysis of one.
// Each runs in a child process of its own, so one figure never carries the other's peak.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "dialogs/install_analysis.h"
#include "formats/breed_file_name.h"
#include "formats/pray.h"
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
// The same figures measured on main before the readers were bounded (growth of the child process).
constexpr double kScanBefore = 7030.0;
constexpr double kAnalysisBefore = 1027.0;
constexpr double kScanAtCapBefore = 454.1;
constexpr double kAnalysisAtCapBefore = 66.6;

// Runs the work in a forked child and returns how far its peak resident size rose above its
// size at the start, in MiB, or -1 when the child failed.
double childPeakMiB(const std::function<void()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::close(fds[0]);
        // The child starts with what it shares with the parent: only its growth is the work's.
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const double start = qv::bench::peakResidentMiB();
        work();
        const double peak = qv::bench::peakResidentMiB() - start;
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

// Eight egg agents in My Agents, each with a genome and one sprite of `bomb` zero bytes.
const BombTree& bombTree(std::uint64_t bomb) {
    static std::map<std::uint64_t, std::unique_ptr<BombTree>> trees;
    std::unique_ptr<BombTree>& t = trees[bomb];
    if (t) return *t;
    t = std::make_unique<BombTree>();
    qv::test::GameTree game(t->dir.path(), "Docking Station");
    t->dirs = qv::test::gameDirectoriesOf(game);
    for (int i = 0; i < kAgents; ++i) {
        const auto slot = static_cast<std::uint8_t>(40 + i);
        const std::string genome = qv::test::genomeWithGenes({{0, slot, 0}, {1, slot, 0}}, 0);
        const std::string name = "bomb" + std::to_string(i) + ".gen";
        const std::string sprite = qv::composeBreedFileName('a', 0, 4, slot, "c16");
        t->agent = game.add("My Agents", "bomb" + std::to_string(i) + ".agents",
                            qv::test::bombAgent(name, genome, sprite, bomb));
    }
    return *t;
}

struct Peaks {
    double scan = -1, analysis = -1;
};

Peaks peaksOf(const BombTree& t) {
    Peaks p;
    p.scan = childPeakMiB([&] {
        qv::AppSettings settings;
        qv::ScanResult r = qv::BreedScanner::scan(t.dirs, nullptr, {}, t.dir / "records", settings);
        if (!r.ok) ::_exit(1);
    });
    p.analysis = childPeakMiB([&] {
        qv::PackageSource source;
        source.isPray = true;
        source.sourcePath = t.agent;
        qv::PackageScan scanned = qv::analysePackageSource(source);
        benchmark::DoNotOptimize(scanned.packageFiles.size());
    });
    return p;
}

double orMissed(double peak) { return peak < 0 ? 1e9 : peak; }

void bombPeaks(benchmark::State& state) {
    // Sprites of 1 GiB are past the block cap and refused at their header; sprites at the cap are
    // checked but never kept, as neither the scan nor the analysis needs their bytes.
    const BombTree& bombs = bombTree(kBomb);
    const BombTree& atCap = bombTree(qv::MaxPrayBlockSize);
    Peaks big, capped;
    for (auto _ : state) {
        big = peaksOf(bombs);
        capped = peaksOf(atCap);
    }
    qv::bench::reportFigure("BombScan/peak memory (8 agents)", orMissed(big.scan), 256.0, "MiB", kScanBefore);
    qv::bench::reportFigure("BombAnalysis/peak memory", orMissed(big.analysis), 64.0, "MiB", kAnalysisBefore);
    qv::bench::reportFigure("BombScan/peak memory (8 at the cap)", orMissed(capped.scan), 256.0, "MiB",
                            kScanAtCapBefore);
    qv::bench::reportFigure("BombAnalysis/peak memory (at the cap)", orMissed(capped.analysis), 64.0, "MiB",
                            kAnalysisAtCapBefore);
}

BENCHMARK(bombPeaks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
