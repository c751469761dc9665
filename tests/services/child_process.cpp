/*
 * Forks a child whose descriptor 2 is a pipe, drains that pipe in the parent, then collects the
 * wait status.
 */
#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace qv::test {

ChildResult runInChild(const std::function<void()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[1]);
        body();
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t n;
    // Read to end of file before waitpid: a child that filled the pipe would block on writing
    // while the parent waited for it. An interrupted read is retried.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) result.errorOutput.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    while (::waitpid(pid, &result.status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    return result;
}

}  // namespace qv::test
