// The crash report: start-up fixes the report's file name and folders in plain buffers, then arms a
// handler for fatal signals that writes product, version, signal, fault address and call stack to a
// new file (never replacing one), names it on standard error and dies with the same signal.
#pragma once

#include <signal.h>

#include <cstddef>
#include <ctime>
#include <string>

#include "base/fs.h"

namespace qv {

inline constexpr std::size_t crashPathBufferSize = 4160;
inline constexpr char crashSupportAddress[] = "support@quorvane.example.org";

// Read by the signal handler; written only before it is armed.
extern char crashReportPath[crashPathBufferSize];
extern char crashReportFallbackPath[crashPathBufferSize];  // empty when there is no fallback
extern char appProductName[64];
extern char appVersion[32];

// Product + "_crash_" + time as %Y%m%d_%H%M%S + "_" + pid + ".txt".
std::string crashReportFileName(const char* productName, const std::tm& localTime, long pid);
// Creates the wanted folder with its parents; the temporary folder when that fails, when the
// name is empty, or when it is not a real folder (a link is not followed).
fs::Path chooseCrashFolder(const fs::Path& wanted, const fs::Path& tempFolder);
// Fills the two path buffers, falling back when a path does not fit.
void setCrashReportPaths(const fs::Path& folder, const fs::Path& tempFolder, const std::string& fileName);
// Sets product and version, picks the folder under XDG_STATE_HOME and fills the path buffers.
// Errors only move the report to the temporary folder.
void prepareCrashReport(const char* productName, const char* version);
// Arms crashSignalHandler for SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL.
void installCrashSignalHandlers();

void crashSignalHandler(int signal, siginfo_t* info, void* context);
// Writes a NUL-terminated text; stops early when a write returns 0 or less. Async-signal-safe.
void writeAll(int fd, const char* text);

}  // namespace qv
