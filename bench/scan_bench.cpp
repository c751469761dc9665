// A full breed scan of a large game tree against the work no scan can avoid: listing every game
// folder once, reading every genome and agent file and inflating every compressed block, on 8
// threads, both in the scan's batches of eight and on threads that never wait. The two floors and
// the scan are also measured side by side, round after round. Also the scan's peak memory.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <thread>

#include "services/settings.h"
#include "base/fs.h"
#include "formats/breed_file_name.h"
#include "formats/pray.h"
#include "ratio.h"
#include "records/install_manifest.h"
#include "base/sha1.h"
#include "scan/breed_scanner.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int kBreeds = 300;        // 100 each of Norn, Grendel and Ettin
constexpr int kExtraGenomes = 100;  // 400 genomes in all
constexpr int kAgents = 150;
constexpr int kManifests = 40;
constexpr std::size_t kChunk = 256 * 1024;  // inflated size of one artwork block

struct Tree {
    qv::test::TempDir dir;
    qv::GameDirectories dirs;
    qv::fs::Path records;
    std::vector<qv::fs::Path> genomes, agents;
};

qv::Genus genusOf(int breed) { return static_cast<qv::Genus>(breed % 3); }
std::uint8_t slotOf(int breed) { return static_cast<std::uint8_t>(30 + breed / 3); }

void touch(const stdfs::path& p) {
    const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
}

std::string genomeOf(int breed) {
    qv::test::GenomeBuilder b;
    b.genusGene(genusOf(breed));
    for (std::uint8_t region = 0; region < 6; ++region) b.appearanceGene(region, slotOf(breed), genusOf(breed));
    for (int i = 0; i < 100; ++i) b.gene(1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    return b.end().str();
}

// Compressed artwork payloads, built once: half-entropy bytes, so inflating is real work.
const std::vector<std::string>& compressedChunks() {
    static const std::vector<std::string> chunks = [] {
        std::vector<std::string> out;
        std::mt19937 random(7);
        for (int i = 0; i < 16; ++i) {
            std::string data(kChunk, '\0');
            for (char& c : data) c = static_cast<char>(random() & 0x0f);
            out.push_back(qv::test::zlibCompress(data));
        }
        return out;
    }();
    return chunks;
}

std::string agentOf(int breed, const std::string& genomeName, const std::string& genome) {
    // 0.5 MiB to 4 MiB on disk, spread evenly over the agents.
    const std::size_t target = (512u << 10) + static_cast<std::size_t>(breed) * ((3584u << 10) / (kAgents - 1));
    qv::test::PrayBuilder b;
    b.block("FILE", genomeName, genome);
    std::size_t n = 0;
    for (int i = 0; b.size() < target; ++i) {
        const std::string& packed = compressedChunks()[static_cast<std::size_t>(i) % 16];
        const std::string name = qv::composeBreedFileName(static_cast<char>('a' + i % 17), genusOf(breed),
                                                          static_cast<std::uint8_t>(i / 17 % 10), slotOf(breed), "c16");
        b.header("FILE", name, static_cast<std::uint32_t>(packed.size()), static_cast<std::uint32_t>(kChunk),
                 qv::PrayCompressedFlag)
            .raw(packed);
        ++n;
    }
    const std::string stem = genomeName.substr(0, genomeName.size() - 4);
    b.block("EGGS", "Egg " + std::to_string(breed),
            qv::test::TagBlockBuilder()
                .string("Genetics File", stem)
                .string("Dependency 1", qv::composeBreedFileName('a', genusOf(breed), 4, slotOf(breed), "c16"))
                .str());
    return b.str();
}

const Tree& tree() {
    static Tree t;
    static const bool built = [] {
        qv::test::GameTree game(t.dir.path(), "Docking Station");
        t.dirs.genetics = game.genetics();
        t.dirs.images = game.images();
        t.dirs.bodyData = game.bodyData();
        t.dirs.resourceFiles = game.myAgents();
        t.dirs.overlayData = game.overlayData();
        t.records = t.dir / "records";
        for (int breed = 0; breed < kBreeds; ++breed) {
            const qv::Genus g = genusOf(breed);
            const std::uint8_t slot = slotOf(breed);
            for (char part = 'a'; part <= 'q'; ++part)
                for (std::uint8_t sex = 0; sex < 2; ++sex) {
                    const auto digit = static_cast<std::uint8_t>(g + 4 * sex);
                    for (std::uint8_t age = 0; age < 6; ++age)
                        touch(game.images() / qv::composeBreedFileName(part, digit, age, slot, "c16"));
                    touch(game.bodyData() / qv::composeBreedFileName(part, digit, 0, slot, "att"));
                }
        }
        for (int i = 0; i < kBreeds + kExtraGenomes; ++i) {
            const int breed = i % kBreeds;
            const std::string name = (i < kBreeds ? "breed" : "variant") + std::to_string(i) + ".gen";
            const std::string genome = genomeOf(breed);
            t.genomes.push_back(game.add("Genetics", name, genome));
            if (i < kAgents)
                t.agents.push_back(game.add("My Agents", "breed" + std::to_string(i) + ".agents",
                                            agentOf(breed, name, genome)));
            if (i < kManifests) {
                qv::InstallManifest m;
                m.loaded = true;
                m.source = "breed" + std::to_string(i) + ".zip";
                m.hasPrimary = true;
                m.primaryGenus = genusOf(breed);
                m.primarySlot = slotOf(breed);
                m.slots = {{m.primaryGenus, m.primarySlot}};
                qv::InstalledFileRecord file;
                file.folderKey = "Genetics";
                file.name = name;
                file.sha1 = std::string(qv::sha1OfBytes(genome));
                m.files = {file};
                qv::writeManifest(m, t.records, m.primaryGenus, m.primarySlot);
            }
        }
        return true;
    }();
    (void)built;
    return t;
}

void readAndInflate(const qv::fs::Path& file, std::size_t& work) {
    std::string bytes;
    std::error_code ec;
    if (!qv::fs::readFile(file, bytes, ec)) return;
    work += bytes.size();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (bytes.size() < 4 || bytes.compare(0, 4, "PRAY") != 0) return;
    for (std::size_t p = 4; p + qv::PrayHeaderSize <= bytes.size();) {
        const std::uint32_t stored = qv::loadU32le(data + p + 132);
        const std::uint32_t size = qv::loadU32le(data + p + 136);
        const std::uint32_t flags = qv::loadU32le(data + p + 140);
        p += qv::PrayHeaderSize;
        if (p + stored > bytes.size()) break;
        if (flags & qv::PrayCompressedFlag) work += qv::inflateBlock(data + p, stored, size).size();
        p += stored;
    }
}

std::size_t listGameFolders(const Tree& t) {
    std::size_t listed = 0;
    for (const qv::fs::Path* folder :
         {&t.dirs.images, &t.dirs.bodyData, &t.dirs.genetics, &t.dirs.resourceFiles, &t.dirs.overlayData}) {
        std::error_code ec;
        listed += qv::fs::listDirectory(*folder, ec).size();
    }
    return listed;
}

// The genome files, then the agent files, each in the order their folder lists them (the scan's order).
std::vector<qv::fs::Path> filesInScanOrder(const Tree& t) {
    std::vector<qv::fs::Path> files;
    for (const qv::fs::Path* folder : {&t.dirs.genetics, &t.dirs.resourceFiles}) {
        std::error_code ec;
        for (const qv::fs::DirEntry& e : qv::fs::listDirectory(*folder, ec)) files.push_back(*folder / e.name);
    }
    return files;
}

// The scan runs its parse tasks in batches of eight, a batch starting when the one before has
// been collected; the floor keeps that schedule, so the figure shows what the scan adds to it.
void batchedFloorOnce(const Tree& t) {
    std::size_t work = listGameFolders(t);
    const std::vector<qv::fs::Path> files = filesInScanOrder(t);
    for (std::size_t start = 0; start < files.size(); start += 8) {
        std::vector<std::future<std::size_t>> batch;
        for (std::size_t i = start; i < std::min(start + 8, files.size()); ++i)
            batch.push_back(std::async(std::launch::async, [&files, i] {
                std::size_t done = 0;
                readAndInflate(files[i], done);
                return done;
            }));
        for (auto& f : batch) work += f.get();
    }
    benchmark::DoNotOptimize(work);
}

void scanFloor(benchmark::State& state) {
    const Tree& t = tree();
    for (auto _ : state) batchedFloorOnce(t);
}

// The same work on eight threads that never wait for each other: the cost of the batch schedule.
void pooledFloorOnce(const Tree& t) {
    const std::size_t listed = listGameFolders(t);
    const std::vector<qv::fs::Path> files = filesInScanOrder(t);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> total{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w)
        workers.emplace_back([&] {
            std::size_t work = 0;
            for (std::size_t i; (i = next++) < files.size();) readAndInflate(files[i], work);
            total += work;
        });
    for (std::thread& w : workers) w.join();
    benchmark::DoNotOptimize(listed + total.load());
}

void pooledFloor(benchmark::State& state) {
    const Tree& t = tree();
    for (auto _ : state) pooledFloorOnce(t);
}

void fullScan(benchmark::State& state) {
    const Tree& t = tree();
    qv::AppSettings settings;
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    {
        qv::ScanResult r = qv::BreedScanner::scan(t.dirs, nullptr, {}, t.records, settings);
        if (r.grid.at(qv::genus::Ettin, slotOf(kBreeds - 1))->state != qv::BreedState::ThirdParty ||
            !r.warnings.empty()) {
            state.SkipWithError("scan result is not the expected one");
            return;
        }
    }
    qv::bench::reportFigure("BreedScan/peak memory", qv::bench::peakResidentMiB(), 512.0, "MiB");
    for (auto _ : state) {
        qv::ScanResult r = qv::BreedScanner::scan(t.dirs, nullptr, {}, t.records, settings);
        benchmark::DoNotOptimize(r.grid.referencedSlots.size());
    }
}

// The floor and the scan alternate, round after round, so both meet the same load on a shared
// machine; the figure is the ratio of their medians. The floor keeps the scan's batches of eight.
void sideBySide(benchmark::State& state) {
    const Tree& t = tree();
    qv::AppSettings settings;
    constexpr int kRounds = 15;
    std::vector<double> floorTimes, scanTimes, pooledTimes;
    const auto timed = [](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            floorTimes.push_back(timed([&] { batchedFloorOnce(t); }));
            scanTimes.push_back(timed([&] {
                qv::ScanResult r = qv::BreedScanner::scan(t.dirs, nullptr, {}, t.records, settings);
                benchmark::DoNotOptimize(r.grid.referencedSlots.size());
            }));
            pooledTimes.push_back(timed([&] { pooledFloorOnce(t); }));
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double scan = median(scanTimes), batched = median(floorTimes), pooled = median(pooledTimes);
    qv::bench::reportFigure("BreedScan/side by side: scan / floor (batches)", scan / batched, 1.2, "x");
    // What the batch schedule alone costs, each batch waiting for its slowest file; it grows with
    // the machine's load, so these two are shown with room to spare rather than judged tightly.
    qv::bench::reportFigure("BreedScan/side by side: scan / floor (pooled)", scan / pooled, 2.5, "x");
    qv::bench::reportFigure("BreedScan/side by side: floor (batches) / floor (pooled)", batched / pooled, 2.5, "x");
}

BENCHMARK(sideBySide)->Iterations(1)->Unit(benchmark::kMillisecond);

QV_BASELINE(BreedScan, scanFloor);
QV_MEASURED(BreedScan, scan, fullScan, 1.5);
QV_BASELINE(BreedScanPooled, pooledFloor);
QV_MEASURED(BreedScanPooled, scan, fullScan, 2.0);

}  // namespace
