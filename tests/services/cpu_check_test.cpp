/*
 * Exercises the start-up processor check from its parts to the whole. Environment lookup, PATH
 * search and dialog choice are called in-process, with recording functions in place of exec and
 * the launcher; these keep their calls in globals, so each case clears them first. The complete
 * check can end the process, so it runs in a forked child, with shell scripts standing in for the
 * dialog programs and the exit status and error output as evidence.
 */
#include "services/cpu_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::readBytes;
using test::runInChild;
using test::TempDir;
using test::writeBytes;
using Args = std::vector<std::string>;
namespace sfs = std::filesystem;

const std::string Page = "https://quorvane.example.org/download/compatibility";
const std::string NeedsAvx2 =
    "This version of Quorvane needs a processor with AVX2 (most PCs from 2013 onward).\n"
    "Please download the compatibility version from " +
    Page + ".\n";
const std::string DialogMessage = NeedsAvx2 + "\nOpen the download page?";

// A NULL-terminated char* vector over owned strings.
class Env {
public:
    // The pointers lead into the strings of entries_, so they are taken only once that vector is
    // filled, and it must not change afterwards. A copied Env would still point at the strings of
    // its source.
    explicit Env(std::vector<std::string> entries) : entries_(std::move(entries)) {
        for (std::string& e : entries_) pointers_.push_back(e.data());
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

Args toArgs(char* const* argv) {
    Args out;
    for (; *argv; ++argv) out.emplace_back(*argv);
    return out;
}

TEST(CpuCheckTest, EnvironmentValueMatchesWholeNameAndTakesFirst) {
    // PATHX and the bare PATH without an equals sign must both be passed over. DISPLAY= is present
    // but empty, which gives an empty string and not null.
    Env env({"PATHX=/wrong", "PATH", "PATH=/first", "PATH=/second", "DISPLAY="});
    EXPECT_STREQ(environmentValue(env.get(), "PATH"), "/first");
    EXPECT_STREQ(environmentValue(env.get(), "DISPLAY"), "");
    EXPECT_EQ(environmentValue(env.get(), "PAT"), nullptr);
    EXPECT_EQ(environmentValue(env.get(), "WAYLAND_DISPLAY"), nullptr);
    EXPECT_EQ(environmentValue(nullptr, "PATH"), nullptr);
}

std::vector<std::string> g_candidates;
// Returns -1 as a failed exec does, so the search goes on and each candidate is recorded.
int recordExec(const char* path, char* const*, char* const*) {
    g_candidates.emplace_back(path);
    return -1;
}

TEST(CpuCheckTest, SpawnInPathTriesEachNonEmptyPathElement) {
    const std::string longFolder = "/" + std::string(5000, 'd');
    // One slash, 4087 letters and /zenity make 1 + 4087 + 7 = 4095 characters; the same folder
    // with one more letter gives 4096 and is skipped.
    const std::string edge = "/" + std::string(4095 - 8, 'e');  // edge + "/zenity" is 4095 characters
    // Empty PATH elements are skipped and not read as the current folder; a missing or empty PATH
    // gives the three default folders. Elements are joined with a slash as they stand, so /b/
    // yields /b//zenity.
    struct Case {
        std::vector<std::string> env;
        std::vector<std::string> expected;
    } cases[] = {
        {{"PATH=::/usr/bin"}, {"/usr/bin/zenity"}},
        {{"HOME=/root"}, {"/usr/local/bin/zenity", "/usr/bin/zenity", "/bin/zenity"}},
        {{"PATH="}, {"/usr/local/bin/zenity", "/usr/bin/zenity", "/bin/zenity"}},
        {{"PATH=/a:/b/", "PATH=/c"}, {"/a/zenity", "/b//zenity"}},
        // An element too long for a whole candidate is skipped, never run cut off.
        {{"PATH=" + longFolder + ":/x"}, {"/x/zenity"}},
        {{"PATH=" + edge + ":" + edge + "d"}, {edge + "/zenity"}},
    };
    for (Case& c : cases) {
        Env env(c.env);
        Env argv({"zenity", "--question"});
        g_candidates.clear();
        spawnInPath(argv.get(), env.get(), recordExec);
        EXPECT_EQ(g_candidates, c.expected) << c.env[0].substr(0, 40);
    }
    Env argv({"zenity"});
    g_candidates.clear();
    spawnInPath(argv.get(), nullptr, recordExec);
    EXPECT_EQ(g_candidates.size(), 3u);
}

// The launcher answers with one scripted status per dialog tried.
std::vector<int> g_statuses;
std::vector<Args> g_tried;
std::vector<Args> g_started;
int scriptedRun(char* const* argv, char* const*) {
    g_tried.push_back(toArgs(argv));
    // Past the end of the script the answer is 127, the status a shell gives for a command not
    // found, which moves the caller on to the next dialog.
    const int status = g_statuses.empty() ? 127 : g_statuses.front();
    if (!g_statuses.empty()) g_statuses.erase(g_statuses.begin());
    return status;
}
void recordStart(char* const* argv, char* const*) { g_started.push_back(toArgs(argv)); }

TEST(CpuCheckTest, DialogsAreTriedInOrderUntilOneAnswers) {
    const Args zenity = {"zenity",
                         "--question",
                         "--width=460",
                         "--title=Quorvane",
                         "--text=" + DialogMessage,
                         "--ok-label=Open Download Page",
                         "--cancel-label=Quit"};
    const Args kdialog = {"kdialog",    "--title", "Quorvane", "--yes-label", "Open Download Page",
                          "--no-label", "Quit",    "--yesno",  DialogMessage};
    // The numbers after the colons are exit statuses, so xmessage answers 0 and 1 like the other
    // two.
    const Args xmessage = {"xmessage",   "-center", "-title", "Quorvane", "-buttons", "Open Download Page:0,Quit:1",
                           DialogMessage};
    const Args xdgOpen = {"xdg-open", Page};
    // Status 0 opens the page and 1 quits; the other values here mean that the dialog gave no
    // answer. For -1, 5, 1 zenity and kdialog are passed over and xmessage ends it without opening
    // anything.
    struct Case {
        std::vector<int> statuses;
        std::vector<Args> tried;
        bool opensPage;
    } cases[] = {
        {{0}, {zenity}, true},
        {{1}, {zenity}, false},
        {{127, 0}, {zenity, kdialog}, true},
        {{-1, 5, 1}, {zenity, kdialog, xmessage}, false},
        {{127, 127, 0}, {zenity, kdialog, xmessage}, true},
        {{127, 127, 127}, {zenity, kdialog, xmessage}, false},
    };
    Env env({"DISPLAY=:0"});
    for (Case& c : cases) {
        g_statuses = c.statuses;
        g_tried.clear();
        g_started.clear();
        offerCompatibilityDownload(env.get(), DialogLauncher{scriptedRun, recordStart});
        EXPECT_EQ(g_tried, c.tried) << c.statuses.size();
        EXPECT_EQ(g_started, c.opensPage ? std::vector<Args>{xdgOpen} : std::vector<Args>{});
    }
}

// A stand-in dialog program that records its arguments (NUL-separated) beside itself.
void writeFakeProgram(const sfs::path& path, int exitStatus) {
    // printf repeats its format for each argument, so a and b are stored as a, NUL, b, NUL. This
    // separation keeps the line breaks within the dialog text intact.
    writeBytes(path, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.args\"\nexit " + std::to_string(exitStatus) + "\n");
    sfs::permissions(path, sfs::perms::owner_all);
}

Args recordedArgs(const sfs::path& program) {
    const std::string bytes = readBytes(program.string() + ".args");
    Args out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') {
            out.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

TEST(CpuCheckTest, ForcedFailureWithoutDisplayPrintsNoticeAndExitsOne) {
    TempDir dir;
    writeFakeProgram(dir / "zenity", 1);
    Env env({"CREATURES_CPUCHECK_FORCE_FAIL=1", "DISPLAY=", "PATH=" + dir.path().string()});
    const test::ChildResult r = runInChild([&] { cpuFeatureCheck(0, nullptr, env.get()); });
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 1);
    EXPECT_EQ(r.errorOutput, "Quorvane: " + NeedsAvx2);
    // An empty DISPLAY counts as none, so the zenity on PATH must not have been started.
    EXPECT_FALSE(sfs::exists(dir / "zenity.args"));
}

TEST(CpuCheckTest, ForcedFailureOnDesktopRunsDialogsFoundOnPath) {
    TempDir dir;
    // No zenity: its child ends with 127 and kdialog is asked; "Quit" ends the check.
    writeFakeProgram(dir / "bin" / "kdialog", 1);
    writeFakeProgram(dir / "bin" / "xmessage", 0);
    // A Wayland display alone is enough. The search passes a folder that does not exist and an
    // empty element before it reaches bin.
    Env env({"WAYLAND_DISPLAY=wayland-0", "CREATURES_CPUCHECK_FORCE_FAIL=1",
             "PATH=" + (dir / "none").string() + "::" + (dir / "bin").string()});
    const test::ChildResult r = runInChild([&] { cpuFeatureCheck(0, nullptr, env.get()); });
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 1);
    EXPECT_EQ(r.errorOutput, "Quorvane: " + NeedsAvx2);
    EXPECT_EQ(recordedArgs(dir / "bin" / "kdialog"), (Args{"--title", "Quorvane", "--yes-label", "Open Download Page",
                                                           "--no-label", "Quit", "--yesno", DialogMessage}));
    // This program would have answered 0, but the 1 from kdialog had already ended the search.
    EXPECT_FALSE(sfs::exists(dir / "bin" / "xmessage.args"));
}

TEST(CpuCheckTest, OnlyTheValueOneForcesFailure) {
    if (!processorIsSuitable()) GTEST_SKIP() << "this processor fails the check by itself";
    for (const char* value : {"0", "true", "11", ""}) {
        Env env({std::string("CREATURES_CPUCHECK_FORCE_FAIL=") + value, "DISPLAY="});
        const test::ChildResult r = runInChild([&] { cpuFeatureCheck(0, nullptr, env.get()); });
        // The check returns here, so runInChild ends the child with 0.
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << value;
        EXPECT_EQ(r.errorOutput, "") << value;
    }
}

}  // namespace
}  // namespace qv
