// The file-system layer: every status, listing, open/read/write, copy, rename, remove and
// folder-creation call of the library goes through here, in error-code form. Tests arm
// failures for the N-th call of a kind or the first call on a path (see FaultInjection), so
// every rollback can be shown.
// Nothing here throws for file-system errors; out-of-memory still throws. Call these qualified
// (fs::remove, not remove): argument-dependent lookup would also find std::filesystem.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace qv::fs {

using Path = std::filesystem::path;
using FileType = std::filesystem::file_type;

// The kinds of call a failure can be armed for.
enum class Op : std::uint8_t {
    Status,     // status, symlinkStatus, exists
    List,       // one folder listing, or one step of a recursive walk
    Open,       // opening a file for reading or writing
    Read,       // reading from an open file
    Write,      // writing to an open file
    Copy,       // copyFile
    Rename,     // rename and renameNoReplace
    Remove,     // remove and removeAll
    CreateDir,  // createDirectory and createDirectories
    Resolve,    // canonical, weaklyCanonical
    ListEntry,  // reading the next entry of a listing (the read that finds the end counts too)
    Count_
};

struct Status {
    FileType type = FileType::none;  // not_found when nothing is there
    std::uint64_t size = 0;          // regular files only
    std::int64_t mtimeNs = 0;        // modification time, nanoseconds since the epoch
    std::uint64_t device = 0;        // the file system's identity of the object: device and inode
    std::uint64_t inode = 0;
    bool known() const { return type != FileType::none; }
    bool exists() const { return type != FileType::none && type != FileType::not_found; }
    bool isRegular() const { return type == FileType::regular; }
    bool isDirectory() const { return type == FileType::directory; }
    bool isSymlink() const { return type == FileType::symlink; }
};

// Status following links. A missing path gives type not_found and no error.
Status status(const Path& p, std::error_code& ec);
// Status of the entry itself, never following a final link.
Status symlinkStatus(const Path& p, std::error_code& ec);
// Something is there (status readable and not "not found"); errors count as absent.
bool exists(const Path& p);
// Both paths lead (links followed) to the same object by device and inode, so a bind mount or a
// second link counts as the same folder; an error counts as different objects.
bool sameObject(const Path& a, const Path& b);

// Who may read what a call creates. Owner-only (folders 0700, files 0600) is for temporary
// folders that hold copies of a user's files.
enum class Access : std::uint8_t { Shared, OwnerOnly };

struct DirEntry {
    std::string name;               // the bare name
    FileType type = FileType::none; // of the entry itself (a link is symlink); unknown when the system does not say
};
// Non-recursive listing in the order the system yields it. "." and ".." are left out.
// On a broken-off listing, the entries read so far are kept and ec is set.
std::vector<DirEntry> listDirectory(const Path& folder, std::error_code& ec);
// Calls visit(entry) for every entry directly in folder; stops when visit returns false. opened,
// when given, tells a folder that could not be opened from a listing that broke off later.
bool forEachEntry(const Path& folder, const std::function<bool(const DirEntry&)>& visit, std::error_code& ec,
                  bool* opened = nullptr);

struct WalkEntry {
    Path path;      // full path
    Path relative;  // relative to the walked root
    FileType type = FileType::none;  // of the entry itself
};
// Recursive walk without following links into folders. Folders that cannot be opened below the
// root are reported through onError (when given) and skipped; an unreadable root sets ec.
std::vector<WalkEntry> walkRecursive(const Path& root, std::error_code& ec,
                                     const std::function<void(const Path&, std::error_code)>& onError = {});

// Reads the whole of a regular file. Anything but a regular file (after following links) fails
// with EISDIR/EINVAL, so a folder is never read as an enormous file.
bool readFile(const Path& p, std::string& out, std::error_code& ec);
// Reads at most maxBytes from the start of a regular file.
bool readFilePrefix(const Path& p, std::size_t maxBytes, std::string& out, std::error_code& ec);

// An open file for reading in chunks (hashing large files).
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile(InputFile&& o) noexcept;
    InputFile& operator=(InputFile&& o) noexcept;
    ~InputFile();
    // Opens a regular file (links followed). Fails for anything else.
    bool open(const Path& p, std::error_code& ec);
    // Returns the bytes read, 0 at the end; -1 with ec set on error.
    long read(char* buf, std::size_t n, std::error_code& ec);
    // Moves to an absolute offset (counted as a read). Seeking past the end is allowed; reads there give 0.
    bool seek(std::uint64_t offset, std::error_code& ec);
    std::uint64_t size() const { return size_; }
    bool isOpen() const { return fd_ >= 0; }
    void close();

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Creates p exclusively (O_CREAT|O_EXCL|O_NOFOLLOW), writes data and closes. Never writes through a link.
bool writeNewFile(const Path& p, std::string_view data, std::error_code& ec);

// The one way files are replaced: data goes into "<target>.qvn-part", created exclusively (when
// that name is taken, "-2", "-3" ... are appended and whatever holds it is left alone), then one
// rename puts it over the target. If anything fails, or the object dies uncommitted, the
// temporary file it created is removed and the target is untouched.
class ReplacementFile {
public:
    explicit ReplacementFile(Path target, std::string suffix = ".qvn-part", Access access = Access::Shared);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();
    bool open(std::error_code& ec);
    bool write(std::string_view data, std::error_code& ec);
    bool commit(std::error_code& ec);
    void discard();
    const Path& tempPath() const { return temp_; }

private:
    Path target_;
    std::string suffix_;
    Path temp_;
    Access access_ = Access::Shared;
    int fd_ = -1;
    bool created_ = false;
};
// open + write + commit of a ReplacementFile.
bool replaceFile(const Path& target, std::string_view data, std::error_code& ec);

// Copies a regular file's bytes. With overwrite false an existing destination is an error
// (EEXIST). The destination is never written through a link: an existing link is replaced
// when overwriting is allowed, and refused otherwise.
bool copyFile(const Path& from, const Path& to, bool overwrite, std::error_code& ec,
              Access access = Access::Shared);

// rename(2): replaces an existing target.
bool rename(const Path& from, const Path& to, std::error_code& ec);
// renameat2(RENAME_NOREPLACE): fails with EEXIST when the target exists, atomically. On a file
// system that refuses the flag (EINVAL on some network and FUSE mounts) a file is linked under
// the new name and unlinked under the old, and anything else is renamed after a check that
// nothing is at the target.
bool renameNoReplace(const Path& from, const Path& to, std::error_code& ec);

// The reason a change inside folder failed, for a message. A refusal to write there (permissions,
// a read-only mount) names the folder and says it is not writable, so the user knows what to mend.
std::string changeFailureText(const Path& folder, const std::error_code& ec);
// The folder that refused when creating `folder` and its missing parents failed: the nearest of
// them that exists.
Path refusingAncestor(const Path& folder);

// Removes a file, link or empty folder. A missing path is not an error; returns whether something went.
bool remove(const Path& p, std::error_code& ec);
// Removes p and makes sure it is gone: true when nothing is left at p (also when nothing was there).
// On false, reason is the system's text, or "the file is still there" when it is and no error was given.
bool removeForGood(const Path& p, std::string& reason);
// Removes a tree without following links. Returns the number of entries removed.
std::uint64_t removeAll(const Path& p, std::error_code& ec);

// True when it was created.
bool createDirectory(const Path& p, std::error_code& ec, Access access = Access::Shared);
// True when something was created; an existing folder is fine. Folders it creates get the access.
bool createDirectories(const Path& p, std::error_code& ec, Access access = Access::Shared);

Path canonical(const Path& p, std::error_code& ec);
Path weaklyCanonical(const Path& p, std::error_code& ec);
Path relative(const Path& p, const Path& base);  // lexical
Path tempDirectoryPath(std::error_code& ec);

// Failure injection for tests. Counts calls per kind from the moment a failure is armed (n = 0
// only counts, so a test can learn how many calls an operation makes); the
// N-th call (1-based) of that kind fails with the given error, and later calls succeed again.
// Thread-safe; the scan's tasks may meet it too.
namespace FaultInjection {
    void failNth(Op op, unsigned n, std::errc error);
    // Fails the N-th call of any of the mutating kinds (Open for writing, Write, Copy, Rename,
    // Remove, CreateDir), counted together, so a test can walk one failure over a whole operation.
    void failNthMutation(unsigned n, std::errc error);
    // The N-th call of that kind throws std::bad_alloc instead, as an allocation that fails
    // inside a reader would. Meant for kinds no destructor calls (Read, Open).
    void throwNth(Op op, unsigned n);
    // As failNthMutation, and then also the M-th mutating call after that first failure, so a
    // test can fail an operation and, in turn, each step of its undo.
    void failNthMutationThen(unsigned n, unsigned m, std::errc error);
    // As throwNth, and then the M-th mutating call after the throw fails with error, so a test can
    // fail each step of the undo that a thrown read sets off.
    void throwNthThen(Op op, unsigned n, unsigned m, std::errc error);
    // Fails the first call of that kind on path (compared lexically normal), so a test that means
    // one file does not depend on how many other calls come first. A rename or copy is on both of
    // its paths; reads and seeks of an open InputFile name no path and never match, and a
    // ReplacementFile's writes are on its temporary file, not on the target.
    void failAt(Op op, const Path& path, std::errc error);
    // As failAt, but the N-th call of that kind on path fails.
    void failNthAt(Op op, const Path& path, unsigned n, std::errc error);
    // As failAt, but that call throws std::bad_alloc.
    void throwAt(Op op, const Path& path);
    void clear();
    // Calls counted since the last clear() or arming.
    unsigned calls(Op op);
    unsigned mutationCalls();
    bool fired();        // whether the armed failure happened
    // The mutating calls counted when the armed failure happened (the failing call included when it
    // is a mutating one); 0 while it has not happened.
    unsigned firedAtMutation();
    bool secondFired();  // whether the second failure of failNthMutationThen or throwNthThen happened
}

// Arms a failure for the life of the object; one factory per kind of FaultInjection. A moved-from
// object no longer clears, so a factory's result can go into a std::optional (emplace it into an
// empty one: destroying an engaged one clears whatever is armed).
class [[nodiscard]] ScopedFault {
public:
    static ScopedFault failNth(Op op, unsigned n, std::errc error) {
        FaultInjection::failNth(op, n, error);
        return ScopedFault();
    }
    static ScopedFault failNthMutation(unsigned n, std::errc error) {
        FaultInjection::failNthMutation(n, error);
        return ScopedFault();
    }
    static ScopedFault throwNth(Op op, unsigned n) {
        FaultInjection::throwNth(op, n);
        return ScopedFault();
    }
    static ScopedFault failNthMutationThen(unsigned n, unsigned m, std::errc error) {
        FaultInjection::failNthMutationThen(n, m, error);
        return ScopedFault();
    }
    static ScopedFault throwNthThen(Op op, unsigned n, unsigned m, std::errc error) {
        FaultInjection::throwNthThen(op, n, m, error);
        return ScopedFault();
    }
    static ScopedFault failAt(Op op, const Path& path, std::errc error) {
        FaultInjection::failAt(op, path, error);
        return ScopedFault();
    }
    static ScopedFault failNthAt(Op op, const Path& path, unsigned n, std::errc error) {
        FaultInjection::failNthAt(op, path, n, error);
        return ScopedFault();
    }
    static ScopedFault throwAt(Op op, const Path& path) {
        FaultInjection::throwAt(op, path);
        return ScopedFault();
    }
    ScopedFault(ScopedFault&& o) noexcept : armed_(o.armed_) { o.armed_ = false; }
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
    ScopedFault& operator=(ScopedFault&&) = delete;
    ~ScopedFault() {
        if (armed_) FaultInjection::clear();
    }

private:
    ScopedFault() = default;
    bool armed_ = true;
};

}  // namespace qv::fs
