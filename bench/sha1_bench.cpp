// Hashing a large file against the system's sha1sum on the same file, both from the page cache.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cstring>
#include <random>

#include "ratio.h"
#include "base/sha1.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

// 256 shifted left by 20 bits is 268,435,456 bytes, a multiple of eight, so the filling loop below
// leaves no zero tail.
constexpr std::size_t kFileSize = std::size_t{256} << 20;

// Builds the file on the first call and hands out the same path afterwards. Both benchmarks call
// it before their timed loop, so creating the file is not measured. The directory is declared
// first and is therefore destroyed after the path.
const std::filesystem::path& bigFile() {
    static qv::test::TempDir dir;
    static const std::filesystem::path file = [] {
        std::filesystem::path p = dir / "big.bin";
        std::string data(kFileSize, '\0');
        // The fixed seed gives the same bytes in every run.
        std::mt19937_64 gen(42);
        for (std::size_t i = 0; i + 8 <= data.size(); i += 8) {
            std::uint64_t v = gen();
            std::memcpy(data.data() + i, &v, 8);
        }
        qv::test::writeBytes(p, data);
        return p;
    }();
    return file;
}

void systemSha1sum(benchmark::State& state) {
    const std::string path = bigFile().string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's digest line goes to /dev/null, so it does not mix with the benchmark's own
    // output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char tool[] = "/usr/bin/sha1sum";
    // The argument vector needs writable characters, so the path is copied into a string that
    // outlives the loop.
    std::string arg = path;
    char* argv[] = {tool, arg.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (::posix_spawn(&pid, tool, &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("sha1sum cannot be run");
            break;
        }
        // Waiting inside the loop makes each iteration cover the child's whole run, including its
        // start, and leaves no zombie behind.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void ourSha1OfFile(benchmark::State& state) {
    const std::filesystem::path& path = bigFile();
    for (auto _ : state) {
        qv::Sha1Hex hex = qv::sha1OfFile(path);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

// At least 0.8 of sha1sum's throughput: at most 1.25 of its time.
QV_BASELINE(Sha1File, systemSha1sum);
QV_MEASURED(Sha1File, sha1OfFile, ourSha1OfFile, 1.25);

}  // namespace
