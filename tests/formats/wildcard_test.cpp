#include "formats/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

struct WildcardCase {
    std::string pattern;
    std::string name;
    bool matches;
};

TEST(WildcardMatch, Cases) {
    const WildcardCase cases[] = {
        {"norn.bengal46*.gen", "norn.bengal46_5fk2.gen", true},
        {"norn.bengal46*.gen", "NORN.BENGAL46.GEN", true},
        {"norn.bengal46*.gen", "norn.bengal46.gno", false},
        {"a?c", "abc", true},
        {"a?c", "aXc", true},
        {"a?c", "ac", false},
        {"a?c", "abcd", false},
        {"*", "anything.gen", true},
        {"*", "", true},
        {"**", "", true},
        {"", "", true},
        {"", "a", false},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "abc", true},
        {"a*b*c", "acb", false},
        {"*b", "ab", true},
        {"*b", "bbb", true},
        {"*a", "ba", true},
        // The pattern's "*" is taken as a plain character against the name's "*", leaving no
        // restart point for the later mismatch.
        {"*a", "*ba", false},
        {"abc", "ab", false},
        {"ab", "abc", false},
        // Bytes, not characters: "?" stands for one byte of a two-byte UTF-8 letter.
        {"?", "\xc3\xa9", false},
        {"??", "\xc3\xa9", true},
        {"\xc3\xa9*", "\xc3\xa9t\xc3\xa9", true},
        // No case folding beyond ASCII.
        {"\xc3\xa9", "\xc3\x89", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << "'" << c.pattern << "' vs '" << c.name << "'";
}

TEST(WildcardMatch, EmbeddedNulIsAnOrdinaryByte) {
    using namespace std::string_literals;
    EXPECT_TRUE(wildcardMatch("a?b"s, "a\0b"s));
    EXPECT_FALSE(wildcardMatch("a\0b"s, "a"s));
    EXPECT_TRUE(wildcardMatch("a\0*"s, "a\0xyz"s));
}

}  // namespace
}  // namespace qv
