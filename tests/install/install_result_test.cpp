/*
 * Checks the texts that report on an install, and small helpers that list folders and look up
 * renames. The message functions build a string from their arguments and return an empty one when
 * there is nothing to say. Apart from one search for an owner's name, texts are compared in full,
 * so a change of wording has to be made here too.
 */
#include "install/install_result.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Names go on lines of their own after the text already in the string. Five fit; of seven, five
// are shown and the last line counts the other 2.
TEST(InstallMessages, NameListsShowFiveNamesThenACount) {
    const std::vector<std::string> five = {"a", "b", "c", "d", "e"};
    const std::vector<std::string> seven = {"a", "b", "c", "d", "e", "f", "g"};
    std::string text = "x";
    appendNameList(text, five);
    EXPECT_EQ(text, "x\n    a\n    b\n    c\n    d\n    e");
    EXPECT_EQ(reservedSlotFilesWarning(seven),
              "7 files use reserved slot FF and were skipped:\n    a\n    b\n    c\n    d\n    e\n    ...and 2 more");
    EXPECT_EQ(reservedSlotFilesWarning({"a0ff.c16"}), "1 file uses reserved slot FF and was skipped:\n    a0ff.c16");
    EXPECT_EQ(skippedPackageFilesWarning({"x.txt"}),
              "1 package file was skipped. Check the package instructions for manual setup.\n    x.txt");
    EXPECT_EQ(skippedPackageFilesWarning({"x", "y"}),
              "2 package files were skipped. Check the package instructions for manual setup.\n    x\n    y");
    // Just the first name is reported, however many are given.
    EXPECT_EQ(nameTooLongMessage({"first.c16", "second.c16", "third.c16"}),
              "'first.c16' would have a filename that's too long for the agent after changing slots");
    for (const std::string& empty :
         {reservedSlotFilesWarning({}), skippedPackageFilesWarning({}), nameTooLongMessage({})})
        EXPECT_EQ(empty, "");
}

// Case is ignored, so Ab.GEN is a genome, but a bare "gen" has no dot and is treated like
// x.creature.
TEST(InstallMessages, UnreadableFilesAreCalledGenomesOnlyByTheirExtension) {
    EXPECT_EQ(unreadableFileWarning("Ab.GEN", "p.agents"),
              "Ab.GEN in p.agents is not a readable genome and was skipped. The egg may not hatch correctly.");
    EXPECT_EQ(unreadableFileWarning("x.creature", "p.agents"),
              "x.creature in p.agents is not a readable exported creature and was skipped.");
    EXPECT_EQ(unreadableFileWarning("gen", "p"), "gen in p is not a readable exported creature and was skipped.");
}

TEST(InstallMessages, MyAgentsConflictsSpeakOnlyForFilesOfOtherBreeds) {
    // The message gives the slot in both forms, 26 being 1A in hexadecimal. A blank owner name
    // reads "another breed".
    MyAgentsConflict egg{true, "egg.agents", genus::Grendel, 26, "", false, true};
    EXPECT_EQ(myAgentsConflictError(egg),
              "'egg.agents' is the egg agent for another breed at Grendel 1A (26). Installing would overwrite it. "
              "If you're updating that breed, choose Grendel 1A (26) as the destination.");
    egg.ownerName = "Toxic";
    EXPECT_NE(myAgentsConflictError(egg).find("for \"Toxic\" at"), std::string::npos);
    // This conflict is already reported as an error, so the warning stays silent.
    EXPECT_EQ(myAgentsReplacedWarning(egg, true), "");

    MyAgentsConflict loose{true, "tool.agents", 0, 0, "", false, false};
    EXPECT_EQ(myAgentsConflictError(loose), "");
    EXPECT_EQ(myAgentsReplacedWarning(loose, true),
              "An existing My Agents file named 'tool.agents' was replaced. A backup was kept.");
    EXPECT_EQ(myAgentsReplacedWarning(loose, false), "An existing My Agents file named 'tool.agents' was replaced.");

    for (MyAgentsConflict own : {egg, loose}) {
        // Once the target owns the file, neither text appears, whichever kind of file it is.
        own.ownedByTarget = true;
        EXPECT_EQ(myAgentsConflictError(own), "");
        EXPECT_EQ(myAgentsReplacedWarning(own, true), "");
    }
    EXPECT_EQ(myAgentsReplacedWarning({}, true), "");
}

TEST(InstallFolders, ListTheSetFoldersOfBothGames) {
    GameDirectories ds, c3;
    ds.genetics = "/ds/g";
    c3.genetics = "/c3/g";
    c3.resourceFiles = "/c3/a";
    EXPECT_EQ(geneticsFolders(ds, &c3), (std::vector<fs::Path>{"/ds/g", "/c3/g"}));
    EXPECT_EQ(geneticsFolders(ds, nullptr), (std::vector<fs::Path>{"/ds/g"}));
    // ds.resourceFiles is not set, so it is left out instead of being listed as an empty path.
    EXPECT_EQ(myAgentsFolders(ds, &c3), (std::vector<fs::Path>{"/c3/a"}));
    FileRenameTable plan;
    // The key is in lower case and the lookup asks for A.Gen, so the match must not depend on
    // case.
    plan.renames["a.gen"] = "n7.a.gen";
    EXPECT_TRUE(genomePlanRenames(plan, "A.Gen"));
    EXPECT_FALSE(genomePlanRenames(plan, "b.gen"));
}

}  // namespace
}  // namespace qv
