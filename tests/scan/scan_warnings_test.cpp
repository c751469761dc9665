/*
 * Checks the text of the scan's warnings and the rules for when each one is given. Some functions
 * only build a message from a path or a list of names, while the append functions look at a parse
 * result or a finished grid and add to a list the caller owns. The later tests build their
 * expected lists with the message functions, whose exact wording is checked in the Texts test.
 */
#include "scan/scan_warnings.h"

#include <gtest/gtest.h>

#include "scan/directory_index.h"
#include "scan/genome_discovery.h"
#include "scan/slot_grid.h"

namespace qv {
namespace {

// Gives f1 to fn, counted from 1, so the last name shown also tells how many were listed.
std::vector<std::string> namesUpTo(int n) {
    std::vector<std::string> names;
    for (int i = 1; i <= n; ++i) names.push_back("f" + std::to_string(i));
    return names;
}

TEST(ScanWarnings, ListsShowFiveNamesAndCountTheRest) {
    struct Case {
        int count;
        std::string expected;
    };
    // The cases sit around the limit of five. Five names are shown in full without a closing line;
    // with seven, f6 and f7 are only counted, as "2 more".
    const Case cases[] = {
        {1, "\n  - f1"},
        {5, "\n  - f1\n  - f2\n  - f3\n  - f4\n  - f5"},
        {6, "\n  - f1\n  - f2\n  - f3\n  - f4\n  - f5\n  ... and 1 more"},
        {7, "\n  - f1\n  - f2\n  - f3\n  - f4\n  - f5\n  ... and 2 more"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortenedFileList(namesUpTo(c.count)), c.expected) << c.count;
}

TEST(ScanWarnings, Texts) {
    const fs::Path genome = "/games/DS/Genetics/breed.gen";
    const fs::Path agent = "/games/DS/My Agents/egg.agents";
    // Parse failures show the full path, while the reserved-slot and incomplete-agent messages
    // show the file name alone.
    EXPECT_EQ(genomeParseFailureWarning(genome, "File too small to be a valid genome"),
              "Failed to parse genome: /games/DS/Genetics/breed.gen (File too small to be a valid genome)");
    EXPECT_EQ(reservedSlotWarning(genome),
              "breed.gen references reserved slot FF. Creatures reads those references as slot 00. Reslotting "
              "skips them.");
    EXPECT_EQ(agentParseFailureWarning(agent, "bad"), "Failed to parse agent: /games/DS/My Agents/egg.agents (bad)");
    EXPECT_EQ(agentIncompleteWarning(agent, "cut"),
              "egg.agents is incomplete (cut). Some breed slots may be missing from the scan.");
    EXPECT_EQ(invalidBodyPartWarning({"r001e.c16"}),
              "Creatures skips these files because their filenames use invalid body-part names.\n  - r001e.c16");
    EXPECT_EQ(uppercaseSlotLetterWarning({"a00A.c16"}),
              "Creatures skips these files because their slot letters are uppercase.\nChange the slot letter to "
              "lowercase in each filename below.\n  - a00A.c16");
    // No names gives an empty text rather than a heading with no list under it.
    EXPECT_EQ(invalidBodyPartWarning({}), "");
    EXPECT_EQ(uppercaseSlotLetterWarning({}), "");
}

TEST(ScanWarnings, GenomeResultGivesOneMessageAtMost) {
    GenomeParseTask reserved;
    reserved.file = "/g/three.gen";
    reserved.ok = true;
    // Three genes use the reserved slot, but the genome must still give a single warning.
    reserved.genes = {{13, region::Head, 255, 0}, {40, region::Body, 255, 1}, {60, region::Legs, 255, 2}};
    // A copy of the first task, so it keeps the reserved genes. The failure must be the one thing
    // reported for it.
    GenomeParseTask failed = reserved;
    failed.file = "/g/failed.gen";
    failed.ok = false;
    failed.error = "Invalid genome file: missing dna3 marker";
    GenomeParseTask plain = reserved;
    plain.genes = {{13, region::Head, 30, 0}};

    std::vector<std::string> warnings;
    for (const GenomeParseTask* task : {&reserved, &failed, &plain}) appendGenomeResultWarning(*task, warnings);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            reservedSlotWarning("/g/three.gen"),
                            "Failed to parse genome: /g/failed.gen (Invalid genome file: missing dna3 marker)"}));
}

TEST(ScanWarnings, FinalWarningsListThirdPartyInvalidNamesThenUppercaseLetters) {
    SlotGrid grid;
    auto breed = [](Genus genus, std::uint8_t slot, BreedState state, std::vector<std::string> otherSprites) {
        BreedInfo info;
        info.genus = genus;
        info.slot = slot;
        info.state = state;
        info.files.otherSpriteNames = std::move(otherSprites);
        return info;
    };
    // The official breed and the Empty record at 41 also hold bad names, which must be left out:
    // only third-party slots are reported.
    grid.set(genus::Norn, 0, breed(genus::Norn, 0, BreedState::Official, {"Z00a.c16"}));
    // Z is not a body-part letter and A is, so only the first of these two names is reported.
    grid.set(genus::Geat, 3, breed(genus::Geat, 3, BreedState::ThirdParty, {"Z30d.c16", "A30d.c16"}));
    // The slot is written here as two hex digits: 28 is 2 * 16 + 8 = 40.
    grid.set(genus::Norn, 40, breed(genus::Norn, 40, BreedState::ThirdParty, {"Y0028.c16"}));
    grid.set(genus::Norn, 41, breed(genus::Norn, 41, BreedState::Empty, {"Y0029.c16"}));
    // The order follows the grid, genus first and then slot, so the Norn name precedes the Geat
    // one although it was set later.
    EXPECT_EQ(invalidBodyPartNamesOf(grid), (std::vector<std::string>{"Y0028.c16", "Z30d.c16"}));

    DirectoryIndex primary, secondary;
    primary.uppercaseNames = {"a00B.c16"};
    secondary.uppercaseNames = {"b00C.att", "c00D.c16"};
    // The primary folder's names come first, then the secondary's, each in its own order.
    EXPECT_EQ(uppercaseSlotLetterNamesOf(primary, secondary),
              (std::vector<std::string>{"a00B.c16", "b00C.att", "c00D.c16"}));

    // The entry already in the list must stay first, as the function appends and does not replace.
    std::vector<std::string> warnings{"earlier"};
    appendFinalScanWarnings(grid, primary, secondary, warnings);
    EXPECT_EQ(warnings, (std::vector<std::string>{"earlier", invalidBodyPartWarning({"Y0028.c16", "Z30d.c16"}),
                                                  uppercaseSlotLetterWarning({"a00B.c16", "b00C.att", "c00D.c16"})}));

    std::vector<std::string> none;
    appendFinalScanWarnings(SlotGrid(), DirectoryIndex(), DirectoryIndex(), none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace qv
