// The batch reslot dialog's words and counts without any window: the breed list lines, the slots
// the selection needs, the summary and status line, the question before the run and the reports
// after it. Only reads the grid and the game folders; nothing here fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "dialogs/dialog_helpers.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "plan/batch_reslot_plan.h"
#include "records/operation_result.h"
#include "scan/slot_grid.h"

namespace qv {

// What a selection needs, whatever the target genus.
struct BatchReslotPreview {
    std::vector<std::string> breedLines;  // one per selected slot, in order; long names cut short
    std::vector<std::string> wholeBreedLines;  // the same lines with every name whole
    std::set<SlotKey> needed;             // every linked slot of every selected breed
    std::set<SlotKey> inferred;           // the needed slots only breed files link, not an install record
    // Headings "[breed] DS Genetics", "[breed] C3/Images", ...; no new names, since target slots
    // are given out only when the run starts.
    std::vector<ReslotPlanEntry> files;
};

// ds is the Docking Station folders; c3 null when Creatures 3 is not configured.
BatchReslotPreview makeBatchReslotPreview(const SlotGrid& grid, Genus genus, const std::vector<std::uint8_t>& slots,
                                          const GameDirectories& ds, const GameDirectories* c3,
                                          const fs::Path& recordsRoot);

std::string batchSummaryText(std::size_t needed, Genus targetGenus, std::size_t freeCount, std::size_t inferred);

struct BatchStatus {
    std::string message;  // empty when the run may start
    bool canRun = false;
};
BatchStatus batchStatus(std::size_t needed, std::size_t freeCount);

// The question asked when given-out empty slots are drawn on by another breed's genome.
std::string referencedTargetsQuestion(const std::set<SlotKey>& targets);

// The source of every mapping that really moves, job by job.
std::vector<SlotKey> movedSlotsOf(const std::vector<BatchReslotEntry>& jobs);

std::string batchProgressText(const std::string& label, std::size_t position, std::size_t count);

// The sums and lines of the reslots of one run, breed by breed.
struct BatchRunTally {
    std::size_t succeeded = 0;
    std::size_t failed = 0;
    std::uint64_t files = 0;
    std::uint64_t agents = 0;
    std::uint64_t worldCreatures = 0;
    std::vector<std::string> failureLines;
    std::vector<std::string> warningLines;
    std::set<fs::Path> genomeFiles;  // each updated genome once

    // slotCode labels every line, so that a line never depends on a breed name.
    void add(const std::string& slotCode, const ReslotResult& result);
};

std::string batchIncompleteText(const BatchRunTally& tally, std::size_t jobCount);
std::string batchCompleteText(const BatchRunTally& tally);

}  // namespace qv
