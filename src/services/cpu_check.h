// The processor check run from the executable's pre-initialisation array, before any static
// initialiser: on a processor without AVX2 and its companions it explains why on standard error and,
// on a desktop, in a dialog offering the compatibility build, then ends the process with status 1.
// It uses no allocation, no stdio and no language run-time support; the environment comes from envp.
#pragma once

namespace qv {

extern const char compatibilityDownloadPage[];

// The pre-initialisation function; returns only when the processor is suitable.
void cpuFeatureCheck(int argc, char** argv, char** envp);

// Runs argv[0], looked up on the PATH of envp, with execve; returns only when every candidate
// failed. Meant for forked children.
void spawnInPath(char* const* argv, char* const* envp);

// The pieces of the check, apart so they can be driven without a real dialog or execve.
bool processorIsSuitable();
// The value of the first NAME=value entry of envp, or null.
const char* environmentValue(char* const* envp, const char* name);

using ExecFunction = int (*)(const char* path, char* const* argv, char* const* envp);
void spawnInPath(char* const* argv, char* const* envp, ExecFunction exec);

struct DialogLauncher {
    // The program's exit status; -1 when it could not be started or waited for, or died of a signal.
    int (*runAndWait)(char* const* argv, char* const* envp);
    // Starts a program without waiting for it.
    void (*start)(char* const* argv, char* const* envp);
};
// The real launcher: fork, spawnInPath in the child (status 127 when nothing could be run).
DialogLauncher processLauncher();

// Asks through zenity, kdialog or xmessage, the first that answers, whether to open the download
// page, and starts xdg-open on it when the user agrees. Returns once that is settled.
void offerCompatibilityDownload(char* const* envp, const DialogLauncher& launcher);

}  // namespace qv
