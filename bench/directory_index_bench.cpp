// Indexing an Images folder of 60,000 breed sprites against merely listing it: the index may
// cost little more than the folder walk it cannot avoid.
#include <fcntl.h>
#include <unistd.h>

#include "base/fs.h"
#include "formats/breed_file_name.h"
#include "ratio.h"
#include "scan/breed_scanner.h"
#include "support/temp_dir.h"

namespace {

constexpr int kFileCount = 60000;

// Builds the folder on the first call and hands the same path to every later one, so both
// benchmarks walk identical contents and neither times the file creation inside its loop. `dir`
// has to be declared before `folder`: the initialiser below uses it, and it keeps the temporary
// folder alive for the rest of the process.
const std::filesystem::path& imagesFolder() {
    static qv::test::TempDir dir;
    static const std::filesystem::path folder = [] {
        std::filesystem::path images = dir / "Images";
        std::filesystem::create_directories(images);
        const char* extensions[] = {"c16", "s16", "s32"};
        int made = 0;
        // One slot yields 8 digits × 17 parts × 10 ages × 3 extensions = 4,080 names, so 60,000
        // files use up slots 26 to 39 and part of slot 40.
        for (int slot = 26; made < kFileCount; ++slot)
            for (int digit = 0; digit < 8 && made < kFileCount; ++digit)
                for (char part = 'a'; part <= 'q' && made < kFileCount; ++part)
                    for (int age = 0; age < 10 && made < kFileCount; ++age)
                        for (const char* ext : extensions) {
                            // The extension loop has no count test of its own; this stops it
                            // midway when the total is not a multiple of three.
                            if (made == kFileCount) break;
                            const std::string name = qv::composeBreedFileName(part, static_cast<std::uint8_t>(digit),
                                                                              static_cast<std::uint8_t>(age),
                                                                              static_cast<std::uint8_t>(slot), ext);
                            const int fd = ::open((images / name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
                            if (fd >= 0) ::close(fd);
                            ++made;
                        }
        return images;
    }();
    return folder;
}

void listFolder(benchmark::State& state) {
    const std::filesystem::path& folder = imagesFolder();
    for (auto _ : state) {
        std::size_t bytes = 0;
        std::error_code ec;
        qv::fs::forEachEntry(
            folder,
            [&](const qv::fs::DirEntry& entry) {
                // Summing the name lengths gives the walk a result that the optimiser must keep.
                bytes += entry.name.size();
                return true;
            },
            ec);
        benchmark::DoNotOptimize(bytes);
    }
}

void indexFolder(benchmark::State& state) {
    const std::filesystem::path& folder = imagesFolder();
    for (auto _ : state) {
        // A fresh index for each pass means that no pass finds records left by the one before.
        qv::DirectoryIndex index;
        qv::BreedScanner::indexDirectory(folder, index, qv::BreedScanner::DirectoryKind::Sprites, nullptr);
        benchmark::DoNotOptimize(index.records.size());
    }
}

QV_BASELINE(DirectoryIndex, listFolder);
// If listing takes 20 ms, indexing may take up to 30 ms.
QV_MEASURED(DirectoryIndex, indexDirectory, indexFolder, 1.5);

}  // namespace
