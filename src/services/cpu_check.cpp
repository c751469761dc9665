/*
 * Decides at start-up whether the processor can run this build and, if not, ends the process
 * before the rest of the program starts. cpuFeatureCheck takes its settings from envp, asks
 * processorIsSuitable, writes the notice and, when a display is named, goes through the dialogs.
 * Each dialog program runs in a forked child that spawnInPath turns into the wanted program, and
 * its exit status comes back as the user's answer. The system calls reach the dialog and search
 * logic through function pointers, so both can run with substitutes.
 */
#include "services/cpu_check.h"

#include <errno.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#define QV_DOWNLOAD_PAGE "https://quorvane.example.org/download/compatibility"
#define QV_NEEDS_AVX2                                                                     \
    "This version of Quorvane needs a processor with AVX2 (most PCs from 2013 onward).\n" \
    "Please download the compatibility version from " QV_DOWNLOAD_PAGE ".\n"
// A macro as well as an array, because ZenityArgs joins it to "--text=" as adjacent literals,
// which leaves no string to build at run time.
#define QV_DIALOG_MESSAGE QV_NEEDS_AVX2 "\nOpen the download page?"

namespace qv {

const char compatibilityDownloadPage[] = QV_DOWNLOAD_PAGE;

namespace {

// Everything here runs before the C++ run time is set up: plain arrays and loops only.
constexpr char Notice[] = "Quorvane: " QV_NEEDS_AVX2;
constexpr char DialogMessage[] = QV_DIALOG_MESSAGE;
constexpr char DefaultSearchPath[] = "/usr/local/bin:/usr/bin:/bin";
constexpr unsigned MaxCandidate = 4095;

const char* const ZenityArgs[] = {"zenity",
                                  "--question",
                                  "--width=460",
                                  "--title=Quorvane",
                                  "--text=" QV_DIALOG_MESSAGE,
                                  "--ok-label=Open Download Page",
                                  "--cancel-label=Quit",
                                  nullptr};
const char* const KdialogArgs[] = {"kdialog",    "--title", "Quorvane", "--yes-label", "Open Download Page",
                                   "--no-label", "Quit",    "--yesno",  DialogMessage, nullptr};
// The numbers after the colons are the exit statuses of the buttons. They agree with zenity and
// kdialog, so offerCompatibilityDownload reads all three alike: 0 opens the page, 1 quits.
const char* const XmessageArgs[] = {
    "xmessage", "-center", "-title", "Quorvane", "-buttons", "Open Download Page:0,Quit:1", DialogMessage, nullptr};
const char* const XdgOpenArgs[] = {"xdg-open", QV_DOWNLOAD_PAGE, nullptr};

char* const* argVector(const char* const* args) { return const_cast<char* const*>(args); }

bool hasValue(const char* value) { return value && value[0] != '\0'; }

#if defined(__x86_64__)
// XGETBV with ECX 0 reads XCR0 and returns it in two halves, the high one in EDX, which are joined
// here.
unsigned long long readXcr0() {
    unsigned eax = 0, edx = 0;
    __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
    return (static_cast<unsigned long long>(edx) << 32) | eax;
}
#endif

int realRunAndWait(char* const* argv, char* const* envp) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // On success execve replaces the child and this call does not come back. Coming back means
        // nothing could be run, and _exit then ends the child without running the parent's exit
        // handlers a second time.
        spawnInPath(argv, envp);
        ::_exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait while the dialog is still open, so EINTR waits again instead
    // of counting as a failure.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void realStart(char* const* argv, char* const* envp) {
    if (::fork() == 0) {
        spawnInPath(argv, envp);
        ::_exit(127);
    }
}

int realExec(const char* path, char* const* argv, char* const* envp) { return ::execve(path, argv, envp); }

}  // namespace

const char* environmentValue(char* const* envp, const char* name) {
    if (!envp) return nullptr;
    for (char* const* entry = envp; *entry; ++entry) {
        const char* e = *entry;
        const char* n = name;
        while (*n && *e == *n) {
            ++e;
            ++n;
        }
        // The whole name must match and be followed by '='. Looking for PATH, the entry "PATHS=x"
        // stops at 'S' and is passed over, while "PATH=" gives an empty string, not null.
        if (*n == '\0' && *e == '=') return e + 1;
    }
    return nullptr;
}

bool processorIsSuitable() {
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 7 may be queried only if the processor reports it; a lower maximum already rules out
    // AVX2.
    if (__get_cpuid_max(0, nullptr) < 7) return false;
    __cpuid(1, eax, ebx, ecx, edx);
    // Every bit of the mask must be set, so one missing feature is enough to refuse. Bit 27,
    // OSXSAVE, is among them and has to be tested before readXcr0 runs.
    if ((ecx & 0x3CD83201u) != 0x3CD83201u) return false;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    if ((ebx & 0x128u) != 0x128u) return false;
    // The extended leaves have their own maximum; a value above 0x80000000 shows that leaf
    // 0x80000001 exists.
    if (__get_cpuid_max(0x80000000u, nullptr) <= 0x80000000u) return false;
    __cpuid(0x80000001u, eax, ebx, ecx, edx);
    if ((ecx & 0x21u) != 0x21u) return false;
    // Only reached once OSXSAVE is known to be set, so XGETBV cannot fault.
    return (readXcr0() & 6u) == 6u;
#else
    return true;
#endif
}

void spawnInPath(char* const* argv, char* const* envp) { spawnInPath(argv, envp, realExec); }

void spawnInPath(char* const* argv, char* const* envp, ExecFunction exec) {
    if (!argv || !argv[0]) return;
    const char* list = environmentValue(envp, "PATH");
    if (!hasValue(list)) list = DefaultSearchPath;
    char candidate[MaxCandidate + 1];
    const char* p = list;
    while (*p) {
        // With the list "/usr/bin::/bin" and the program zenity, this tries /usr/bin/zenity, skips
        // the empty element and then tries /bin/zenity.
        const char* end = p;
        while (*end && *end != ':') ++end;
        if (end != p) {
            unsigned n = 0;
            const auto append = [&candidate, &n](char c) {
                // Stops at 4095 characters, which leaves the last byte of the buffer for the
                // terminator.
                if (n >= MaxCandidate) return false;
                candidate[n++] = c;
                return true;
            };
            bool fits = true;
            for (const char* c = p; c != end && fits; ++c) fits = append(*c);
            fits = fits && append('/');
            for (const char* c = argv[0]; *c && fits; ++c) fits = append(*c);
            candidate[n] = '\0';
            // A cut-off candidate names some other file: an element that does not fit is skipped.
            if (fits) exec(candidate, argv, envp);
        }
        p = *end ? end + 1 : end;
    }
}

DialogLauncher processLauncher() { return DialogLauncher{realRunAndWait, realStart}; }

void offerCompatibilityDownload(char* const* envp, const DialogLauncher& launcher) {
    const char* const* dialogs[] = {ZenityArgs, KdialogArgs, XmessageArgs};
    for (const char* const* args : dialogs) {
        const int status = launcher.runAndWait(argVector(args), envp);
        if (status == 0) {
            launcher.start(argVector(XdgOpenArgs), envp);
            return;
        }
        // Status 1 is a refusal and ends the questions. Other values, such as 127 for a program
        // not found or -1 for a failed fork, move on to the next dialog.
        if (status == 1) return;
    }
}

void cpuFeatureCheck(int, char**, char** envp) {
    const char* forceFail = environmentValue(envp, "CREATURES_CPUCHECK_FORCE_FAIL");
    // Only the exact value "1" forces the failure path; "10" or an empty value leaves the decision
    // to the processor test.
    const bool forced = forceFail && forceFail[0] == '1' && forceFail[1] == '\0';
    if (!forced && processorIsSuitable()) return;
    // The size less one keeps the terminating NUL out of the output.
    const ssize_t written = ::write(2, Notice, sizeof Notice - 1);
    (void)written;
    if (hasValue(environmentValue(envp, "DISPLAY")) || hasValue(environmentValue(envp, "WAYLAND_DISPLAY")))
        offerCompatibilityDownload(envp, processLauncher());
    ::_exit(1);
}

}  // namespace qv
