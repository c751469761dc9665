// The one place the main window starts a breed scan, so the scan behind it can be swapped (the
// full scanner, or a test's stand-in). The scan may throw; the caller reports what it throws.
#pragma once

#include <functional>

#include "base/progress.h"
#include "formats/machine_config.h"
#include "scan/breed_scanner.h"

namespace qv {

using ScanOutcome = ScanResult;

using BreedScanFunction = std::function<ScanOutcome(const GameDirectories& ds, const GameDirectories* c3,
                                                    const ProgressCallback& progress, const fs::Path& recordsRoot)>;

ScanOutcome runBreedScan(const GameDirectories& ds, const GameDirectories* c3, const ProgressCallback& progress,
                         const fs::Path& recordsRoot);
// Replaces the scan run by runBreedScan; an empty function restores the built-in one.
void setBreedScanFunction(BreedScanFunction scan);

}  // namespace qv
