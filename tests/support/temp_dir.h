// A fresh temporary folder per test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

private:
    std::filesystem::path path_;
};

// Writes bytes to a file, creating its folders. Throws on failure (test set-up only).
void writeBytes(const std::filesystem::path& p, std::string_view bytes);
std::string readBytes(const std::filesystem::path& p);
// The entries at and below root that others could read: folders not 0700, files not 0600.
std::vector<std::string> readableByOthers(const std::filesystem::path& root);

}  // namespace qv::test
