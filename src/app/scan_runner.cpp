#include "app/scan_runner.h"

#include <utility>

namespace qv {
namespace {

// Until the full scanner is built in, a scan finds no breeds: every slot shows as available.
ScanOutcome builtInScan(const GameDirectories&, const GameDirectories*, const ProgressCallback& progress,
                        const fs::Path&) {
    if (progress) progress("Complete", 100, 100);
    ScanOutcome outcome;
    outcome.ok = true;
    return outcome;
}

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
