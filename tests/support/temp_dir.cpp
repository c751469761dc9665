/*
 * Gives tests a scratch folder bound to an object's lifetime, plus file and permission helpers
 * that work on any path.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qv::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    // mkdtemp replaces the X's in place and creates the folder with mode 0700, so the buffer must
    // be writable and holds the real path only after the call.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeBytes(const std::filesystem::path& p, std::string_view bytes) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + p.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The match is exact, so 0644 is listed but so is 0400. Links are judged by their own mode, not
// their target's.
std::vector<std::string> readableByOthers(const std::filesystem::path& root) {
    std::vector<std::string> out;
    auto check = [&](const std::filesystem::path& p) {
        const std::filesystem::file_status st = std::filesystem::symlink_status(p);
        const auto wanted = std::filesystem::is_directory(st)
                                ? std::filesystem::perms::owner_all
                                : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
        if ((st.permissions() & std::filesystem::perms::mask) != wanted) out.push_back(p.string());
    };
    // The iterator does not yield root itself, so it is checked separately.
    check(root);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) check(entry.path());
    return out;
}

}  // namespace qv::test
