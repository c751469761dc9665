// The stored layout of one PRAY block header, and the exact read the archive's walkers share.
#pragma once

#include <cstdint>
#include <string>

#include "base/fs.h"

namespace qv {

struct RawPrayHeader {
    std::string type;     // cut at its first NUL
    std::string rawName;  // all 128 bytes as stored
    std::uint32_t storedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
};

// The fields of the 144 header bytes at h.
RawPrayHeader decodePrayHeader(const std::uint8_t* h);

// Reads exactly n bytes; false at an error or at the end of the file before them.
bool readExact(fs::InputFile& in, std::uint8_t* buf, std::uint64_t n);

}  // namespace qv
