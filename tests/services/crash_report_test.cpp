/*
 * Checks how a crash report gets its path and how the signal handler writes it. Paths are prepared
 * beforehand in global buffers; the handler takes the fallback when the primary file already
 * exists and only prints a notice when both are taken. Crashes happen in forked children, which
 * inherit the paths set by the fixture, while the parent examines the wait status, the captured
 * error output and the report file.
 */
#include "services/crash_report.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "child_process.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::readBytes;
using test::runInChild;
using test::TempDir;
using test::writeBytes;
namespace sfs = std::filesystem;

const std::string Instructions =
    "\n=== Instructions ===\nEmail this crash report to support@quorvane.example.org.\n\n"
    "Include the steps that led to the crash, how often it happens, and any agent files you can share.\n";

// Names the file that was written, so comparing it also shows whether the primary or the fallback
// was used.
std::string savedNotice(const sfs::path& report) {
    return "\nQuorvane crashed and saved a report at " + report.string() +
           "\nEmail the report to support@quorvane.example.org.\n\n";
}

// The signal number is only meaningful once WIFSIGNALED holds, so the order of the two tests
// counts.
bool diedOf(const test::ChildResult& r, int signal) { return WIFSIGNALED(r.status) && WTERMSIG(r.status) == signal; }

// Prepares the report with XDG_STATE_HOME inside the test folder, then points both paths at it.
class CrashReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_STATE_HOME");
        // Copied before setenv, which may invalidate the pointer from getenv.
        if (old) savedStateHome = old;
        hadStateHome = old != nullptr;
        ::setenv("XDG_STATE_HOME", (dir / "xdg").c_str(), 1);
        prepareCrashReport("Quorvane", "1.0.1");
        // Kept aside because setCrashReportPaths overwrites both buffers with paths under the test
        // folder.
        prepared = crashReportPath;
        preparedFallback = crashReportFallbackPath;
        setCrashReportPaths(dir / "state", dir / "tmp", "report.txt");
        sfs::create_directories(dir / "state");
        sfs::create_directories(dir / "tmp");
    }
    void TearDown() override {
        // hadStateHome tells a variable that was unset from one that was empty; an empty saved
        // string alone could not.
        hadStateHome ? ::setenv("XDG_STATE_HOME", savedStateHome.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
    }
    TempDir dir;
    std::string savedStateHome;
    bool hadStateHome = false;
    sfs::path prepared, preparedFallback;
};

TEST_F(CrashReportTest, FileNameCarriesStartTimeAndProcessId) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 2 stand for March 2025. The expected
    // name pads with zeros, hour 9 becoming 09.
    t.tm_year = 125;
    t.tm_mon = 2;
    t.tm_mday = 14;
    t.tm_hour = 9;
    t.tm_min = 30;
    t.tm_sec = 12;
    EXPECT_EQ(crashReportFileName("Quorvane", t, 4711), "Quorvane_crash_20250314_093012_4711.txt");
}

TEST_F(CrashReportTest, FolderFallsBackToTemporaryFolderUnlessARealFolder) {
    const sfs::path temp = dir / "tmp";
    writeBytes(dir / "file", "x");
    sfs::create_directories(dir / "elsewhere");
    sfs::create_directory_symlink(dir / "elsewhere", dir / "link");
    // A missing folder is created with its parents. A file, a path below a file, a link to a
    // folder and an empty path lead to the temporary folder, so the link is rejected even though
    // its target is a real folder.
    struct Case {
        sfs::path wanted;
        sfs::path expected;
    } cases[] = {
        {dir / "a" / "b" / "Quorvane", dir / "a" / "b" / "Quorvane"},
        {dir / "state", dir / "state"},
        {dir / "file", temp},
        {dir / "file" / "Quorvane", temp},
        {dir / "link", temp},
        {sfs::path(), temp},
    };
    for (const Case& c : cases) EXPECT_EQ(chooseCrashFolder(c.wanted, temp), c.expected) << c.wanted;
    EXPECT_TRUE(sfs::is_directory(dir / "a" / "b" / "Quorvane"));
}

TEST_F(CrashReportTest, PathsThatDoNotFitFallBack) {
    // One character longer than the buffer, so no file name could fit behind it.
    const std::string longFolder = "/" + std::string(crashPathBufferSize, 'x');
    // The fallback is empty when it would repeat the primary or does not fit. If the folder is too
    // long, the temporary one becomes primary; if both are, the bare file name is left, relative
    // to the working folder.
    struct Case {
        sfs::path folder, temp;
        std::string primary, fallback;
    } cases[] = {
        {"/state/Quorvane", "/tmp", "/state/Quorvane/r.txt", "/tmp/r.txt"},
        {"/tmp", "/tmp", "/tmp/r.txt", ""},
        {longFolder, "/tmp", "/tmp/r.txt", ""},
        {longFolder, longFolder, "r.txt", ""},
        {"/state", longFolder, "/state/r.txt", ""},
    };
    for (const Case& c : cases) {
        setCrashReportPaths(c.folder, c.temp, "r.txt");
        EXPECT_EQ(std::string(crashReportPath), c.primary);
        EXPECT_EQ(std::string(crashReportFallbackPath), c.fallback);
    }
}

TEST_F(CrashReportTest, PreparedPathLiesInStateFolder) {
    const sfs::path& report = prepared;
    EXPECT_EQ(report.parent_path(), dir / "xdg" / "Quorvane");
    EXPECT_TRUE(sfs::is_directory(report.parent_path()));
    const std::string name = report.filename().string();
    EXPECT_EQ(name.rfind("Quorvane_crash_", 0), 0u) << name;
    EXPECT_TRUE(name.ends_with("_" + std::to_string(::getpid()) + ".txt")) << name;
    EXPECT_EQ(preparedFallback.filename(), report.filename());
}

TEST_F(CrashReportTest, HandlerWritesReportAndDiesWithTheSignal) {
    struct Case {
        int signal;
        bool withInfo;
        std::string head;
    } cases[] = {
        {SIGABRT, true, "Signal: 6 (SIGABRT: Abort)\nFault Address: 0x0\n"},
        {SIGUSR1, false, "Signal: 10 (Unknown)\n"},
    };
    for (const Case& c : cases) {
        // Otherwise the file of the previous case would still be there and the second report would
        // go to the fallback.
        sfs::remove(dir / "state" / "report.txt");
        const test::ChildResult r = runInChild([&] {
            siginfo_t info{};
            info.si_addr = nullptr;
            // Called directly, without a raised signal. A null info leaves out the fault address
            // line, as the second case expects.
            crashSignalHandler(c.signal, c.withInfo ? &info : nullptr, nullptr);
        });
        EXPECT_TRUE(diedOf(r, c.signal)) << r.status;
        EXPECT_EQ(r.errorOutput, savedNotice(dir / "state" / "report.txt"));
        const std::string report = readBytes(dir / "state" / "report.txt");
        const std::string start =
            "=== Quorvane Crash Report ===\nVersion: 1.0.1\n\n" + c.head + "\n=== Call Stack ===\n";
        EXPECT_EQ(report.substr(0, start.size()), start);
        // The fixed parts plus one character are not enough: something must stand under the call
        // stack heading.
        EXPECT_GT(report.size(), start.size() + Instructions.size() + 1) << "no stack frames";
        EXPECT_TRUE(report.ends_with(Instructions)) << report;
        EXPECT_EQ(sfs::status(dir / "state" / "report.txt").permissions() & sfs::perms::all,
                  sfs::perms::owner_read | sfs::perms::owner_write);
    }
}

TEST_F(CrashReportTest, ArmedHandlerCatchesARealFault) {
    const test::ChildResult r = runInChild([] {
        installCrashSignalHandlers();
        // Through a volatile pointer, so the compiler neither warns about nor removes the fault.
        int* volatile bad = reinterpret_cast<int*>(std::uintptr_t{8});
        *bad = 1;
    });
    EXPECT_TRUE(diedOf(r, SIGSEGV)) << r.status;
    EXPECT_EQ(r.errorOutput, savedNotice(dir / "state" / "report.txt"));
    const std::string report = readBytes(dir / "state" / "report.txt");
    EXPECT_NE(report.find("\n\nSignal: 11 (SIGSEGV: Segmentation fault)\nFault Address: 0x8\n"), std::string::npos)
        << report;
}

// A stack overflow leaves no stack for the handler; it runs on its own stack and still reports.
int recurseForever(volatile int* depth) {
    // At least 1 KiB per call, so 8 MiB of stack is used up within 8192 calls; volatile keeps the
    // array from being optimised away.
    volatile char frame[1024];
    frame[0] = static_cast<char>(*depth);
    *depth = *depth + 1;
    if (*depth < 0) return frame[0];  // never: the depth only grows until the stack runs out
    // Adding frame[0] after the call keeps it from being a tail call, which could reuse the frame
    // and never overflow.
    return recurseForever(depth) + frame[0];
}

TEST_F(CrashReportTest, StackOverflowIsReported) {
    // The limit is set in the child, so the test process keeps its own.
    const test::ChildResult r = runInChild([] {
        // A small limit, so the overflow comes quickly; the alternate stack lies outside it.
        struct rlimit limit {8u << 20, 8u << 20};
        ::setrlimit(RLIMIT_STACK, &limit);
        installCrashSignalHandlers();
        volatile int depth = 0;
        recurseForever(&depth);
    });
    EXPECT_TRUE(diedOf(r, SIGSEGV)) << r.status << r.errorOutput;
    EXPECT_EQ(r.errorOutput, savedNotice(dir / "state" / "report.txt"));
    const std::string report = readBytes(dir / "state" / "report.txt");
    EXPECT_NE(report.find("Signal: 11 (SIGSEGV: Segmentation fault)"), std::string::npos) << report;
}

TEST_F(CrashReportTest, ExistingFilesAreNeverOverwritten) {
    // The primary is taken: the report goes to the fallback.
    writeBytes(dir / "state" / "report.txt", "earlier");
    test::ChildResult r = runInChild([] {
        installCrashSignalHandlers();
        ::raise(SIGFPE);
    });
    EXPECT_TRUE(diedOf(r, SIGFPE)) << r.status;
    EXPECT_EQ(r.errorOutput, savedNotice(dir / "tmp" / "report.txt"));
    EXPECT_EQ(readBytes(dir / "state" / "report.txt"), "earlier");
    EXPECT_NE(readBytes(dir / "tmp" / "report.txt").find("Signal: 8 (SIGFPE"), std::string::npos);

    // Both taken, the fallback by a planted link: only the notice, still the same death.
    sfs::remove(dir / "tmp" / "report.txt");
    writeBytes(dir / "target", "untouched");
    // The fallback name now exists as a link, and the handler must not write through it: the
    // target has to keep its content.
    sfs::create_symlink(dir / "target", dir / "tmp" / "report.txt");
    r = runInChild([] {
        installCrashSignalHandlers();
        ::raise(SIGBUS);
    });
    EXPECT_TRUE(diedOf(r, SIGBUS)) << r.status;
    EXPECT_EQ(r.errorOutput, "\n*** CRASH *** (crash report could not be written)\n");
    EXPECT_EQ(readBytes(dir / "state" / "report.txt"), "earlier");
    EXPECT_EQ(readBytes(dir / "target"), "untouched");
}

}  // namespace
}  // namespace qv
