// Builds ZIP archives byte by byte from the format's layout (local headers, data, central
// directory, end record), so a test can give an entry any name, size, type or broken data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

struct ZipEntry {
    std::string name = {};  // raw bytes as stored
    std::string data = {};  // uncompressed
    bool deflate = false;
    std::optional<std::uint32_t> declaredSize = std::nullopt;  // the uncompressed size written; the real one otherwise
    std::uint32_t unixMode = 0100644;                          // file type and permissions, stored as made on Unix
};

// A link entry: the data is the link's target.
ZipEntry zipLink(std::string name, std::string target);

std::string buildZip(const std::vector<ZipEntry>& entries);

}  // namespace qv::test
