#include "services/text_paths.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(TextPaths, ConversionsGiveEmptyResultsForWhatDoesNotConvert) {
    EXPECT_TRUE(pathToWx(fs::Path("/home/u/caf\xE9")).empty());
    EXPECT_TRUE(toPath(wxString()).empty());
    EXPECT_TRUE(pathToWx(fs::Path()).empty());
    EXPECT_TRUE(toWx("").empty());
    // A lone surrogate has no UTF-8 form.
    wxString lone;
    lone += wxUniChar(0x61);
    lone += static_cast<wchar_t>(0xD800);
    EXPECT_TRUE(toPath(lone).empty());
    EXPECT_TRUE(toUtf8(lone).empty());
}

TEST(TextPaths, ValidUtf8PathsRoundTrip) {
    const fs::Path path("/home/u/\xC3\x89ttin/\xE2\x82\xAC norn.gen");
    const wxString wide = pathToWx(path);
    EXPECT_EQ(wide.length(), std::string("/home/u/Ettin/E norn.gen").size());
    EXPECT_EQ(toPath(wide), path);
    EXPECT_EQ(toWx("plain ascii"), wxString("plain ascii"));
}

TEST(TextPaths, AsciiLowerAndLastComponent) {
    EXPECT_EQ(asciiLower("Norn.C16"), "norn.c16");
    EXPECT_EQ(asciiLower("\xC3\x89 \xC9Z"), "\xC3\x89 \xC9z");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},     {"/", ""},  {"norn.gen", "norn.gen"}, {"/a/b/norn.gen", "norn.gen"}, {"/a/Genetics/", "Genetics"},
        {"a//", "a"}, {"/a", "a"}};
    for (const auto& [path, last] : cases) EXPECT_EQ(lastPathComponent(path), last) << path;
    EXPECT_EQ(lastPathComponent(fs::Path("/x/My Agents/")), "My Agents");
}

}  // namespace
}  // namespace qv
