/*
 * Runs a test body in a forked child and reports whether it finished within a memory bound. A
 * watcher thread in the child samples resident memory and ends the process when the growth is too
 * large. The result returns through a pipe as a state line, a byte count and the failure text,
 * which the parent reads to the end before it collects the child.
 */
#include "support/memory_bound.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace qv::test {

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), 0 when it cannot be read.
std::uint64_t statusBytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    // The colon keeps a field from matching a longer name that begins the same way.
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::istringstream value(line.substr(key.size()));
        std::uint64_t kib = 0;
        value >> kib;
        // The kernel gives these fields in kB units of 1024 bytes.
        return kib * 1024;
    }
    return 0;
}

void writeAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        // write() may take only part of the text, so the loop continues from where it stopped and
        // gives up on an error.
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

}  // namespace

BoundedRun runWithMemoryBound(std::uint64_t boundBytes, const std::function<std::string()>& body) {
    BoundedRun run;
    int fds[2];
    if (::pipe(fds) != 0) {
        run.failure = "no pipe";
        return run;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        run.failure = "fork failed";
        return run;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // The peak counts from here: what the parent held is not the body's.
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        // Growth is measured from this point, so memory inherited from the parent is not charged
        // to the body.
        const std::uint64_t start = statusBytes("VmRSS");
        std::atomic<bool> done{false};
        std::thread watch([&] {
            while (!done.load()) {
                const std::uint64_t now = statusBytes("VmRSS");
                if (now > start + boundBytes) {
                    writeAll(fds[1], "over\n" + std::to_string(now - start) + "\n");
                    ::_exit(3);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        std::string failure;
        try {
            failure = body();
        } catch (const std::exception& e) {
            // Exceptions become failure text, since one escaping would end the child without a
            // report.
            failure = std::string("threw: ") + e.what();
        } catch (...) {
            failure = "threw";
        }
        // Must be set before join(), or the watcher would never leave its loop.
        done = true;
        watch.join();
        const std::uint64_t peak = statusBytes("VmHWM");
        writeAll(fds[1], "done\n" + std::to_string(peak > start ? peak - start : 0) + "\n" + failure);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    // Reads until the child's end of the pipe closes; waiting for the child first could block both
    // sides if the pipe filled up.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::istringstream in(out);
    std::string state, peak;
    std::getline(in, state);
    std::getline(in, peak);
    run.peakBytes = peak.empty() ? 0 : std::stoull(peak);
    // Reading up to a NUL instead of a line break keeps a failure text of several lines whole.
    std::getline(in, run.failure, '\0');
    const bool finished = state == "done" && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Shifting by 20 turns bytes into whole MiB, rounding down.
    if (state == "over")
        run.failure = "held " + std::to_string(run.peakBytes >> 20) + " MiB, past the bound of " +
                      std::to_string(boundBytes >> 20) + " MiB";
    else if (!finished && run.failure.empty())
        run.failure = "the child ended with status " + std::to_string(status);
    run.passed = finished && run.failure.empty();
    return run;
}

}  // namespace qv::test
