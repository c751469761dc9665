/*
 * Turns a block's tag bytes into a TagBlock and back, and picks the file names an egg block refers
 * to. Both directions follow one layout: a count and the integer tags, then a count and the string
 * tags, with numbers in little-endian order and strings behind their length. eggFileNames parses a
 * block and passes the tags to collectFileTag, which adds names to two lists that the caller gets
 * back.
 */
#include "formats/pray_tags.h"

#include <algorithm>
#include <array>

#include "formats/read_limits.h"

namespace qv {

TagBlock parseTagBlock(ByteView data) {
    TagBlock tags;
    // Past the caps the block is no tag list any game wrote; it is not parsed at all, so a block of
    // millions of empty tags costs nothing.
    if (data.size() > MaxTagBlockSize) return tags;
    ByteCursor in(data);
    std::uint32_t count = 0;
    if (!in.u32le(count) || count > MaxTagCount) return tags;
    // Counts come from the file: tags are appended one by one as their bytes prove to exist.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::uint32_t value = 0;
        // A list cut off inside a tag returns here with ok still false; the tags completed before
        // it stay in the result.
        if (!in.lengthPrefixed(name) || !in.u32le(value)) return tags;
        tags.integerTags.emplace_back(std::move(name), value);
    }
    if (!in.u32le(count) || count > MaxTagCount) return tags;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name, value;
        if (!in.lengthPrefixed(name) || !in.lengthPrefixed(value)) return tags;
        tags.stringTags.emplace_back(std::move(name), std::move(value));
    }
    // Bytes after the last string tag are not looked at: they do not fail the parse, and
    // serializeTagBlock cannot give them back.
    tags.ok = true;
    return tags;
}

void appendLengthPrefixed(Bytes& out, std::string_view s) {
    appendU32le(out, static_cast<std::uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// The ok flag is not consulted, so tags from a broken parse would be written as a complete shorter
// list. One integer tag "A" = 5 and no string tags gives 4 + (4 + 1 + 4) + 4 = 17 bytes.
Bytes serializeTagBlock(const TagBlock& tags) {
    Bytes out;
    appendU32le(out, static_cast<std::uint32_t>(tags.integerTags.size()));
    for (const auto& [name, value] : tags.integerTags) {
        appendLengthPrefixed(out, name);
        appendU32le(out, value);
    }
    appendU32le(out, static_cast<std::uint32_t>(tags.stringTags.size()));
    for (const auto& [name, value] : tags.stringTags) {
        appendLengthPrefixed(out, name);
        appendLengthPrefixed(out, value);
    }
    return out;
}

bool isGeneticsTag(std::string_view name) {
    static constexpr std::array<std::string_view, 5> kNames = {
        "Genetics File", "Mother Genetics File", "Father Genetics File", "Mother Genetic File", "Father Genetic File"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

void collectFileTag(const TagBlock& tags, std::string_view tagName, std::vector<std::string>& list) {
    // Points into tags, and a later match overwrites an earlier one, so the last tag of that name
    // counts.
    const std::string* value = nullptr;
    for (const auto& [name, v] : tags.stringTags)
        if (name == tagName) value = &v;
    if (!value || value->find_first_not_of(" \t") == std::string::npos) return;
    std::string name = toUtf8(*value);
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
}

EggFiles eggFileNames(const PrayBlock& block) {
    EggFiles files;
    if (block.type != "EGGS") return files;
    TagBlock tags = parseTagBlock(block.data);
    if (!tags.ok) return files;
    // Both glyph tags feed one list, so a file named by both appears there once; the two gallery
    // tags work alike.
    collectFileTag(tags, "Egg Glyph File", files.glyphFiles);
    collectFileTag(tags, "Egg Glyph File 2", files.glyphFiles);
    collectFileTag(tags, "Egg Gallery male", files.galleryFiles);
    collectFileTag(tags, "Egg Gallery female", files.galleryFiles);
    return files;
}

}  // namespace qv
