/*
 * Tests the conversions between UTF-8 bytes, wxString and paths, together with search folding,
 * ASCII lowercasing and finding the last path component. Tables pair inputs with exact results,
 * including malformed bytes and unpaired surrogates, which must turn into U+FFFD instead of
 * emptying the text. Valid paths must survive the trip to wxString and back unchanged.
 */
#include "services/text_paths.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The code points of a wxString, to compare without any conversion of its own.
std::u32string codePoints(const wxString& text) {
    std::u32string out;
    for (wxUniChar c : text) out += static_cast<char32_t>(c.GetValue());
    return out;
}

TEST(TextPaths, BytesToTextNeverEmptiesANonEmptyText) {
    struct Case {
        std::string bytes;
        std::u32string shown;
        std::string back;  // toUtf8 of the shown text
    };
    const std::string fffd = "\xEF\xBF\xBD";
    // A cut-off sequence that began correctly counts as one error: E2 82 gives one U+FFFD. In ED
    // A0 80 the second byte is not allowed after ED, so each of the three bytes is replaced
    // separately.
    const Case cases[] = {
        {"", U"", ""},
        {"Lynx & L\xC3\xB6we \xC3\xA6r\xC3\xB8", U"Lynx & L\u00F6we \u00E6r\u00F8", "Lynx & L\xC3\xB6we \xC3\xA6r\xC3\xB8"},
        {"\xE2\x82\xAC \xF0\x9F\x90\x88", U"\u20AC \U0001F408", "\xE2\x82\xAC \xF0\x9F\x90\x88"},
        // Latin-1 file names, stray and cut-off sequences: one U+FFFD each, the rest kept.
        {"caf\xE9.gen", U"caf\uFFFD.gen", "caf" + fffd + ".gen"},
        {"\xE9", U"\uFFFD", fffd},
        {"a\xE2\x82", U"a\uFFFD", "a" + fffd},
        {"\x80\xBFz", U"\uFFFD\uFFFDz", fffd + fffd + "z"},
        // Overlong forms, encoded surrogates and code points above U+10FFFF are not UTF-8.
        {"\xC0\xAF", U"\uFFFD\uFFFD", fffd + fffd},
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", fffd + fffd + fffd},
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", fffd + fffd + fffd + fffd},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codePoints(toWx(c.bytes)), c.shown) << c.bytes;
        EXPECT_EQ(codePoints(pathToWx(fs::Path(c.bytes))), c.shown) << c.bytes;
        // For malformed input this differs from the original bytes, since a replaced byte cannot
        // be recovered.
        EXPECT_EQ(toUtf8(toWx(c.bytes)), c.back) << c.bytes;
    }
}

TEST(TextPaths, TextToBytesIsUtf8AndNeverEmpty) {
    wxString lone;
    lone += wxUniChar(0x61);
    // Half of a surrogate pair has no UTF-8 form, so it becomes EF BF BD.
    lone += static_cast<wchar_t>(0xD800);
    EXPECT_EQ(toUtf8(lone), "a\xEF\xBF\xBD");
    EXPECT_EQ(toPath(lone), fs::Path("a\xEF\xBF\xBD"));
    // A pair of surrogates is the one character it stands for.
    wxString pair;
    // 0xD83D and 0xDC08 combine to 0x10000 + 0x3D * 0x400 + 0x08 = U+1F408.
    pair += static_cast<wchar_t>(0xD83D);
    pair += static_cast<wchar_t>(0xDC08);
    EXPECT_EQ(toUtf8(pair), "\xF0\x9F\x90\x88");
    // The explicit length carries the text past the NUL; the conversion must stop there, so "/../"
    // never reaches a path.
    EXPECT_EQ(toUtf8(wxString(L"nul.txt\0/../x.c16", 16)), "nul.txt");
    EXPECT_TRUE(toPath(wxString()).empty());
    EXPECT_TRUE(toUtf8(wxString()).empty());

    const fs::Path path("/home/j\xC3\xB6se/\xC3\x89ttin & Co/\xE2\x82\xAC norn.gen");
    EXPECT_EQ(toPath(pathToWx(path)), path);
    EXPECT_EQ(toUtf8(wxString(L"Lynx & L\u00F6we \u00E6r\u00F8")), "Lynx & L\xC3\xB6we \xC3\xA6r\xC3\xB8");
}

TEST(TextPaths, SearchFoldingIgnoresCaseBeyondAscii) {
    struct Case {
        std::string text, folded;
    };
    // Literals such as "\xC3\x89" "clair" are split because the "c" would otherwise be read as
    // another hex digit.
    const Case cases[] = {
        {"\xC3\x89" "clair", "\xC3\xA9" "clair"},  // Éclair
        {"ZO\xC3\x8B", "zo\xC3\xAB"},             // ZOË
        {"\xD0\x96\xD0\xA3\xD0\x9A", "\xD0\xB6\xD1\x83\xD0\xBA"},  // ЖУК
        {"Lynx & L\xC3\xB6we", "lynx & l\xC3\xB6we"},
        {"INDIGO", "indigo"},
        {"caf\xE9", "caf\xEF\xBF\xBD"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(foldForSearch(c.text), c.folded) << c.text;
}

TEST(TextPaths, ValidUtf8PathsRoundTrip) {
    const fs::Path path("/home/u/\xC3\x89ttin/\xE2\x82\xAC norn.gen");
    const wxString wide = pathToWx(path);
    // The ASCII text stands in for the length: É and € count as one character each, giving 24,
    // although the path is 27 bytes long.
    EXPECT_EQ(wide.length(), std::string("/home/u/Ettin/E norn.gen").size());
    EXPECT_EQ(toPath(wide), path);
    EXPECT_EQ(toWx("plain ascii"), wxString("plain ascii"));
}

TEST(TextPaths, AsciiLowerAndLastComponent) {
    EXPECT_EQ(asciiLower("Norn.C16"), "norn.c16");
    // Bytes outside ASCII stay as they are, whether part of a valid É or a stray C9; only the Z
    // changes.
    EXPECT_EQ(asciiLower("\xC3\x89 \xC9Z"), "\xC3\x89 \xC9z");
    // Trailing slashes are skipped, so "a//" gives "a", while "/" has no component and gives an
    // empty string.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},     {"/", ""},  {"norn.gen", "norn.gen"}, {"/a/b/norn.gen", "norn.gen"}, {"/a/Genetics/", "Genetics"},
        {"a//", "a"}, {"/a", "a"}};
    for (const auto& [path, last] : cases) EXPECT_EQ(lastPathComponent(path), last) << path;
    EXPECT_EQ(lastPathComponent(fs::Path("/x/My Agents/")), "My Agents");
}

}  // namespace
}  // namespace qv
