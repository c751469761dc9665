#include <gtest/gtest.h>

#include <algorithm>

#include "formats/pray.h"
#include "formats/read_limits.h"
#include "reslot/breed_reslotter.h"
#include "reslot_fixture.h"
#include "support/memory_bound.h"

namespace qv {
namespace {

using test::BreedSlot;
using test::PrayBuilder;
using test::ReslotWorld;

// A reslot past an exported creature of four genomes just under the block cap of old, an agent of
// such genomes and a genome file past its cap: each is named as too large and left as it is, the
// breed's own files move, and the reslot holds next to nothing for the large ones.
TEST(ReslotBounds, FilesOfKeptKindsPastTheirCapsAreNamedAndLeftAsTheyAre) {
    ReslotWorld w;
    const std::string creature = PrayBuilder().raw(test::nearCapGenomeBlocks("GENE", "huge", 4)).str();
    const std::string agent = PrayBuilder().raw(test::nearCapGenomeBlocks("FILE", "g", 4)).str();
    const std::string genome = "dna3" + std::string(MaxGenomeSize, '\0');
    w.ds.add("My Creatures", "Huge & \xc3\xa9.creature", creature);
    w.ds.add("My Agents", "huge.agents", agent);
    w.ds.add("Genetics", "huge.gen", genome);
    const test::BoundedRun run = test::runWithMemoryBound(std::uint64_t{64} << 20, [&]() -> std::string {
        const BreedOperationResult r =
            BreedReslotter::reslotBreed(BreedSlot, genus::Norn, w.move(), w.dsDirs, &w.c3Dirs, w.backup, w.grid, {}, true);
        std::string wrong;
        if (!r.success) wrong += "failed: " + r.message + "\n";
        std::string texts = r.message;
        for (const std::string& t : r.warnings) texts += "\n" + t;
        for (const FileFailure& f : r.failures) texts += "\n" + f.name + ": " + f.message;
        for (const char* named : {"huge0 is too large to read (64 MiB)", "g0.gen is too large to read (64 MiB)",
                                  "huge.gen is too large to read (5 MiB)"})
            if (texts.find(named) == std::string::npos) wrong += std::string("not said: ") + named + "\n";
        if (test::readBytes(w.ds.root() / "My Creatures" / "Huge & \xc3\xa9.creature") != creature) wrong += "export changed\n";
        if (test::readBytes(w.ds.myAgents() / "huge.agents") != agent) wrong += "agent changed\n";
        if (test::readBytes(w.ds.genetics() / "huge.gen") != genome) wrong += "genome changed\n";
        const GenomeInfo moved = readGenomeFile(w.ds.genetics() / "mybreed.gen");
        if (moved.genes.empty() || moved.genes.front().slot != test::NewSlot) wrong += "the breed's genome did not move\n";
        if (!wrong.empty()) wrong += "said:\n" + texts;
        return wrong;
    });
    EXPECT_TRUE(run.finished) << run.failure;
}

}  // namespace
}  // namespace qv
