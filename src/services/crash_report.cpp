/*
 * Prepares everything a crash report needs while the program is healthy, so that the signal
 * handler only has to open a file and write text. prepareCrashReport fills the global buffers and
 * must run before installCrashSignalHandlers arms the handler, which reads them without locks. On
 * a fatal signal the handler tries the primary path, then the fallback, writes the report piece by
 * piece with writeAll and hands over to dieWith. Code reached from the handler works on static
 * buffers and its own stack and builds no std::string.
 */
#include "services/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "services/settings.h"

namespace qv {

// Static storage starts zeroed, so until prepareCrashReport runs these are empty strings; a crash
// then finds no file it can create and leaves only the short message on standard error.
char crashReportPath[crashPathBufferSize];
char crashReportFallbackPath[crashPathBufferSize];
char appProductName[64];
char appVersion[32];

namespace {

constexpr int CrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int MaxFrames = 128;

// Cuts text that is too long and always terminates it; null gives an empty string. With size 4,
// "abcde" becomes "abc". The size must be at least 1, since the terminator is written in every
// case.
void copyText(char* to, std::size_t size, const char* from) {
    std::size_t n = 0;
    for (; from && from[n] && n + 1 < size; ++n) to[n] = from[n];
    to[n] = '\0';
}

// Writes value in the given base into buffer, backwards from its end; returns the first digit.
const char* formatNumber(char (&buffer)[32], std::uintptr_t value, unsigned base) {
    static const char Digits[] = "0123456789abcdef";
    char* p = buffer + sizeof buffer - 1;
    *p = '\0';
    // The body runs once even for 0, which gives "0". For 255 in base 16 it stores 'f' twice, from
    // the right, and returns a pointer to "ff". That pointer lies inside buffer, so the text must
    // be used before the buffer is filled again.
    do {
        *--p = Digits[value % base];
        value /= base;
    } while (value != 0);
    return p;
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV: Segmentation fault";
        case SIGABRT:
            return "SIGABRT: Abort";
        case SIGBUS:
            return "SIGBUS: Bus error";
        case SIGFPE:
            return "SIGFPE: Floating point exception";
        case SIGILL:
            return "SIGILL: Illegal instruction";
        default:
            return "Unknown";
    }
}

// O_EXCL never opens an existing file or a planted link; O_NOFOLLOW says so once more.
int createReport(const char* path) { return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); }

// Raised while blocked, the signal stays pending until the unblocking delivers it with its default
// action, so the parent process sees a death by that signal. The _exit is a last resort: signal 11
// would give status 139.
[[noreturn]] void dieWith(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    // The signal stays blocked while its handler runs; let the re-raised one through now.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::_exit(128 + signal);
}

}  // namespace

void writeAll(int fd, const char* text) {
    if (!text) return;
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        // A write may take only part of the text; the next round goes on from the first byte not
        // yet written.
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::string crashReportFileName(const char* productName, const std::tm& localTime, long pid) {
    char stamp[32];
    // The stamp takes 15 characters and the terminator. The process id in the name keeps apart two
    // processes started in the same second, which matters because createReport refuses an existing
    // name.
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &localTime);
    return std::string(productName) + "_crash_" + stamp + "_" + std::to_string(pid) + ".txt";
}

fs::Path chooseCrashFolder(const fs::Path& wanted, const fs::Path& tempFolder) {
    if (wanted.empty()) return tempFolder;
    std::error_code ec;
    fs::createDirectories(wanted, ec);
    if (ec) return tempFolder;
    const fs::Status s = fs::symlinkStatus(wanted, ec);
    return !ec && s.isDirectory() ? wanted : tempFolder;
}

void setCrashReportPaths(const fs::Path& folder, const fs::Path& tempFolder, const std::string& fileName) {
    const std::string fallback = (tempFolder / fileName).native();
    std::string primary = (folder / fileName).native();
    // A path needs room for its terminator, so the longest that fits has 4159 characters. If
    // neither path fits, the bare file name is used, which is resolved against the working
    // directory at the time of the crash.
    if (primary.size() >= crashPathBufferSize) primary = fallback.size() < crashPathBufferSize ? fallback : fileName;
    copyText(crashReportPath, crashPathBufferSize, primary.c_str());
    // A fallback equal to the primary path is dropped, as when the temporary folder was chosen
    // from the start: the handler would only repeat the same failed attempt.
    const bool keepFallback = fallback != primary && fallback.size() < crashPathBufferSize;
    copyText(crashReportFallbackPath, crashPathBufferSize, keepFallback ? fallback.c_str() : "");
}

void prepareCrashReport(const char* productName, const char* version) {
    copyText(appVersion, sizeof appVersion, version);
    copyText(appProductName, sizeof appProductName, productName);
    std::error_code ec;
    fs::Path temp = fs::tempDirectoryPath(ec);
    if (ec || temp.empty()) temp = "/tmp";
    const fs::Path folder = chooseCrashFolder(xdgProductDirectory("XDG_STATE_HOME", ".local/state"), temp);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // The name carries the time of this call, not of the crash, because formatting local time is
    // no work for a signal handler. It uses the copied product name, which has at most 63
    // characters.
    setCrashReportPaths(folder, temp, crashReportFileName(appProductName, local, static_cast<long>(::getpid())));
    // The first backtrace loads the unwinder, which must not happen inside the handler.
    void* frames[1];
    ::backtrace(frames, 1);
}

namespace {

// The handler runs here, so a stack overflow, which leaves no room on the thread's own stack, is
// reported too. Only the thread that arms the handlers (the GUI thread) gets it.
alignas(64) char crashStack[256 * 1024];

}  // namespace

void installCrashSignalHandlers() {
    stack_t stack {};
    stack.ss_sp = crashStack;
    stack.ss_size = sizeof crashStack;
    // If the alternate stack cannot be registered, SA_ONSTACK is left out below and the handler
    // runs on the stack of the thread that crashed.
    const bool alternate = ::sigaltstack(&stack, nullptr) == 0;
    struct sigaction action {};
    action.sa_sigaction = crashSignalHandler;
    // With an empty mask only the signal being handled is blocked; a different crash signal can
    // still interrupt the handler.
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry, so a second fault of the same kind inside
    // the handler ends the process instead of entering it again.
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | (alternate ? SA_ONSTACK : 0);
    for (int signal : CrashSignals) ::sigaction(signal, &action, nullptr);
}

void crashSignalHandler(int signal, siginfo_t* info, void*) {
    const char* written = crashReportPath;
    int fd = createReport(crashReportPath);
    if (fd < 0 && crashReportFallbackPath[0] != '\0') {
        written = crashReportFallbackPath;
        fd = createReport(crashReportFallbackPath);
    }
    // Without a file the process still has to die with its signal. dieWith does not return, so fd
    // is valid from here on.
    if (fd < 0) {
        writeAll(2, "\n*** CRASH *** (crash report could not be written)\n");
        dieWith(signal);
    }
    char number[32];
    writeAll(fd, "=== ");
    writeAll(fd, appProductName);
    writeAll(fd, " Crash Report ===\nVersion: ");
    writeAll(fd, appVersion);
    writeAll(fd, "\n\nSignal: ");
    writeAll(fd, formatNumber(number, static_cast<std::uintptr_t>(signal), 10));
    writeAll(fd, " (");
    writeAll(fd, signalName(signal));
    writeAll(fd, ")\n");
    if (info) {
        writeAll(fd, "Fault Address: 0x");
        writeAll(fd, formatNumber(number, reinterpret_cast<std::uintptr_t>(info->si_addr), 16));
        writeAll(fd, "\n");
    }
    writeAll(fd, "\n=== Call Stack ===\n");
    // Deeper stacks are cut at MaxFrames entries. backtrace_symbols_fd writes straight to the
    // descriptor, whereas backtrace_symbols would allocate memory, which may fail or hang after
    // heap damage.
    void* frames[MaxFrames];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, MaxFrames), fd);
    writeAll(fd, "\n=== Instructions ===\nEmail this crash report to ");
    writeAll(fd, crashSupportAddress);
    writeAll(fd,
             ".\n\nInclude the steps that led to the crash, how often it happens, and any agent files you can "
             "share.\n");
    ::close(fd);
    writeAll(2, "\nQuorvane crashed and saved a report at ");
    writeAll(2, written);
    writeAll(2, "\nEmail the report to ");
    writeAll(2, crashSupportAddress);
    writeAll(2, ".\n\n");
    // Comes last because it ends the process: the report is closed and its path printed by now.
    dieWith(signal);
}

}  // namespace qv
