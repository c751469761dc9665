/*
 * Checks SHA-1 hashing of memory, of split updates and of files against published vectors, against
 * each other and, where it is installed, against the system's sha1sum. Test data comes from a
 * seeded generator, so a failure can be repeated. The sizes cluster around the 64-byte block and
 * its padding limit, where hashing code tends to go wrong.
 */
#include "base/sha1.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::writeBytes;

// The standard fixes the output of mt19937 for a given seed, so the same stream number gives the
// same bytes on every run.
std::string randomBytes(std::size_t n, unsigned stream) {
    std::mt19937 gen(stream);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

// The reference tool's answer for a file, or empty when the tool is not there.
std::string referenceSha1(const fs::Path& file) {
    const char* tool = "/usr/bin/sha1sum";
    if (::access(tool, X_OK) != 0) return {};
    std::string command = std::string(tool) + " '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[128] = {};
    // sha1sum prints the 40 hex digits first and the file name after them, so the rest of the line
    // is dropped.
    std::string out = std::fgets(line, sizeof line, pipe) ? std::string(line, 40) : std::string();
    ::pclose(pipe);
    return out;
}

TEST(Sha1, StandardTestVectors) {
    struct Case {
        std::string message;
        const char* hex;
    };
    const Case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) EXPECT_EQ(sha1OfBytes(c.message), c.hex) << c.message.size() << " bytes";
}

TEST(Sha1, SplitUpdatesGiveTheSameHashAsOneUpdate) {
    const std::string data = randomBytes(1000, 7);
    const Sha1Hex whole = sha1OfBytes(data);
    for (std::size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 127u, 999u}) {
        Sha1Context ctx;
        // substr shortens the last piece by itself: in pieces of 3, the final one starts at 999
        // and holds one byte.
        for (std::size_t at = 0; at < data.size(); at += piece) ctx.update(std::string_view(data).substr(at, piece));
        ctx.update(nullptr, 0);
        EXPECT_EQ(sha1FinalHex(ctx), whole) << "pieces of " << piece;
    }
}

TEST(Sha1, FilesMatchTheReferenceToolAtEveryBlockAndChunkBoundary) {
    TempDir dir;
    unsigned stream = 1;
    // Padding needs 9 bytes more than the data: 55 + 9 fills one block exactly, while 56 spills
    // into a second; 119 and 120 do the same one block later.
    for (std::size_t size : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 65535u, 65536u, 65537u, 1048579u}) {
        const std::string data = randomBytes(size, stream++);
        const fs::Path file = dir / ("f" + std::to_string(size));
        writeBytes(file, data);
        const Sha1Hex got = sha1OfFile(file);
        EXPECT_EQ(got, sha1OfBytes(data)) << size;
        EXPECT_EQ(got.size(), 40u);
        EXPECT_EQ(got.find_first_not_of("0123456789abcdef"), std::string::npos);
        const std::string reference = referenceSha1(file);
        // An empty reference means the tool gave no answer, and the comparison with the in-memory
        // hash has to do.
        if (!reference.empty()) {
            EXPECT_EQ(got, reference) << size;
        }
    }
}

TEST(Sha1, UnreadableFilesGiveNoHash) {
    TempDir dir;
    EXPECT_EQ(sha1OfFile(dir / "missing"), "");
    EXPECT_EQ(sha1OfFile(dir.path()), "");  // a folder is not hashed
    writeBytes(dir / "f", randomBytes(200000, 3));
    {
        // The second read fails part-way through the file.
        const auto fault = fs::ScopedFault::failNth(fs::Op::Read, 2, std::errc::io_error);
        EXPECT_EQ(sha1OfFile(dir / "f"), "");
        // Proves that the file really took more than one read, so the empty result comes from a
        // failure after some data was already hashed.
        EXPECT_TRUE(fs::FaultInjection::fired());
    }
    EXPECT_EQ(sha1OfFile(dir / "f").size(), 40u);
}

}  // namespace
}  // namespace qv
