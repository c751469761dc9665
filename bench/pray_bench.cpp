// Reading a 64 MiB agent of compressed "FILE" blocks against inflating the same blocks with zlib
// alone; plus the share of the file that reading only its "EGGS" blocks touches, and the peak
// memory of a whole read.
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "formats/pray.h"
#include "ratio.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;
constexpr std::size_t kFileBlocks = 64;

struct Agent {
    qv::test::TempDir dir;
    std::filesystem::path path;
    std::vector<std::string> compressed;  // the FILE blocks' streams
    std::uint64_t fileSize = 0;
};

// Sprite-like data: runs of 16-bit pixels, so it compresses about as well as real artwork.
std::string spriteData(std::mt19937& gen) {
    std::string s;
    s.reserve(kBlockSize);
    while (s.size() < kBlockSize) {
        auto pixel = static_cast<std::uint16_t>(gen());
        std::size_t run = 1 + gen() % 12;
        for (std::size_t i = 0; i < run && s.size() + 2 <= kBlockSize; ++i) {
            s.push_back(static_cast<char>(pixel & 0xFF));
            s.push_back(static_cast<char>(pixel >> 8));
        }
    }
    s.resize(kBlockSize, '\0');
    return s;
}

void build(Agent& r) {
    r.path = r.dir / "big.agents";
    std::mt19937 gen(7);
    qv::test::PrayBuilder b;
    for (std::size_t i = 0; i < kFileBlocks; ++i) {
        std::string data = spriteData(gen);
        std::string z = qv::test::zlibCompress(data);
        b.header("FILE", "a0" + std::to_string(i % 8) + "a" + std::to_string(i) + ".c16",
                 static_cast<std::uint32_t>(z.size()), static_cast<std::uint32_t>(data.size()), 1)
            .raw(z);
        r.compressed.push_back(std::move(z));
        if (i % 16 == 0)
            b.block("EGGS", "egg" + std::to_string(i),
                    qv::test::TagBlockBuilder().string("Egg Glyph File", "a00a.c16").str(), true);
    }
    qv::test::writeBytes(r.path, b.str());
    r.fileSize = b.size();
}

const Agent& agent() {
    static Agent a;
    static const bool built = (build(a), true);
    (void)built;
    return a;
}

std::uint64_t procField(const char* file, const char* key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stoull(line.substr(std::strlen(key)));
    return 0;
}

// Each block inflated in one call into a buffer of its exact size; the outputs are kept until the
// end of the pass, as a read keeps its blocks.
void zlibInflateAlone(benchmark::State& state) {
    const Agent& a = agent();
    for (auto _ : state) {
        std::vector<std::unique_ptr<Bytef[]>> outputs;
        for (const std::string& z : a.compressed) {
            auto out = std::make_unique_for_overwrite<Bytef[]>(kBlockSize);
            uLongf length = kBlockSize;
            if (uncompress(out.get(), &length, reinterpret_cast<const Bytef*>(z.data()), z.size()) != Z_OK) {
                state.SkipWithError("uncompress failed");
                return;
            }
            outputs.push_back(std::move(out));
        }
        benchmark::DoNotOptimize(outputs.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockSize * kFileBlocks));
}

void readWholeAgent(benchmark::State& state) {
    const Agent& a = agent();
    {
        // Peak memory of one read over what the process held before (VmHWM reset through clear_refs).
        std::uint64_t before = procField("/proc/self/status", "VmRSS:");
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        {
            qv::PrayReadResult r = qv::readPrayFile(a.path);
            benchmark::DoNotOptimize(r.blocks.data());
        }
        std::uint64_t peak = procField("/proc/self/status", "VmHWM:");
        double inflated = static_cast<double>(kBlockSize * kFileBlocks) / 1024.0;
        qv::bench::reportFigure("PrayRead/peak memory per inflated byte",
                                static_cast<double>(peak > before ? peak - before : 0) / inflated, 2.0);
    }
    for (auto _ : state) {
        qv::PrayReadResult r = qv::readPrayFile(a.path);
        if (!r.ok || r.blocks.size() != kFileBlocks + kFileBlocks / 16) {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(r.blocks.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockSize * kFileBlocks));
}

void readEggBlocks(benchmark::State& state) {
    const Agent& a = agent();
    std::uint64_t before = procField("/proc/self/io", "rchar: ");
    std::vector<qv::PrayBlock> eggs = qv::readPrayBlocksOfType(a.path, "EGGS");
    std::uint64_t read = procField("/proc/self/io", "rchar: ") - before;
    if (eggs.size() != kFileBlocks / 16) state.SkipWithError("eggs missing");
    qv::bench::reportFigure("PrayEggs/share of the file read", static_cast<double>(read) / a.fileSize, 0.01);
    for (auto _ : state) benchmark::DoNotOptimize(qv::readPrayBlocksOfType(a.path, "EGGS"));
}

void indexOnly(benchmark::State& state) {
    const Agent& a = agent();
    for (auto _ : state) benchmark::DoNotOptimize(qv::indexPrayFile(a.path));
}

QV_BASELINE(PrayRead, zlibInflateAlone);
QV_MEASURED(PrayRead, readPrayFile, readWholeAgent, 1.25);
QV_BASELINE(PrayEggs, indexOnly);
QV_MEASURED(PrayEggs, readPrayBlocksOfType, readEggBlocks, 3.0);

}  // namespace
