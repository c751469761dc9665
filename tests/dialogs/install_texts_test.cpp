/*
 * Pins the exact wording that the install dialogs show, by handing small made-up values to plain
 * text builders and comparing the whole returned string. Spacing, line breaks, singular and plural
 * forms and the point where a long list is cut are therefore part of what is checked. The choice
 * of a target slot is tested the same way, but yields a list index instead of text. No window,
 * file or shared state is involved, so the tests can run in any order.
 */
#include "dialogs/install_texts.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using Named = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;

// The first argument is the existing text and the second goes above it. The line break appears
// only between two non-empty parts, so an empty side leaves no blank line behind.
TEST(InstallTexts, PrependLinePutsTheNewLineFirst) {
    EXPECT_EQ(PrependLine("", "new"), "new");
    EXPECT_EQ(PrependLine("old", ""), "old");
    EXPECT_EQ(PrependLine("old", "new"), "new\nold");
}

TEST(InstallTexts, GroupedNames) {
    EXPECT_EQ(FormatGroupedNames({}), "");
    // The folders come out sorted, Images before Sounds although Sounds was given first, while
    // names inside a folder keep their given order: z.wav stays ahead of a.wav.
    EXPECT_EQ(FormatGroupedNames({{"z.wav", "Sounds"}, {"b.c16", "Images"}, {"a.wav", "Sounds"}}),
              "b.c16 in Images; z.wav, a.wav in Sounds");
    // With six names in one folder the first four are spelled out and the rest counted, 6 - 4 = 2.
    EXPECT_EQ(FormatGroupedNames({{"1", "S"}, {"2", "S"}, {"3", "S"}, {"4", "S"}, {"5", "S"}, {"6", "S"}}),
              "1, 2, 3, 4 and 2 more in S");
}

TEST(InstallTexts, UnpackFailures) {
    EXPECT_EQ(FormatUnpackFailures({}), "");
    EXPECT_EQ(FormatUnpackFailures({"a.c16 (could not be written)"}),
              "1 file could not be unpacked:\n  - a.c16 (could not be written)\n");
    // This list shows five entries before counting, so six failures leave "1 more". The last line
    // also ends in a line break, which lets further text follow directly.
    EXPECT_EQ(FormatUnpackFailures({"1", "2", "3", "4", "5", "6"}),
              "6 files could not be unpacked:\n  - 1\n  - 2\n  - 3\n  - 4\n  - 5\n  ...and 1 more\n");
}

TEST(InstallTexts, RequiredBreedFilesAmongUnpackFailures) {
    // The text tested is a whole failure line, so a folder in front, a reason in parentheses
    // behind and the letter case must not matter. The extension has to match completely:
    // "a00x.c16x" is refused although it begins like a sprite name, and "a00x.s32" is refused
    // despite its breed-like stem.
    const std::pair<const char*, bool> cases[] = {
        {"a00x.c16 (could not be written)", true},
        {"Sub/A00X.C16", true},
        {"b00x.att", true},
        {"eggs/My.Agents (could not be written)", true},
        {"Bob.creature (too large)", true},
        {"back.blk", true},
        {"readme.txt (could not be written)", false},
        {"a00x.c16x", false},
        {"notes.gnome", false},
        {"a00x.s32 (could not be written)", false},
    };
    for (const auto& [text, required] : cases) EXPECT_EQ(namesRequiredBreedFile(text), required) << text;
}

TEST(InstallTexts, VariantGroupLabels) {
    EXPECT_EQ(variantGroupLabel({"a.c16", "b.att"}), "a.c16, b.att:");
    // The label stops after three names, 5 - 3 = 2 more, while the tooltip below lists all five,
    // one per line, so nothing is lost by the shortening.
    EXPECT_EQ(variantGroupLabel({"1", "2", "3", "4", "5"}), "1, 2, 3, and 2 more:");
    EXPECT_EQ(variantGroupTooltip({"1", "2", "3", "4", "5"}), "1\n2\n3\n4\n5");

    Variant loose;
    // An empty path stands for the root of the package and gets a readable name instead of a blank
    // before the separator.
    loose.locations = {fs::Path(), fs::Path("big/heads")};
    EXPECT_EQ(variantAlternativeText(loose), "(package root)  |  big/heads");
    Variant bundled;
    bundled.locations = {fs::Path("eggs/breed.agents")};
    bundled.inAgent = true;
    EXPECT_EQ(variantAlternativeText(bundled), "eggs/breed.agents  (bundled in the agent)");
}

TEST(InstallTexts, TargetSlotItems) {
    // The flags after the slot number are free, then referenced. The name matters only for a slot
    // in use, and an empty name drops the "by" part. Slot 26 is shown in hexadecimal, 16 + 10 =
    // 1A, while a low slot such as 3 is shown as a letter, D.
    EXPECT_EQ(targetSlotItemText({26, false, false}, "Spotty"), "1A (26)  (in use by Spotty)");
    EXPECT_EQ(targetSlotItemText({26, false, false}, ""), "1A (26)  (in use)");
    EXPECT_EQ(targetSlotItemText({3, true, true}, ""), "D (3)  (empty, referenced by another breed)");
    EXPECT_EQ(targetSlotItemText({3, true, false}, ""), "D (3)");
}

// The order of preference is: the previous slot, then the preferred one, both taken as long as
// they are listed, even in use; then the breed's own slot, only if free and unreferenced; then the
// first free unreferenced slot; then a free slot that is referenced.
TEST(InstallTexts, TargetSlotSelection) {
    // Slot 1 free but referenced, 2 in use, 3 and 5 free, 7 free but referenced.
    const std::vector<TargetSlotCandidate> c{
        {1, true, true}, {2, false, false}, {3, true, false}, {5, true, false}, {7, true, true}};
    struct Case {
        const char* name;
        int previous, preferred, own;
        // The expected result is a position in the list c, not a slot number: slot 5 is at index
        // 3. In the three requests above, -1 means that nothing was asked for.
        int index;
    };
    const Case cases[] = {
        {"previous slot kept, even in use", 2, 5, 3, 1},
        {"preferred slot when the previous is gone", 4, 7, 3, 4},
        {"preferred slot in use", -1, 2, 3, 1},
        {"own slot when free and unreferenced", -1, 4, 5, 3},
        {"own slot referenced: first free unreferenced", -1, -1, 7, 2},
        {"nothing asked: first free unreferenced", -1, -1, -1, 2},
    };
    for (const Case& k : cases) EXPECT_EQ(chooseTargetSlot(c, k.previous, k.preferred, k.own), k.index) << k.name;
    // With no unreferenced slot left, a free but referenced one is still better than none.
    EXPECT_EQ(chooseTargetSlot({{1, true, true}, {2, false, false}}, -1, -1, -1), 0);
    // The own slot is in use here, which rules it out, whereas a previous or preferred slot in use
    // would have been accepted. Nothing else is free, so the answer is -1.
    EXPECT_EQ(chooseTargetSlot({{2, false, false}}, -1, -1, 2), -1);
    EXPECT_EQ(chooseTargetSlot({}, 3, 3, 3), -1);
}

TEST(InstallTexts, SummaryNotesSingularAndPlural) {
    // No slots give an empty string rather than a sentence with a gap in it.
    EXPECT_EQ(officialSlotNote({}), "");
    EXPECT_EQ(officialSlotNote({"Norn A (0)"}),
              "This genome will be installed alongside an official breed at Norn A (0). To remove it later, delete "
              "its file from Genetics.");
    EXPECT_EQ(officialSlotNote({"Norn A (0)", "Norn B (1)"}),
              "This genome will be installed alongside official breeds at Norn A (0), Norn B (1). To remove it later, "
              "delete its file from Genetics.");
    EXPECT_EQ(alreadyInstalledNote({"Norn 1A (26)"}),
              "This package is already installed at Norn 1A (26). Installing again will update that copy. Choose "
              "another slot for a second copy.");
    EXPECT_EQ(alreadyInstalledNote({"Norn 1A (26)", "Norn 1B (27)"}),
              "This package is already installed at Norn 1A (26), Norn 1B (27). Installing again will update those "
              "copies. Choose other slots for additional copies.");
    // The wording follows the number of list entries, not of body parts: one slot with Head and
    // Legs still reads "empty slot".
    EXPECT_EQ(emptySlotNote({"Norn B (1) (Head, Legs)"}),
              "This breed references empty slot Norn B (1) (Head, Legs) for some body parts. Creatures will draw "
              "those parts using fallback artwork.");
    EXPECT_EQ(emptySlotNote({"Norn B (1)", "Geat C (2)"}),
              "This breed references empty slots Norn B (1), Geat C (2) for some body parts. Creatures will draw "
              "those parts using fallback artwork.");
    // The flag says whether backups are on and changes only the closing sentences, not the list of
    // slots.
    EXPECT_EQ(replaceFilesNote({"Norn 1A (26) (Spotty)"}, true),
              "Files with matching names in Norn 1A (26) (Spotty) will be replaced. Existing files will be backed up.");
    EXPECT_EQ(replaceFilesNote({"Norn 1A (26)", "Norn 1B (27)"}, false),
              "Files with matching names in Norn 1A (26), Norn 1B (27) will be replaced. Backups are off. Replaced "
              "files can't be restored.");
    // The parts come out in a fixed order of their own, whatever order they were given in.
    EXPECT_EQ(regionList({region::Legs, region::Head, region::Hair}), "Head, Legs, Hair");
}

TEST(InstallTexts, PackageWarningsShowFiveAndCountTheRest) {
    EXPECT_EQ(packageWarningsNote({}), "");
    // The heading appears only together with warnings. Five are listed and 7 - 5 = 2 are counted.
    EXPECT_EQ(packageWarningsNote({"1", "2", "3", "4", "5", "6", "7"}),
              "Package Warnings\n  - 1\n  - 2\n  - 3\n  - 4\n  - 5\n  ...and 2 more\n");
}

TEST(InstallTexts, SharedFileNote) {
    // kettle.wav is first here but second in the expected texts, because the names pass through
    // the same folder grouping, where Backgrounds sorts before Sounds.
    const Named two{{"kettle.wav", "Sounds"}, {"sky.blk", "Backgrounds"}};
    const Named one{{"kettle.wav", "Sounds"}};
    struct Case {
        const char* name;
        Named replaced, overrides;
        // agentOnly outranks backups: when the game itself writes the files, the text says they
        // are not backed up, even with backups true as in the last case.
        bool agentOnly, backups;
        std::string text;
    };
    const Case cases[] = {
        {"nothing", {}, {}, false, true, ""},
        {"one replaced, backed up",
         one,
         {},
         false,
         true,
         "This package will replace a shared file: kettle.wav in Sounds. The change affects all worlds. The existing "
         "file will be backed up and restored on uninstall."},
        {"two replaced, backups off",
         two,
         {},
         false,
         false,
         "This package will replace 2 shared files: sky.blk in Backgrounds; kettle.wav in Sounds. The changes affect "
         "all worlds. Backups are off. Replaced files can't be restored."},
        {"two replaced, agent only whatever the backups",
         two,
         {},
         true,
         false,
         "This package will replace 2 shared files: sky.blk in Backgrounds; kettle.wav in Sounds. The changes affect "
         "all worlds. The files are replaced when the egg is first injected and are not backed up."},
        {"one override",
         {},
         one,
         false,
         true,
         "Creatures will use the Docking Station copy of kettle.wav in Sounds in place of the Creatures 3 copy. "
         "Uninstalling the breed removes the override."},
        {"replaced and overrides, agent only", one, two, true, true,
         "This package will replace a shared file: kettle.wav in Sounds. The change affects all worlds. The file is "
         "replaced when the egg is first injected and is not backed up.\nCreatures will use the Docking Station "
         "copies in place of the Creatures 3 copies for 2 files (sky.blk in Backgrounds; kettle.wav in Sounds). "
         "Creatures writes the files when you first use the egg."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sharedFilesNote(c.replaced, c.overrides, c.agentOnly, c.backups), c.text) << c.name;
}

// A successful result for tests to extend. Each call returns a fresh copy, so a change in one test
// can't reach another.
InstallResult installed() {
    InstallResult r;
    r.success = true;
    r.filesInstalled = 4;
    r.assignedGenus = genus::Grendel;
    r.assignedSlot = 26;
    return r;
}

TEST(InstallTexts, InstallResultReport) {
    InstallResult r = installed();
    // The line for creature files is left out until creaturesInstalled is set, as it is just
    // below.
    EXPECT_EQ(installSummaryText(r), "Files installed: 4\nAssigned slot: 1A (26) (Grendel)");
    r.creaturesInstalled = 2;
    EXPECT_EQ(installSummaryText(r), "Files installed: 4\nCreature files: 2\nAssigned slot: 1A (26) (Grendel)");

    EXPECT_EQ(genomeRenamesText(r), "");
    r.renamedGenomes = {{"mybreed.gen", "mybreed.grendel26.gen"}};
    EXPECT_EQ(genomeRenamesText(r),
              "Another breed already uses this genome filename. This breed's genome was renamed as shown below.\n"
              "    mybreed.gen  ->  mybreed.grendel26.gen\n");

    EXPECT_EQ(skippedFilesSentence(1), "1 file for other slots was skipped.");
    EXPECT_EQ(skippedFilesSentence(3), "3 files for other slots were skipped.");
    EXPECT_EQ(skippedFilesList({"c00z.c16", "d00z.c16"}), "  c00z.c16\n  d00z.c16\n");
    // Unlike the grouped names above, the folders here keep the order of first appearance, Images
    // before Body Data. A blank line separates the groups and none follows the last.
    EXPECT_EQ(installedFilesList({{"a41a.c16", "Images"}, {"b41a.c16", "Images"}, {"b41a.att", "Body Data"}}),
              "[Images]\n  a41a.c16\n  b41a.c16\n\n[Body Data]\n  b41a.att\n");
}

TEST(InstallTexts, InstallFailureTexts) {
    InstallResult r;
    r.message = "Disk full";
    EXPECT_EQ(installFailedText(r), "Install failed: Disk full");
    EXPECT_EQ(agentOnlyFailedText(r), "Failed to install agent file: Disk full");
    // The three entries cover folder with reason, neither, and reason alone, so that missing parts
    // leave no empty parentheses or dangling colon.
    r.failures = {{"a.c16", "Images", "No space left"}, {"b.att", "", ""}, {"c.gen", "", "Locked"}};
    EXPECT_EQ(installFailedText(r),
              "Install failed: Disk full\n\n- a.c16 (Images): No space left\n- b.att\n- c.gen: Locked");
    // The agent-only form leaves out the folder of a.c16 and puts no blank line before the list.
    EXPECT_EQ(agentOnlyFailedText(r),
              "Failed to install agent file: Disk full\n- a.c16: No space left\n- b.att\n- "
              "c.gen: Locked");
}

TEST(InstallTexts, AgentOnlySuccess) {
    InstallResult r = installed();
    // The file count of 4 is not mentioned, since the breed files are only extracted later by the
    // game.
    EXPECT_EQ(agentOnlySucceededText(r),
              "Agent installed.\n\nAssigned slot: 1A (26) (Grendel)\n\nCreatures will extract the breed files when "
              "you first use the egg.");
    r.renamedGenomes = {{"a.gen", "b.gen"}};
    r.warnings = {"First note.", "Second note."};
    // Renames come before warnings, each block set off by a blank line, and the rename sentence
    // speaks of the future because no genome has been written yet.
    EXPECT_EQ(agentOnlySucceededText(r),
              "Agent installed.\n\nAssigned slot: 1A (26) (Grendel)\n\nCreatures will extract the breed files when "
              "you first use the egg.\n\nAnother breed already uses this genome filename. Creatures will extract "
              "this breed's genome under the name shown below.\n    a.gen  ->  b.gen\n\nFirst note.\n\nSecond note.");
}

TEST(InstallTexts, MyAgentsConflicts) {
    MyAgentsConflict c;
    c.exists = true;
    c.fileName = "spotty.agents";
    c.ownerGenus = genus::Norn;
    c.ownerSlot = 26;
    // Without an owner name the sentence falls back to "the breed"; the slot identifies it in both
    // forms.
    EXPECT_EQ(replaceAgentQuestion(c, true),
              "Replace 'spotty.agents' in My Agents? It's the agent for the breed at Norn 1A (26). The existing file "
              "will be backed up.");
    c.ownerName = "Spotty";
    EXPECT_EQ(replaceAgentQuestion(c, false),
              "Replace 'spotty.agents' in My Agents? It's the agent for Spotty at Norn 1A (26). Backups are off. The "
              "existing file can't be restored.");
    // Each mapping holds source genus and slot, then target genus and slot. Only the targets reach
    // the text: genus 0, slot 40 reads "Norn 28 (40)", 40 being 28 in hexadecimal, and the sources
    // 23 and 24 don't appear.
    const std::vector<GenusSlotMapping> mappings{{0, 23, 0, 40, std::nullopt}, {0, 24, 1, 3, std::nullopt}};
    EXPECT_EQ(eggAgentConflictText(c, mappings),
              "'spotty.agents' is the egg agent for Spotty at Norn 1A (26). Installing at Norn 28 (40), Grendel D (3) "
              "would overwrite it.\n\nIf you're updating that breed, choose Norn 1A (26) as the destination.");
    c.ownerName.clear();
    EXPECT_EQ(eggAgentConflictText(c, {mappings[0]}),
              "'spotty.agents' is the egg agent for another breed at Norn 1A (26). Installing at Norn 28 (40) would "
              "overwrite it.\n\nIf you're updating that breed, choose Norn 1A (26) as the destination.");
    // The owner's genus and slot are still set in c, but this text uses the file name alone.
    EXPECT_EQ(unrelatedAgentConflictText(c),
              "'spotty.agents' already exists in My Agents. It isn't associated with an installed breed.");
}

}  // namespace
}  // namespace qv
