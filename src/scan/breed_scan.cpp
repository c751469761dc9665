/*
 * Runs the whole scan as a fixed sequence of steps over one grid. Folder indexes come first, then
 * genomes are parsed and placed, then agents, then slots known only from sprites or overlays, and
 * last the install records, links and closing warnings. Parsing runs in parallel batches, while
 * every change to the grid is made on the calling thread between them. Each step builds on what
 * earlier ones left in the grid, the indexes and the genome state, so their order matters.
 */
#include <algorithm>
#include <functional>
#include <future>
#include <new>
#include <string>
#include <utility>

#include "base/text.h"
#include "scan/agent_discovery.h"
#include "scan/agent_placement.h"
#include "scan/breed_scanner.h"
#include "scan/genome_discovery.h"
#include "scan/install_record_pass.h"
#include "scan/leftover_files.h"
#include "scan/overlay_slots.h"
#include "scan/placement.h"
#include "scan/scan_warnings.h"

namespace qv {

namespace {

constexpr std::size_t BatchSize = 8;

// Runs task(input) for every input, at most eight at a time on threads of their own, and keeps
// the results in input order whatever order the threads finish in. What a task throws
// (std::bad_alloc included) becomes failed(input, reason), that one file's failure, so one bad
// file never costs the whole grid; a thread that cannot start leaves through here, the batch's
// other futures waiting.
template <class Result, class Task, class Failed, class AfterBatch>
std::vector<Result> runInBatches(const std::vector<ScanInput>& inputs, const Task& task, const Failed& failed,
                                 const AfterBatch& afterBatch) {
    // The task gets its own copy of the input, which it may move from; the original stays whole
    // for failed() to name the file.
    const auto guarded = [&task, &failed](const ScanInput& input) -> Result {
        try {
            return task(ScanInput(input));
        } catch (const std::bad_alloc&) {
            return failed(input, std::string("there was not enough memory to read the file"));
        } catch (...) {
            return failed(input, currentExceptionText());
        }
    };
    std::vector<Result> results;
    results.reserve(inputs.size());
    // Twenty inputs run as 0-7, 8-15 and 16-19, and afterBatch receives 8, 16 and 20. With no
    // inputs it is never called.
    for (std::size_t start = 0; start < inputs.size(); start += BatchSize) {
        const std::size_t end = std::min(start + BatchSize, inputs.size());
        // The threads hold references to inputs, task and failed. A future from std::async waits
        // in its destructor, so even when an exception leaves this loop, those references outlive
        // the threads.
        std::vector<std::future<Result>> batch;
        batch.reserve(end - start);
        for (std::size_t i = start; i < end; ++i)
            batch.push_back(std::async(std::launch::async, guarded, std::cref(inputs[i])));
        // Collecting in launch order is what keeps input order; the next batch starts only after
        // the slowest file of this one.
        for (std::future<Result>& future : batch) results.push_back(future.get());
        afterBatch(end);
    }
    return results;
}

// In order of folder, then file name (bytes compared), not in the order a folder lists them, so
// that the results, and the warnings that follow them, read the same on every system.
void addInputs(std::vector<ScanInput>& inputs, std::vector<fs::Path> paths, bool inDS) {
    // The keys are made once, not at every comparison.
    std::vector<std::pair<std::pair<std::string, std::string>, std::size_t>> keys;
    keys.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        keys.push_back({{paths[i].parent_path().string(), paths[i].filename().string()}, i});
    // The index is the last part of the key, so it settles ties and leads back to the path. Paths
    // are moved out only after sorting, and the keys hold their own strings.
    std::sort(keys.begin(), keys.end());
    for (const auto& key : keys) inputs.push_back({std::move(paths[key.second]), inDS});
}

}  // namespace

ScanResult BreedScanner::scan(const GameDirectories& primary, const GameDirectories* secondary,
                              ProgressCallback progress, const fs::Path& recordsRoot) {
    return scan(primary, secondary, std::move(progress), recordsRoot, appSettings());
}

ScanResult BreedScanner::scan(const GameDirectories& primary, const GameDirectories* secondary,
                              ProgressCallback progress, const fs::Path& recordsRoot, AppSettings& settings) {
    ScanResult result;
    // No later step here clears this; problems with single files or folders show up in the
    // warnings instead.
    result.ok = true;
    const auto report = [&](const char* text, int value) {
        if (progress) progress(text, value, 100);
    };
    std::vector<std::string>& warnings = result.warnings;
    SlotGrid& grid = result.grid;

    report("Scanning game folders...", 0);
    // The empty callback keeps the indexing step from sending its own 0 of 1 into this scan's 0 to
    // 100 progress.
    const DirectoryIndex primaryIndex = indexGameFolders(primary, {}, &warnings);
    const DirectoryIndex secondaryIndex = secondary ? indexGameFolders(*secondary, {}, &warnings) : DirectoryIndex{};

    placeStockSlots(grid, primaryIndex, secondaryIndex);
    GenomePlacementState genomeState;
    // Read before genomes are placed, because placeGenomes takes this state along with the parse
    // results.
    if (!recordsRoot.empty()) readInstallRecordsForScan(recordsRoot, genomeState);

    std::vector<ScanInput> genomeInputs;
    if (!primary.genetics.empty()) addInputs(genomeInputs, findGenomeFiles(primary.genetics, &warnings), true);
    if (secondary && !secondary->genetics.empty())
        addInputs(genomeInputs, findGenomeFiles(secondary->genetics, &warnings), false);

    std::vector<ScanInput> agentInputs;
    if (!primary.resourceFiles.empty()) addInputs(agentInputs, findAgentFiles(primary.resourceFiles, &warnings), true);
    // When both games share one resource folder, its files are listed once, as the primary game's.
    // Without this test every agent in it would be parsed and placed twice.
    if (secondary && !secondary->resourceFiles.empty() &&
        (primary.resourceFiles.empty() || !fs::sameObject(secondary->resourceFiles, primary.resourceFiles)))
        addInputs(agentInputs, findAgentFiles(secondary->resourceFiles, &warnings), false);

    report("Reading genomes...", 5);
    const std::vector<GenomeParseTask> genomeResults =
        runInBatches<GenomeParseTask>(
            genomeInputs, runGenomeParseTask,
            [](const ScanInput& input, std::string reason) {
                GenomeParseTask failed;
                failed.file = input.path;
                failed.inDS = input.inDS;
                failed.error = std::move(reason);
                return failed;
            },
            [](std::size_t) {});

    report("Processing genomes...", 20);
    placeGenomes(genomeResults, grid, warnings, primaryIndex, secondaryIndex, genomeState, settings);
    groupGenomeSlots(grid, genomeState);

    report("Parsing agent files...", 50);
    // The name lookup must be complete before the first agent thread starts. Those threads share
    // genomeState and both indexes by reference without a lock, so nothing may change them until
    // the batches are done.
    buildGenomeNameLookup(genomeState);
    const std::size_t agentCount = agentInputs.size();
    const auto parseAgent = [&genomeState, &primaryIndex, &secondaryIndex](ScanInput input) {
        return parseAgentFile(std::move(input), genomeState.genomeEntries, genomeState.genomeEntriesByName,
                              primaryIndex, secondaryIndex);
    };
    const auto agentFailed = [](const ScanInput& input, std::string reason) {
        AgentParseTask failed;
        failed.agentFile = input.path;
        failed.inDS = input.inDS;
        failed.message = std::move(reason);
        return failed;
    };
    const std::vector<AgentParseTask> agentResults =
        runInBatches<AgentParseTask>(agentInputs, parseAgent, agentFailed, [&](std::size_t launched) {
            // Parsing covers 50 to 75 percent: with 20 agents the batches report 60, 70 and 75.
            // The division is safe from zero because this runs only after a batch, which needs at
            // least one agent.
            report("Parsing agent files...", static_cast<int>(50 + (launched * 25) / agentCount));
        });

    report("Processing agent files...", 75);
    std::set<SlotKey> agentSlots;
    // agentSlots is filled here and used by pruneEmptySlots below, so pruning has to come after
    // the agents.
    placeAgents(agentResults, grid, warnings, primaryIndex, secondaryIndex, agentSlots, settings);
    nameGroupMembers(grid, genomeState.slotGroups);

    report("Finding sprite-only slots...", 90);
    // Runs after genomes and agents, since it adds records only for custom slots that still have
    // none.
    addSpriteOnlySlots(grid, primaryIndex, secondaryIndex, settings);
    addOverlayOnlySlots(grid, primary, secondary, settings);
    pruneEmptySlots(grid, primaryIndex, secondaryIndex, agentSlots);

    report("Reading install records...", 93);
    applyInstallRecords(grid, recordsRoot, settings);
    // Links come after the steps that add or prune records, so they are drawn on the settled grid.
    linkSlotsByArtwork(grid, agentResults);

    report("Finalizing...", 95);
    // Appended last, so these follow the warnings of the earlier steps in the list.
    appendFinalScanWarnings(grid, primaryIndex, secondaryIndex, warnings);
    appendLeftoverFileWarnings(primary, secondary, recordsRoot, warnings);

    report("Complete", 100);
    return result;
}

}  // namespace qv
