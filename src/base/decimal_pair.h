// Reads "<number>-<number>" at the start of a text, the way the "%d-%d" scan pattern does
// (leading blanks, optional sign, digits, a "-" right after, anything after the second number
// ignored), but without overflow: a number too long for 64 bits makes the scan fail.
#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

namespace detail {
inline bool isScanBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

inline bool scanSignedDecimal(std::string_view s, std::size_t& i, std::int64_t& value) {
    while (i < s.size() && isScanBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::size_t start = i;
    std::int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (v > (INT64_MAX - 9) / 10) return false;
        v = v * 10 + (s[i] - '0');
    }
    if (i == start) return false;
    value = negative ? -v : v;
    return true;
}
}  // namespace detail

// True when both numbers were read.
inline bool scanDecimalPair(std::string_view s, std::int64_t& first, std::int64_t& second) {
    std::size_t i = 0;
    if (!detail::scanSignedDecimal(s, i, first)) return false;
    if (i >= s.size() || s[i] != '-') return false;
    ++i;
    return detail::scanSignedDecimal(s, i, second);
}

}  // namespace qv
