#include "support/pray_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace qv::test {

std::string u32le(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

std::string zlibCompress(std::string_view data) {
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(length);
    return out;
}

PrayBuilder::PrayBuilder() : bytes_("PRAY") {}

PrayBuilder& PrayBuilder::header(std::string_view type, std::string_view name, std::uint32_t storedSize,
                                 std::uint32_t size, std::uint32_t flags) {
    std::string t(type.substr(0, 4));
    t.resize(4, '\0');
    std::string n(name.substr(0, 128));
    n.resize(128, '\0');
    bytes_ += t + n + u32le(storedSize) + u32le(size) + u32le(flags);
    return *this;
}

PrayBuilder& PrayBuilder::block(std::string_view type, std::string_view name, std::string_view data, bool compressed) {
    auto size = static_cast<std::uint32_t>(data.size());
    if (!compressed) return header(type, name, size, size, 0).raw(data);
    std::string z = zlibCompress(data);
    return header(type, name, static_cast<std::uint32_t>(z.size()), size, 1).raw(z);
}

PrayBuilder& PrayBuilder::raw(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
}

TagBlockBuilder& TagBlockBuilder::integer(std::string_view name, std::uint32_t value) {
    ints_ += u32le(static_cast<std::uint32_t>(name.size())) + std::string(name) + u32le(value);
    if (!intOverride_) ++intCount_;
    return *this;
}

TagBlockBuilder& TagBlockBuilder::string(std::string_view name, std::string_view value) {
    strings_ += u32le(static_cast<std::uint32_t>(name.size())) + std::string(name) +
                u32le(static_cast<std::uint32_t>(value.size())) + std::string(value);
    if (!stringOverride_) ++stringCount_;
    return *this;
}

TagBlockBuilder& TagBlockBuilder::declareIntegers(std::uint32_t n) {
    intOverride_ = true;
    intCount_ = n;
    return *this;
}

TagBlockBuilder& TagBlockBuilder::declareStrings(std::uint32_t n) {
    stringOverride_ = true;
    stringCount_ = n;
    return *this;
}

std::string TagBlockBuilder::str() const { return u32le(intCount_) + ints_ + u32le(stringCount_) + strings_; }

}  // namespace qv::test
