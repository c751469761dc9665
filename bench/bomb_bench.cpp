// Peak memory of reading agents whose one sprite block inflates to 1 GiB from about 1 MiB on disk:
// a breed scan over My Agents with eight of them, and the install dialog's analysis of one.
// Then files of a few hundred KB whose blocks are all kept (genomes, egg tags) and each inflate to
// near the block cap: the scan, the analysis and install of one agent, the exported-creature scan
// and the reslot's export update. Each runs in a child process of its own, so one figure never
// carries the other's peak.
#include <sys/wait.h>
#include <zlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "install/package_source_analysis.h"
#include "formats/breed_file_name.h"
#include "formats/exported_creature_scan.h"
#include "formats/pray.h"
#include "install/breed_installer.h"
#include "ratio.h"
#include "reslot/reslot_exports.h"
#include "scan/breed_scanner.h"
#include "services/settings.h"
#include "records/undo_folder.h"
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

namespace {

// Blocks that a reader keeps, each inflating to just under the old block cap from about 64 KB.
constexpr std::uint64_t kKept = qv::MaxPrayBlockSize - (std::uint64_t{1} << 12);
constexpr int kKeptPerFile = 4;
constexpr std::uint8_t kKeptSlot = 40;
// Measured before the kept kinds had caps of their own; the reslot's before the export update
// went block by block (it read the export whole and copied it).
constexpr double kKeptScanBefore = 6066.0;
constexpr double kKeptAnalysisBefore = 698.3;
constexpr double kKeptInstallBefore = 1383.0;
constexpr double kKeptExportsBefore = 815.9;
constexpr double kKeptReslotBefore = 675.2;

// A genome of `size` bytes that is nothing but appearance genes naming the slot.
std::string genomeOfSize(std::uint64_t size, std::uint8_t slot) {
    qv::test::GenomeBuilder one;
    one.appearanceGene(0, slot, 0);
    const std::string gene = one.str().substr(4);
    std::string genome = "dna3";
    genome.reserve(size);
    while (genome.size() + gene.size() + 4 <= size) genome += gene;
    return genome + "gend";
}

// A zlib stream of the data with a full flush every 32 KiB. Plain repetition compresses past the
// reader's ratio limit of 1032 to one; the flushes hold it near 630 to one, about 100 KB a block.
std::string compressBelowRatioLimit(const std::string& data) {
    constexpr std::size_t kFlushEvery = 32 * 1024;
    z_stream zs{};
    if (deflateInit(&zs, 9) != Z_OK) return {};
    std::string out;
    std::array<char, 1 << 16> window{};
    std::size_t at = 0;
    for (bool last = false; !last;) {
        const std::size_t n = std::min(kFlushEvery, data.size() - at);
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
        zs.avail_in = static_cast<uInt>(n);
        at += n;
        last = at == data.size();
        int r = Z_OK;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(window.data());
            zs.avail_out = static_cast<uInt>(window.size());
            r = deflate(&zs, last ? Z_FINISH : Z_FULL_FLUSH);
            out.append(window.data(), window.size() - zs.avail_out);
        } while (r != Z_STREAM_ERROR && (zs.avail_out == 0 || (last && r != Z_STREAM_END)));
    }
    deflateEnd(&zs);
    return out;
}

// A tag block of `size` bytes holding only string tags with empty names and values.
std::string emptyTagsOfSize(std::uint64_t size) {
    const std::uint64_t tags = (size - 8) / 8;
    return qv::test::u32le(0) + qv::test::u32le(static_cast<std::uint32_t>(tags)) + std::string(tags * 8, '\0');
}

struct KeptTree {
    qv::test::TempDir dir;
    qv::GameDirectories scanDirs, singleDirs;
    qv::fs::Path genomeAgent, exports, oneExport;
};

// How large each kept block inflates, and how many egg blocks an egg agent holds.
struct KeptSizes {
    std::uint64_t genome, eggs;
    int eggBlocks;
};

// The scan's game holds eight agents of genome blocks and eight of egg blocks in My Agents and
// eight exports in My Creatures; a second game, empty but for one export, takes the install of
// one genome agent from its Downloads folder and the export update.
std::unique_ptr<KeptTree> buildKeptTree(const KeptSizes& sizes) {
    {
        auto t = std::make_unique<KeptTree>();
        struct Packed {
            std::string z;
            std::uint32_t size;
        };
        const auto pack = [](const std::string& data) {
            return Packed{compressBelowRatioLimit(data), static_cast<std::uint32_t>(data.size())};
        };
        const Packed genome = pack(genomeOfSize(sizes.genome, kKeptSlot));
        const Packed eggs = pack(emptyTagsOfSize(sizes.eggs));
        const auto compressed = [](qv::test::PrayBuilder& b, const char* type, const std::string& name,
                                   const Packed& p) {
            b.header(type, name, static_cast<std::uint32_t>(p.z.size()), p.size, qv::PrayCompressedFlag).raw(p.z);
        };
        const auto genomeAgent = [&](const std::string& stem) {
            qv::test::PrayBuilder b;
            for (int k = 0; k < kKeptPerFile; ++k) compressed(b, "FILE", stem + "-" + std::to_string(k) + ".gen", genome);
            b.block("FILE", qv::composeBreedFileName('a', 0, 4, kKeptSlot, "c16"), "sprite");
            b.block("EGGS", "Egg", qv::test::TagBlockBuilder().string("Genetics File", stem + "-0").str());
            return b.str();
        };
        const auto eggAgent = [&] {
            qv::test::PrayBuilder b;
            for (int k = 0; k < sizes.eggBlocks; ++k) compressed(b, "EGGS", "Egg " + std::to_string(k), eggs);
            return b.str();
        };
        const auto anExport = [&] {
            qv::test::PrayBuilder b;
            for (int k = 0; k < kKeptPerFile; ++k) compressed(b, "GENE", "moniker." + std::to_string(k), genome);
            return b.str();
        };
        qv::test::GameTree scanGame(t->dir.path(), "Docking Station");
        t->scanDirs = qv::test::gameDirectoriesOf(scanGame);
        for (int i = 0; i < kAgents; ++i) {
            scanGame.add("My Agents", "genomes" + std::to_string(i) + ".agents", genomeAgent("kept" + std::to_string(i)));
            scanGame.add("My Agents", "eggs" + std::to_string(i) + ".agents", eggAgent());
            t->exports = scanGame.add("My Creatures", "pet" + std::to_string(i) + ".creature", anExport()).parent_path();
        }
        qv::test::GameTree single(t->dir / "single", "Docking Station");
        t->singleDirs = qv::test::gameDirectoriesOf(single);
        t->genomeAgent = single.add("Downloads", "genomes.agents", genomeAgent("single"));
        t->oneExport = single.add("My Creatures", "pet.creature", anExport()).parent_path();
        return t;
    }
}

double analysisPeak(const qv::fs::Path& agent) {
    return childPeakMiB([&] {
        qv::PackageSource source;
        source.isPray = true;
        source.sourcePath = agent;
        qv::PackageScan scanned = qv::analysePackageSource(source);
        benchmark::DoNotOptimize(scanned.ok);
    });
}

struct KeptPeaks {
    double scan = -1, analysis = -1, install = -1, exports = -1, reslot = -1;
};

KeptPeaks measureKeptPeaks(const KeptTree& t) {
    KeptPeaks p;
    double& scan = p.scan;
    double& analysis = p.analysis;
    double& install = p.install;
    double& exports = p.exports;
    double& reslot = p.reslot;
    {
        scan = childPeakMiB([&] {
            qv::AppSettings settings;
            qv::ScanResult r = qv::BreedScanner::scan(t.scanDirs, nullptr, {}, t.dir / "records", settings);
            if (!r.ok) ::_exit(1);
        });
        analysis = analysisPeak(t.genomeAgent);
        exports = childPeakMiB([&] {
            const qv::GenomeSourceScan r = qv::scanExportedCreatures(t.exports);
            benchmark::DoNotOptimize(r.genomeCount);
        });
        // The export's genomes all name the moved slot, so every block is decoded and stored again.
        // A refusal (a block too large to read) is a figure too: each child reports its peak either way.
        reslot = childPeakMiB([&] {
            qv::UndoFolder undo;
            std::vector<qv::fs::Path> backups, updated;
            std::vector<std::string> warnings;
            const std::vector<qv::GenusSlotMapping> moving{{0, kKeptSlot, 0, kKeptSlot + 1, std::nullopt}};
            benchmark::DoNotOptimize(qv::updateExportedCreatures(t.oneExport, moving, {}, "My Creatures", backups,
                                                                 updated, undo, warnings));
        });
        // Last: a successful install leaves its genomes in the second game's Genetics folder.
        install = childPeakMiB([&] {
            qv::SlotGrid grid;
            const qv::BackupPolicy backup{t.dir / "single-backups", true};
            const std::vector<qv::GenusSlotMapping> mappings{{0, kKeptSlot, 0, kKeptSlot + 1, std::nullopt}};
            const qv::InstallResult r = qv::BreedInstaller::installFromPray(t.genomeAgent, t.singleDirs, nullptr,
                                                                            backup, grid, mappings, {}, false);
            benchmark::DoNotOptimize(r.success);
        });
    }
    return p;
}

void reportKeptPeaks(const std::string& group, const KeptPeaks& p, bool withBefore) {
    const auto before = [&](double value) { return withBefore ? value : -1.0; };
    qv::bench::reportFigure(group + "/scan peak (8 genome + 8 egg agents)", orMissed(p.scan), 256.0, "MiB",
                            before(kKeptScanBefore));
    qv::bench::reportFigure(group + "/analysis peak (genome agent)", orMissed(p.analysis), 64.0, "MiB",
                            before(kKeptAnalysisBefore));
    qv::bench::reportFigure(group + "/install peak (genome agent)", orMissed(p.install), 64.0, "MiB",
                            before(kKeptInstallBefore));
    qv::bench::reportFigure(group + "/exported-creature scan peak (8)", orMissed(p.exports), 64.0, "MiB",
                            before(kKeptExportsBefore));
    qv::bench::reportFigure(group + "/reslot export update peak", orMissed(p.reslot), 128.0, "MiB",
                            before(kKeptReslotBefore));
}

// Blocks just under the old block cap: refused from their headers now.
void keptBlockPeaks(benchmark::State& state) {
    const std::unique_ptr<KeptTree> t = buildKeptTree({kKept, kKept, kKeptPerFile});
    KeptPeaks p;
    for (auto _ : state) p = measureKeptPeaks(*t);
    reportKeptPeaks("KeptBlocks", p, true);
}

// Blocks just under their kinds' own caps, as many as one archive may hold of them: read and parsed.
void keptBlockPeaksAtTheCaps(benchmark::State& state) {
    constexpr std::uint64_t kUnder = std::uint64_t{1} << 12;
    const std::unique_ptr<KeptTree> t = buildKeptTree({qv::MaxGenomeSize - kUnder, qv::MaxTagBlockSize - kUnder, 1});
    KeptPeaks p;
    for (auto _ : state) p = measureKeptPeaks(*t);
    reportKeptPeaks("KeptBlocksAtTheCaps", p, false);
}

BENCHMARK(keptBlockPeaks)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(keptBlockPeaksAtTheCaps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
