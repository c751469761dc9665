#include "plan/genome_names_free.h"

#include <gtest/gtest.h>

#include "base/sha1.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::genomeWithGenes;
using test::TempDir;
using test::writeBytes;

TEST(GenomeNamesFree, JudgesEachCandidateAgainstThePackageTheFoldersAndTheEggs) {
    TempDir tmp;
    const fs::Path genetics = tmp / "Genetics";
    const fs::Path c3 = tmp / "C3 Genetics";
    writeBytes(genetics / "foreign.gen", genomeWithGenes({{0, 7, 1}}));
    writeBytes(genetics / "own.gen", genomeWithGenes({{0, 120, 2}, {1, 121, 2}}));
    writeBytes(genetics / "empty.gen", genomeWithGenes({}));
    writeBytes(genetics / "broken.gen", "not a genome");
    writeBytes(c3 / "Known.GEN", genomeWithGenes({{0, 7, 1}}));

    GenomeNameContext context;
    context.folders = {genetics, c3, tmp / "missing"};
    context.allowedSlots = {{2, 120}, {2, 121}};
    context.takenNames = {"package.gen"};
    context.knownContents["known.gen"] = {sha1OfFile(c3 / "Known.GEN")};
    EggAgentCheck eggs = [](const std::string& n) { return n == "Hatched.gen"; };

    struct Case {
        std::vector<std::string> candidates;
        bool free;
    } cases[] = {
        {{}, true},
        {{"new.gen", "other.gen"}, true},
        {{"new.gen", "NEW.gen"}, false},  // repeated in another case
        {{"Package.GEN"}, false},         // one of the package's own names
        {{"FOREIGN.gen"}, false},         // found in another case, genes elsewhere
        {{"Own.gen"}, true},              // genes only on target slots
        {{"known.gen"}, true},            // content an earlier install wrote, whatever its genes
        {{"broken.gen"}, false},          // cannot be read as a genome
        {{"empty.gen"}, false},           // no appearance genes
        {{"Hatched.gen"}, false},         // an egg agent selects it
        {{"../new.gen"}, false},          // not a name inside a folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(genomeNamesFree(c.candidates, context, eggs), c.free) << ::testing::PrintToString(c.candidates);
    EXPECT_TRUE(genomeNamesFree({"Hatched.gen"}, context, {}));
}

}  // namespace
}  // namespace qv
