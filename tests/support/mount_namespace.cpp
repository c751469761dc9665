/*
 * Both runners do their work in one forked child, and only an exit code comes back to the parent.
 * The list-taking runner sits on the general one: it turns the findings into that code and sends
 * their text to stderr.
 */
#include "support/mount_namespace.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace qv::test {

bool bindMount(const fs::Path& from, const fs::Path& onto) {
    return ::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Linux does not apply MS_RDONLY while making a bind mount, so the folder is bound first and a
// remount of that bind then sets the flag.
bool mountReadOnly(const fs::Path& folder) {
    return bindMount(folder, folder) &&
           ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

int runInOwnMountNamespace(const std::function<bool()>& mount, const std::function<int()>& body) {
    const pid_t child = ::fork();
    // The child leaves through _exit, which skips the exit handlers and stdio buffers it inherited
    // from the parent.
    if (child == 0) {
        // Private propagation keeps the child's mounts from reaching the parent's namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            !mount())
            ::_exit(NoMountNamespace);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

int inOwnMountNamespace(const std::vector<fs::Path>& readOnly, const std::function<std::vector<std::string>()>& body) {
    return runInOwnMountNamespace(
        [&] {
            for (const fs::Path& folder : readOnly)
                if (!mountReadOnly(folder)) return false;
            return true;
        },
        [&] {
            const std::vector<std::string> wrong = body();
            for (const std::string& text : wrong) std::fprintf(stderr, "%s\n", text.c_str());
            return wrong.empty() ? 0 : 1;
        });
}

}  // namespace qv::test
