/*
 * Wraps the POSIX file calls so that failures come back in an error code. Most operations first
 * ask injected(), which counts the call and can make it fail on purpose; the FaultInjection
 * functions at the end arm that one shared state. Files are replaced through ReplacementFile, in
 * the order open, write, commit: the data goes to a temporary file that is synced, closed and then
 * renamed over the target. A false result does not always mean failure: for removing and creating
 * folders, ec tells "nothing to do" from "failed".
 */
#include "base/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

#include "base/paths.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace qv::fs {

namespace {

// The one fault that can be armed at a time, with its counters; read and written under the mutex.
// The fault fires once, and a second time only when thenNth is set.
struct FaultState {
    std::mutex mutex;
    // Stays false after arming with n = 0, which counts calls without failing one.
    bool armed = false;
    // Selects what nth counts: mutating calls of every kind with byMutation, calls of op on path
    // with byPath, and calls of op on anything when both are false.
    bool byMutation = false;
    bool byPath = false;
    Path path;  // lexically normal, without a trailing separator
    unsigned pathCalls = 0;  // calls of the armed kind on path
    Op op = Op::Status;
    unsigned nth = 0;
    std::errc error = std::errc::io_error;
    bool fired = false;
    bool throws = false;
    unsigned thenNth = 0;  // the failure after the first one, counted in mutating calls from it; 0 for none
    unsigned firedAt = 0;  // the mutation count at the first failure
    bool secondFired = false;
    // An Op's value serves as its index here.
    std::array<unsigned, static_cast<std::size_t>(Op::Count_)> counts{};
    unsigned mutations = 0;
};

FaultState& faults() {
    // Built on first use, so it is ready even for a call made while other static objects are still
    // being set up.
    static FaultState state;
    return state;
}

// Fast path: no lock at all when no test armed anything.
std::atomic<bool> g_counting{false};

// The form paths are compared in: "a/./b/" and "a/b" name the same file.
Path comparable(const Path& p) {
    // "a/./b/" normalises to "a/b/", whose file name is empty, and the parent of that is "a/b".
    // The root "/" has no relative part and is kept as it is.
    Path n = p.lexically_normal();
    if (!n.has_filename() && n.has_relative_path()) n = n.parent_path();
    return n;
}

// Counts the call and answers whether it must fail; sets ec when it must. path and other are the
// paths the call is on, when it names any.
bool injected(Op op, bool mutating, std::error_code& ec, const Path* path = nullptr, const Path* other = nullptr) {
    if (!g_counting.load(std::memory_order_relaxed)) return false;
    FaultState& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    // Counted before the test, so the first call after arming is number 1.
    unsigned n = ++f.counts[static_cast<std::size_t>(op)];
    if (mutating) ++f.mutations;
    if (!f.armed) return false;
    if (f.fired) {
        // The second failure: with n = 3 and m = 2 the first comes at mutating call 3 and the
        // second at call 3 + 2 = 5. Calls that change nothing neither count toward it nor meet it.
        if (f.thenNth == 0 || f.secondFired || !mutating || f.mutations != f.firedAt + f.thenNth) return false;
        f.secondFired = true;
        ec = std::make_error_code(f.error);
        return true;
    }
    bool hit;
    // The increment of pathCalls stands behind the other conditions so that only calls of this
    // kind on this path are counted.
    if (f.byPath)
        hit = op == f.op && ((path && comparable(*path) == f.path) || (other && comparable(*other) == f.path)) &&
              ++f.pathCalls == f.nth;
    else
        hit = f.byMutation ? (mutating && f.mutations == f.nth) : (op == f.op && n == f.nth);
    if (!hit) return false;
    // Recorded before the throw, so that fired() and the second failure work after an exception
    // too.
    f.fired = true;
    f.firedAt = f.mutations;
    if (f.throws) throw std::bad_alloc();
    ec = std::make_error_code(f.error);
    return true;
}

// Has to be read straight after the failed call: a close or unlink in between may change errno.
std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

FileType typeOfMode(mode_t m) {
    if (S_ISREG(m)) return FileType::regular;
    if (S_ISDIR(m)) return FileType::directory;
    if (S_ISLNK(m)) return FileType::symlink;
    if (S_ISBLK(m)) return FileType::block;
    if (S_ISCHR(m)) return FileType::character;
    if (S_ISFIFO(m)) return FileType::fifo;
    if (S_ISSOCK(m)) return FileType::socket;
    return FileType::unknown;
}

// A missing file is an answer and not an error: the type is not_found and ec stays clear. ENOTDIR
// counts as missing too, as for "file.txt/x" where file.txt is a regular file.
Status statImpl(const Path& p, bool follow, std::error_code& ec) {
    ec.clear();
    Status s;
    if (injected(Op::Status, false, ec, &p)) return s;
    struct stat st {};
    int r = follow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st);
    if (r != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            s.type = FileType::not_found;
            return s;
        }
        ec = lastError();
        return s;
    }
    s.type = typeOfMode(st.st_mode);
    if (s.type == FileType::regular) s.size = static_cast<std::uint64_t>(st.st_size);
    // Seconds and nanoseconds joined in one number: 2 s and 5 ns give 2000000005.
    s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    return s;
}

FileType typeOfDirent(unsigned char t) {
    switch (t) {
        case DT_REG: return FileType::regular;
        case DT_DIR: return FileType::directory;
        case DT_LNK: return FileType::symlink;
        case DT_BLK: return FileType::block;
        case DT_CHR: return FileType::character;
        case DT_FIFO: return FileType::fifo;
        case DT_SOCK: return FileType::socket;
        default: return FileType::unknown;
    }
}

// Returns a descriptor the caller must close, or -1 with ec set. The type is checked on the open
// descriptor and not on the path, so the file that was checked is the file that is read.
int openRegularForRead(const Path& p, std::uint64_t& size, std::error_code& ec) {
    if (injected(Op::Open, false, ec, &p)) return -1;
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        ec = lastError();
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ec = lastError();
        ::close(fd);
        return -1;
    }
    // open(2) accepts a folder for reading, so the refusal has to be made here; a folder gets an
    // error code of its own.
    if (!S_ISREG(st.st_mode)) {
        ec = std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory : std::errc::invalid_argument);
        ::close(fd);
        return -1;
    }
    // Clear O_NONBLOCK again: it was only there so that opening a FIFO cannot hang.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

bool writeAll(int fd, const Path& path, std::string_view data, std::error_code& ec) {
    // One call of writeAll is one mutating call for the fault counters, however many write(2)
    // calls it takes and even when data is empty.
    if (injected(Op::Write, true, ec, &path)) return false;
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            ec = lastError();
            return false;
        }
        // write(2) may take fewer bytes than asked: of 10 bytes with 4 written, the next round
        // offers the remaining 6.
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    return true;
}

mode_t fileMode(Access access) { return access == Access::OwnerOnly ? 0600 : 0644; }

int createExclusive(const Path& p, std::error_code& ec, Access access = Access::Shared) {
    if (injected(Op::Open, true, ec, &p)) return -1;
    // O_EXCL makes a name that exists, a link included, fail with EEXIST. ReplacementFile::open
    // relies on exactly that error to try its next name. The mode is narrowed further by the
    // process's umask.
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode(access));
    if (fd < 0) ec = lastError();
    return fd;
}

// Closes in any case but keeps an error that ec already holds, and then returns false even if the
// close went well. The result matters because some file systems report a failed write only at
// close.
bool closeChecked(int fd, std::error_code& ec) {
    if (::close(fd) != 0 && !ec) {
        ec = lastError();
        return false;
    }
    return !ec;
}

}  // namespace

Status status(const Path& p, std::error_code& ec) { return statImpl(p, true, ec); }
Status symlinkStatus(const Path& p, std::error_code& ec) { return statImpl(p, false, ec); }

// Follows links, so a dangling link does not exist here; neither does a path whose status cannot
// be read.
bool exists(const Path& p) {
    std::error_code ec;
    Status s = fs::status(p, ec);
    return !ec && s.exists();
}

bool sameObject(const Path& a, const Path& b) {
    std::error_code ec;
    const Status first = fs::status(a, ec);
    if (ec || !first.exists()) return false;
    const Status second = fs::status(b, ec);
    // An inode number is unique only within its device, so both are compared. Two hard links to
    // one file, or a link and its target, are the same object.
    return !ec && second.exists() && first.device == second.device && first.inode == second.inode;
}

// A visit that returns false ends the listing early, and that still counts as success. On failure,
// opened tells a folder that could not be opened from one that broke off while it was being read.
bool forEachEntry(const Path& folder, const std::function<bool(const DirEntry&)>& visit, std::error_code& ec,
                  bool* opened) {
    ec.clear();
    if (opened) *opened = false;
    if (injected(Op::List, false, ec, &folder)) return false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        ec = lastError();
        return false;
    }
    // Closed on every way out, a visit that throws included.
    const std::unique_ptr<DIR, int (*)(DIR*)> closing(dir, ::closedir);
    if (opened) *opened = true;
    bool ok = true;
    for (;;) {
        // Asked before each readdir, so "." and ".." and the end of the folder count as calls too.
        if (injected(Op::ListEntry, false, ec, &folder)) {
            ok = false;
            break;
        }
        // readdir returns null both at the end and on failure; only errno tells them apart, and
        // visit may have left a value in it.
        errno = 0;
        struct dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) {
                ec = lastError();
                ok = false;
            }
            break;
        }
        std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        DirEntry entry{std::string(name), typeOfDirent(e->d_type)};
        // Some file systems do not give the type with the entry. The entry itself is asked,
        // without following a link, to match what d_type would say; if that fails too, the type
        // stays unknown.
        if (entry.type == FileType::unknown) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) entry.type = typeOfMode(st.st_mode);
        }
        if (!visit(entry)) break;
    }
    return ok;
}

// After a failure midway the entries read so far are returned together with ec.
std::vector<DirEntry> listDirectory(const Path& folder, std::error_code& ec) {
    std::vector<DirEntry> out;
    forEachEntry(folder, [&](const DirEntry& e) {
        out.push_back(e);
        return true;
    }, ec);
    return out;
}

// Walks with a stack of paths relative to root. Links to folders are listed but not entered, so a
// link that points back up cannot make the walk endless.
std::vector<WalkEntry> walkRecursive(const Path& root, std::error_code& ec,
                                     const std::function<void(const Path&, std::error_code)>& onError) {
    std::vector<WalkEntry> out;
    // The empty path stands for root itself.
    std::vector<Path> pending{Path()};
    bool first = true;
    while (!pending.empty()) {
        Path rel = pending.back();
        pending.pop_back();
        Path full = rel.empty() ? root : root / rel;
        std::error_code lec;
        std::vector<DirEntry> entries = fs::listDirectory(full, lec);
        // A failure on root ends the walk with ec set. A failure further down goes to onError, and
        // the walk continues with whatever that folder did yield.
        if (lec) {
            if (first) {
                ec = lec;
                return out;
            }
            if (onError) onError(full, lec);
        }
        first = false;
        std::vector<Path> subfolders;
        for (const DirEntry& e : entries) {
            Path r = rel.empty() ? Path(e.name) : rel / e.name;
            out.push_back({root / r, r, e.type});
            if (e.type == FileType::directory) subfolders.push_back(r);
        }
        // Depth first, in listing order.
        for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) pending.push_back(*it);
    }
    // Trouble in subfolders is thus reported through onError alone.
    ec.clear();
    return out;
}

bool readFilePrefix(const Path& p, std::size_t maxBytes, std::string& out, std::error_code& ec) {
    ec.clear();
    out.clear();
    std::uint64_t size = 0;
    int fd = openRegularForRead(p, size, ec);
    if (fd < 0) return false;
    if (injected(Op::Read, false, ec, &p)) {
        ::close(fd);
        return false;
    }
    // The size is a hint only; the file may change while it is read.
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, maxBytes));
    // Space is reserved by the hint, but the loop runs until read returns 0 or maxBytes is
    // reached, so a file whose reported size is 0, as under /proc, is still read.
    out.reserve(want);
    char buf[65536];
    while (out.size() < maxBytes) {
        std::size_t n = std::min<std::size_t>(sizeof buf, maxBytes - out.size());
        ssize_t r = ::read(fd, buf, n);
        if (r < 0) {
            if (errno == EINTR) continue;
            ec = lastError();
            ::close(fd);
            // Partial data is dropped: whenever the result is false, out is empty.
            out.clear();
            return false;
        }
        if (r == 0) break;
        out.append(buf, static_cast<std::size_t>(r));
    }
    ::close(fd);
    return true;
}

bool readFile(const Path& p, std::string& out, std::error_code& ec) {
    // -1 becomes the largest size_t, which in effect means no limit.
    return readFilePrefix(p, static_cast<std::size_t>(-1), out, ec);
}

// The source gives up its descriptor; otherwise both destructors would close the same number.
InputFile::InputFile(InputFile&& o) noexcept : fd_(o.fd_), size_(o.size_) { o.fd_ = -1; }
InputFile& InputFile::operator=(InputFile&& o) noexcept {
    // Without this test, assigning an object to itself would close its own file.
    if (this != &o) {
        close();
        fd_ = o.fd_;
        size_ = o.size_;
        o.fd_ = -1;
    }
    return *this;
}
InputFile::~InputFile() { close(); }
void InputFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
bool InputFile::open(const Path& p, std::error_code& ec) {
    ec.clear();
    close();
    fd_ = openRegularForRead(p, size_, ec);
    return fd_ >= 0;
}
// Returns the bytes read, which may be fewer than n, 0 at the end of the file, or -1 with ec set.
long InputFile::read(char* buf, std::size_t n, std::error_code& ec) {
    ec.clear();
    if (fd_ < 0) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return -1;
    }
    // No path is passed, so a fault armed for a path does not meet reads or seeks made through
    // InputFile.
    if (injected(Op::Read, false, ec)) return -1;
    for (;;) {
        ssize_t r = ::read(fd_, buf, n);
        if (r >= 0) return static_cast<long>(r);
        if (errno == EINTR) continue;
        ec = lastError();
        return -1;
    }
}

bool InputFile::seek(std::uint64_t offset, std::error_code& ec) {
    ec.clear();
    if (fd_ < 0) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    if (injected(Op::Read, false, ec)) return false;
    // off_t is signed: a larger offset would turn into another value in the cast. An offset past
    // the end of the file is accepted, and the next read then returns 0.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        ec = lastError();
        return false;
    }
    return true;
}

bool writeNewFile(const Path& p, std::string_view data, std::error_code& ec) {
    ec.clear();
    int fd = createExclusive(p, ec);
    if (fd < 0) return false;
    bool ok = writeAll(fd, p, data, ec);
    // closeChecked stands before ok so that the descriptor is closed even after a failed write.
    // The unlink below can only hit the file made here, because createExclusive refuses a name
    // that exists.
    ok = closeChecked(fd, ec) && ok;
    if (!ok) {
        ::unlink(p.c_str());
    }
    return ok;
}

ReplacementFile::ReplacementFile(Path target, std::string suffix, Access access)
    : target_(std::move(target)), suffix_(std::move(suffix)), access_(access) {
    // A starting value only; open() sets the numbered name that is really used.
    temp_ = target_;
    temp_ += suffix_;
}

// A replacement that was not committed disappears with the object, so an early return or an
// exception leaves the target as it was.
ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // created_ shows that the temporary file is ours. Without the test, a file that someone else
    // keeps under that name would be deleted.
    if (created_) ::unlink(temp_.c_str());
    created_ = false;
}

bool ReplacementFile::open(std::error_code& ec) {
    ec.clear();
    discard();
    // Whatever already lies under a temporary name (a user's file, a link) is not ours: it is left
    // alone and the next number is taken.
    for (std::uint64_t n = 1;; ++n) {
        temp_ = suffixedPath(target_, suffix_, n);
        fd_ = createExclusive(temp_, ec, access_);
        if (fd_ >= 0) break;
        // Only a taken name is worth another number; a missing folder or a refused permission
        // would fail the same way for each one.
        if (ec != std::errc::file_exists) return false;
        ec.clear();
    }
    created_ = true;
    return true;
}

bool ReplacementFile::write(std::string_view data, std::error_code& ec) {
    ec.clear();
    if (fd_ < 0) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    if (!writeAll(fd_, temp_, data, ec)) {
        discard();
        return false;
    }
    return true;
}

bool ReplacementFile::commit(std::error_code& ec) {
    ec.clear();
    if (fd_ < 0) {
        ec = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    int fd = fd_;
    // Given up before the close, so that discard() does not close the number a second time, when
    // it may already belong to another open file.
    fd_ = -1;
    // The data must reach the disk before the rename gives it the target's name; otherwise a crash
    // could leave the target empty or cut short. An error stays in ec, and closeChecked then
    // returns false for it.
    if (::fsync(fd) != 0) ec = lastError();
    if (!closeChecked(fd, ec)) {
        discard();
        return false;
    }
    if (!fs::rename(temp_, target_, ec)) {
        discard();
        return false;
    }
    // After the rename the temporary name is free again, and the destructor must not delete a file
    // that someone else creates there.
    created_ = false;
    return true;
}

bool replaceFile(const Path& target, std::string_view data, std::error_code& ec) {
    ReplacementFile f(target);
    // The chain stops at the first failure with its reason in ec, and the destructor of f clears
    // up.
    return f.open(ec) && f.write(data, ec) && f.commit(ec);
}

// Copies the bytes only; the new file's permissions come from access. The source is opened before
// the target is touched, so a missing source leaves the target in place.
bool copyFile(const Path& from, const Path& to, bool overwrite, std::error_code& ec, Access access) {
    ec.clear();
    if (injected(Op::Copy, true, ec, &from, &to)) return false;
    std::uint64_t size = 0;
    int in = openRegularForRead(from, size, ec);
    if (in < 0) return false;
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0) {
        if (!overwrite) {
            ::close(in);
            ec = std::make_error_code(std::errc::file_exists);
            return false;
        }
        if (S_ISDIR(target.st_mode)) {
            ::close(in);
            ec = std::make_error_code(std::errc::is_a_directory);
            return false;
        }
        // Replace the entry itself; a link is never written through.
        if (::unlink(to.c_str()) != 0 && errno != ENOENT) {
            ec = lastError();
            ::close(in);
            return false;
        }
    }
    // O_EXCL again after the unlink: a name created in between gives an error and is not written
    // over.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode(access));
    if (out < 0) {
        ec = lastError();
        ::close(in);
        return false;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t r = ::read(in, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR) continue;
            ec = lastError();
            ok = false;
            break;
        }
        if (r == 0) break;
        // Byte writes of a copy are part of the copy call: they are not counted separately.
        const char* p = buf;
        std::size_t left = static_cast<std::size_t>(r);
        while (left > 0) {
            ssize_t w = ::write(out, p, left);
            if (w < 0) {
                if (errno == EINTR) continue;
                ec = lastError();
                ok = false;
                break;
            }
            p += w;
            left -= static_cast<std::size_t>(w);
        }
        if (!ok) break;
    }
    ::close(in);
    ok = closeChecked(out, ec) && ok;
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// Replaces an existing target file without asking, as rename(2) does; renameNoReplace is the one
// that refuses.
bool rename(const Path& from, const Path& to, std::error_code& ec) {
    ec.clear();
    if (injected(Op::Rename, true, ec, &from, &to)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        ec = lastError();
        return false;
    }
    return true;
}

namespace {

// No-replace rename where renameat2 refuses the flag. A file gets link(2), which fails with
// EEXIST when the target exists, exactly like the flag; the old name is unlinked afterwards. A
// folder, or a file system without hard links, gets a check that the target is free and a plain
// rename: only a name created in that instant under the same folder could be replaced.
bool renameNoReplaceFallback(const Path& from, const Path& to, std::error_code& ec) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) {
        ec = lastError();
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (::unlink(from.c_str()) == 0) return true;
            ec = lastError();
            ::unlink(to.c_str());  // both names lead to the same bytes; keep the old one
            return false;
        }
        // These errors say that a hard link cannot be made here, so the check and plain rename
        // below take over. Others are final, EEXIST for a taken name among them.
        if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
            ec = lastError();
            return false;
        }
    }
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    // Only ENOENT shows that the name is free; after another error, such as a refused permission,
    // the target may well exist.
    if (errno != ENOENT) {
        ec = lastError();
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        ec = lastError();
        return false;
    }
    return true;
}

}  // namespace

// Calls renameat2 by its system call number, so no wrapper in the C library is needed.
bool renameNoReplace(const Path& from, const Path& to, std::error_code& ec) {
    ec.clear();
    if (injected(Op::Rename, true, ec, &from, &to)) {
        // An injected EINVAL stands for a file system that refuses the flag.
        if (ec != std::errc::invalid_argument) return false;
    } else if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    } else {
        ec = lastError();
    }
    // EINVAL and ENOSYS lead to the fallback; EEXIST and the rest are the answer. EINVAL also
    // comes from moving a folder into itself, which the plain rename of the fallback refuses
    // again.
    if (ec != std::errc::invalid_argument && ec != std::errc::function_not_supported) return false;
    ec.clear();
    return renameNoReplaceFallback(from, to, ec);
}

// Names the folder only when the system refused the change itself; a full disk, for example, gives
// the bare message.
std::string changeFailureText(const Path& folder, const std::error_code& ec) {
    const bool refused = ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
                         ec == std::errc::read_only_file_system;
    if (!refused || folder.empty()) return ec.message();
    return folder.native() + " is not writable: " + ec.message();
}

// Climbs to the nearest path that exists: "/a/b/c" gives "/a" when only that is there. A relative
// path of which nothing exists ends empty, which changeFailureText takes as no folder to name.
Path refusingAncestor(const Path& folder) {
    Path p = folder;
    while (!p.empty() && p != p.root_path() && !qv::fs::exists(p)) p = p.parent_path();
    return p;
}

// True when something was removed, false with ec clear when nothing was there, false with ec set
// on failure.
bool remove(const Path& p, std::error_code& ec) {
    ec.clear();
    if (injected(Op::Remove, true, ec, &p)) return false;
    if (::unlink(p.c_str()) == 0) return true;
    if (errno == ENOENT || errno == ENOTDIR) return false;
    // unlink(2) refuses a folder with EISDIR on Linux and EPERM elsewhere; rmdir then removes it
    // only if it is empty.
    if (errno == EISDIR || errno == EPERM) {
        if (::rmdir(p.c_str()) == 0) return true;
        if (errno == ENOENT) return false;
    }
    ec = lastError();
    return false;
}

bool removeForGood(const Path& p, std::string& reason) {
    std::error_code ec;
    if (fs::remove(p, ec)) return true;
    if (ec) {
        reason = ec.message();
        return false;
    }
    // Nothing removed and no error: say "still there" only of a file that really is.
    const bool there = fs::symlinkStatus(p, ec).exists();
    if (ec) {
        reason = ec.message();
        return false;
    }
    // A file that had already gone is as good as removed.
    if (!there) return true;
    reason = "the file is still there";
    return false;
}

// Returns how many entries were removed, the folder itself included: a folder with two files and
// an empty subfolder gives 4. Contents go first, since rmdir needs an empty folder. Links are
// removed and not followed. After a failure the count covers what had gone by then.
std::uint64_t removeAll(const Path& p, std::error_code& ec) {
    ec.clear();
    if (injected(Op::Remove, true, ec, &p)) return 0;
    std::error_code sec;
    Status s = fs::symlinkStatus(p, sec);
    if (sec) {
        ec = sec;
        return 0;
    }
    if (!s.exists()) return 0;
    std::uint64_t removed = 0;
    if (s.isDirectory()) {
        std::error_code lec;
        std::vector<DirEntry> entries = fs::listDirectory(p, lec);
        if (lec) {
            ec = lec;
            return 0;
        }
        for (const DirEntry& e : entries) {
            Path child = p / e.name;
            if (e.type == FileType::directory) {
                removed += fs::removeAll(child, ec);
                if (ec) return removed;
            } else if (::unlink(child.c_str()) == 0) {
                ++removed;
            } else if (errno != ENOENT) {
                ec = lastError();
                return removed;
            }
        }
        if (::rmdir(p.c_str()) != 0) {
            ec = lastError();
            return removed;
        }
        return removed + 1;
    }
    if (::unlink(p.c_str()) != 0) {
        ec = lastError();
        return 0;
    }
    return 1;
}

// True only when this call made the folder. One that exists already, or a link to one, gives false
// with ec clear; any other file under the name is an error.
bool createDirectory(const Path& p, std::error_code& ec, Access access) {
    ec.clear();
    if (injected(Op::CreateDir, true, ec, &p)) return false;
    if (::mkdir(p.c_str(), access == Access::OwnerOnly ? 0700 : 0755) == 0) return true;
    if (errno == EEXIST) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    ec = lastError();
    return false;
}

bool createDirectories(const Path& p, std::error_code& ec, Access access) {
    ec.clear();
    if (p.empty()) return false;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return false;
        ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    Path parent = p.parent_path();
    bool created = false;
    // The parent of "/" is "/" itself, so this test ends the recursion there.
    if (!parent.empty() && parent != p) {
        created = fs::createDirectories(parent, ec, access);
        if (ec) return false;
    }
    // "a/b/" has an empty last name, and its parent "a/b" was made by the recursion above, so
    // nothing is left to create.
    if (p.filename().empty() || p.filename() == "." || p.filename() == "..") return created;
    // createDirectory stands first so that it runs even when a parent was created. The result can
    // be true with ec set, when a parent was made but the last folder failed, so callers must look
    // at ec.
    return fs::createDirectory(p, ec, access) || created;
}

Path canonical(const Path& p, std::error_code& ec) {
    ec.clear();
    if (injected(Op::Resolve, false, ec, &p)) return {};
    // Needs the whole path to exist; weaklyCanonical also accepts a path whose last parts are
    // missing.
    return std::filesystem::canonical(p, ec);
}

Path weaklyCanonical(const Path& p, std::error_code& ec) {
    ec.clear();
    if (injected(Op::Resolve, false, ec, &p)) return {};
    return std::filesystem::weakly_canonical(p, ec);
}

// Works on the text alone, without the disk, and is empty when no relative path can be formed.
Path relative(const Path& p, const Path& base) { return p.lexically_relative(base); }

Path tempDirectoryPath(std::error_code& ec) {
    ec.clear();
    return std::filesystem::temp_directory_path(ec);
}

namespace FaultInjection {

namespace {

// Arms a fault under one lock, its extra settings included, so that no call on another thread
// meets it half armed.
template <class Extra>
void arm(Op op, unsigned n, std::errc error, Extra&& extra) {
    FaultState& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.counts.fill(0);
    f.mutations = 0;
    f.armed = n > 0;
    f.byMutation = false;
    f.byPath = false;
    f.path.clear();
    f.pathCalls = 0;
    f.op = op;
    f.nth = n;
    f.error = error;
    f.fired = false;
    f.throws = false;
    f.thenNth = 0;
    f.firedAt = 0;
    f.secondFired = false;
    // Runs after the reset, which would otherwise wipe the settings it makes.
    extra(f);
    g_counting.store(true);
}

}  // namespace

void failNth(Op op, unsigned n, std::errc error) {
    arm(op, n, error, [](FaultState&) {});
}

void throwNth(Op op, unsigned n) {
    arm(op, n, std::errc::not_enough_memory, [](FaultState& f) { f.throws = true; });
}

void failNthMutation(unsigned n, std::errc error) {
    // Op::Status only fills the parameter: with byMutation set, injected() does not look at the
    // kind of call.
    arm(Op::Status, n, error, [](FaultState& f) { f.byMutation = true; });
}

void failNthMutationThen(unsigned n, unsigned m, std::errc error) {
    arm(Op::Status, n, error, [m](FaultState& f) {
        f.byMutation = true;
        f.thenNth = m;
    });
}

// The first fault throws bad_alloc; the second returns error at the m-th mutating call after it,
// even when op itself changes nothing.
void throwNthThen(Op op, unsigned n, unsigned m, std::errc error) {
    arm(op, n, error, [m](FaultState& f) {
        f.throws = true;
        f.thenNth = m;
    });
}

void failNthAt(Op op, const Path& path, unsigned n, std::errc error) {
    // Normalised here because injected() compares the stored path with normalised ones. The lambda
    // may hold it by reference, since arm() runs it before returning.
    Path target = comparable(path);
    arm(op, n, error, [&target](FaultState& f) {
        f.byPath = true;
        f.path = std::move(target);
    });
}

void failAt(Op op, const Path& path, std::errc error) { failNthAt(op, path, 1, error); }

void throwAt(Op op, const Path& path) {
    Path target = comparable(path);
    arm(op, 1, std::errc::not_enough_memory, [&target](FaultState& f) {
        f.byPath = true;
        f.path = std::move(target);
        f.throws = true;
    });
}

// Zeroes the counters as well, so calls() and mutationCalls() have to be read before this.
void clear() {
    FaultState& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.armed = false;
    f.byPath = false;
    f.path.clear();
    f.pathCalls = 0;
    f.fired = false;
    f.throws = false;
    f.thenNth = 0;
    f.secondFired = false;
    f.counts.fill(0);
    f.mutations = 0;
    g_counting.store(false);
}

// Calls since the last arming; nothing is counted before a first arming or after clear().
unsigned calls(Op op) {
    FaultState& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.counts[static_cast<std::size_t>(op)];
}

unsigned mutationCalls() {
    FaultState& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.mutations;
}

unsigned firedAtMutation() {
    FaultState& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    // 0 stands for "not fired". It is also the answer when the fault hit before any mutating call.
    return f.fired ? f.firedAt : 0;
}

bool fired() {
    FaultState& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.fired;
}

bool secondFired() {
    FaultState& f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    return f.secondFired;
}

}  // namespace FaultInjection

}  // namespace qv::fs
