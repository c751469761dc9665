/*
 * Passes each breed scan to a replaceable function held for the whole program, or to BreedScanner
 * when none is set.
 */
#include "app/scan_runner.h"

#include <utility>

namespace qv {
namespace {

ScanOutcome builtInScan(const GameDirectories& ds, const GameDirectories* c3, const ProgressCallback& progress,
                        const fs::Path& recordsRoot) {
    return BreedScanner::scan(ds, c3, progress, recordsRoot);
}

// Being local to the function, the static is constructed on first use, whichever of the two
// callers comes first.
BreedScanFunction& currentScan() {
    static BreedScanFunction scan;
    return scan;
}

}  // namespace

ScanOutcome runBreedScan(const GameDirectories& ds, const GameDirectories* c3, const ProgressCallback& progress,
                         const fs::Path& recordsRoot) {
    if (currentScan()) return currentScan()(ds, c3, progress, recordsRoot);
    return builtInScan(ds, c3, progress, recordsRoot);
}

void setBreedScanFunction(BreedScanFunction scan) { currentScan() = std::move(scan); }

}  // namespace qv
