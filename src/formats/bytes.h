// Byte buffers of the game file formats, and little-endian reads that never run past the end.
// A read that does not fit returns false and leaves the position where it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline std::string_view asChars(ByteView b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }
inline ByteView asBytes(std::string_view s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

inline std::uint32_t loadU32le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void appendU32le(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

class ByteCursor {
public:
    explicit ByteCursor(ByteView data) : data_(data) {}
    std::uint64_t remaining() const { return data_.size() - pos_; }
    bool u32le(std::uint32_t& v) {
        if (remaining() < 4) return false;
        v = loadU32le(data_.data() + pos_);
        pos_ += 4;
        return true;
    }
    // The next n bytes as text; n is compared with what is left before anything is copied.
    bool text(std::uint64_t n, std::string& out) {
        if (remaining() < n) return false;
        out.assign(reinterpret_cast<const char*>(data_.data() + pos_), static_cast<std::size_t>(n));
        pos_ += n;
        return true;
    }
    bool lengthPrefixed(std::string& out) {
        std::uint64_t start = pos_;
        std::uint32_t n = 0;
        if (u32le(n) && text(n, out)) return true;
        pos_ = start;
        return false;
    }

private:
    ByteView data_;
    std::uint64_t pos_ = 0;
};

}  // namespace qv
