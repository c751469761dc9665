#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/batch_reslot_texts.h"
#include "dialogs/delete_texts.h"
#include "dialogs/install_texts.h"
#include "dialogs/reslot_report.h"

namespace qv {
namespace {

std::vector<FileFailure> failuresOf(std::size_t n) {
    std::vector<FileFailure> failures;
    for (std::size_t i = 0; i < n; ++i)
        failures.push_back({"a" + std::to_string(i) + "c8.c16", "DS/Images", "/games/ds/Images is not writable"});
    return failures;
}

// The lines of the text that list files ("- ...").
std::size_t listedLines(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("\n- "); at != std::string::npos; at = text.find("\n- ", at + 1)) ++n;
    return n;
}

// A folder the user cannot write to fails every file in it: every report lists the first ten and
// counts the rest, as the reslot report always did.
TEST(FailureLists, EveryReportCapsItsFileList) {
    DeleteResult deleted;
    deleted.message = "25 files could not be removed.";
    deleted.failures = failuresOf(25);
    InstallResult installed;
    installed.message = "Permission denied";
    installed.failures = failuresOf(25);
    ReslotResult reslotted;
    reslotted.message = "25 files could not be moved.";
    reslotted.failures = failuresOf(25);
    BatchRunTally tally;
    tally.add("1A", reslotted);
    DeleteResult restored;
    restored.success = true;
    for (int i = 0; i < 25; ++i) restored.restoredFiles.push_back("/games/ds/Images/x" + std::to_string(i) + ".c16");

    const std::vector<std::string> texts = {deleteReport(deleted).message, installFailedText(installed),
                                            agentOnlyFailedText(installed), reslotFailureText(reslotted),
                                            batchIncompleteText(tally, 1), deleteReport(restored).message};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(listedLines(text), &text == &texts.back() ? 13u : 10u);  // 3 count lines above the files
        EXPECT_TRUE(text.find("a9c8.c16") != std::string::npos || text.find("x9.c16") != std::string::npos);
        EXPECT_EQ(text.find("a10c8.c16"), std::string::npos);
        EXPECT_EQ(text.find("x10.c16"), std::string::npos);
    }
    EXPECT_NE(texts[0].find("\n... and 15 more"), std::string::npos);
    EXPECT_NE(texts[4].find("\n... and 16 more\n"), std::string::npos);  // the run's own line is one more
    EXPECT_NE(texts[5].find("\n... and 15 more"), std::string::npos);
}

// A file that failed in two steps of a delete is listed once; what a repeat adds is kept.
TEST(FailureLists, TheDeleteReportListsEachFileOnce) {
    DeleteResult failed;
    failed.message = "2 files could not be removed.";
    failed.failures = {{"x.gen", "Genetics", "read-only"},
                       {"x.gno", "Genetics", "read-only"},
                       {"x.gen", "Genetics", "read-only"},
                       {"x.gen", "C3_Genetics", "read-only"},
                       {"x.gno", "Genetics", "Rename 'x.gno.qvn-removing' manually."}};
    EXPECT_EQ(deleteReport(failed).message,
              "Failed to delete breed: 2 files could not be removed.\n\n- x.gen (DS/Genetics): read-only\n- x.gno "
              "(DS/Genetics): read-only; Rename 'x.gno.qvn-removing' manually.\n- x.gen (C3/Genetics): read-only");
}

}  // namespace
}  // namespace qv
