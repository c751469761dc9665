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

// A reslot past an exported creature of four genomes just under the block cap of old, a genome file
// past its cap, and a breed's agent of such genomes: the export and the agent are named as too
// large, nothing large is changed, and the reslot holds next to nothing for them.
TEST(ReslotBounds, FilesOfKeptKindsPastTheirCapsAreNamedAndLeftAsTheyAre) {
    ReslotWorld w;
    const std::string creature = PrayBuilder().raw(test::nearCapGenomeBlocks("GENE", "huge", 4)).str();
    const std::string agent = PrayBuilder().raw(test::nearCapGenomeBlocks("FILE", "g", 4)).str();
    const std::string genome = "dna3" + std::string(MaxGenomeSize, '\0');
    w.ds.add("My Creatures", "Huge & \xc3\xa9.creature", creature);
    w.ds.add("My Agents", "huge.agents", agent);
    w.ds.add("Genetics", "huge.gen", genome);
    w.grid.at(genus::Norn, BreedSlot)->agentFiles.push_back({"huge.agents", "Huge Egg", true, true});
    const test::BoundedRun run = test::runWithMemoryBound(std::uint64_t{64} << 20, [&]() -> std::string {
        const BreedOperationResult r =
            BreedReslotter::reslotBreed(BreedSlot, genus::Norn, w.move(), w.dsDirs, &w.c3Dirs, w.backup, w.grid, {}, true);
        std::string wrong;
        std::string texts = r.message;
        for (const std::string& t : r.warnings) texts += "\n" + t;
        for (const FileFailure& f : r.failures) texts += "\n" + f.name + ": " + f.message;
        for (const char* named : {"huge0 is too large to read (64 MiB)", "g0.gen is too large to read (64 MiB)"})
            if (texts.find(named) == std::string::npos) wrong += std::string("not said: ") + named + "\n";
        if (test::readBytes(w.ds.root() / "My Creatures" / "Huge & \xc3\xa9.creature") != creature) wrong += "export changed\n";
        if (test::readBytes(w.ds.myAgents() / "huge.agents") != agent) wrong += "agent changed\n";
        if (test::readBytes(w.ds.genetics() / "huge.gen") != genome) wrong += "genome changed\n";
        // The agent the breed cannot do without fails the reslot, which puts everything back.
        if (r.success) wrong += "the reslot went ahead without its agent\n";
        if (readGenomeFile(w.ds.genetics() / "mybreed.gen").genes.front().slot != BreedSlot)
            wrong += "the breed's genome was not put back\n";
        if (!wrong.empty()) wrong += "said:\n" + texts;
        return wrong;
    });
    EXPECT_TRUE(run.passed) << run.failure;
}

}  // namespace
}  // namespace qv
