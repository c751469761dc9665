/*
 * Rewrites PRAY blocks in memory when breeds change slots. For a creature archive each block is
 * handled by itself. For an agent archive a first pass collects the new names of the "FILE"
 * blocks, and a second renames those blocks and rewrites the tags and quoted script names that
 * refer to them. Tag blocks are parsed, edited through rewriteStringTags and serialized only when
 * a value changed, so the others keep their exact bytes. A tag block that does not parse is
 * skipped.
 */
#include "formats/archive_remap.h"

#include <map>
#include <optional>
#include <set>

#include "base/text.h"
#include "formats/genome.h"
#include "formats/name_helpers.h"
#include "formats/pray_tags.h"
#include "formats/remap_file_name.h"
#include "formats/wildcard.h"

namespace qv {

namespace {

using NameMap = std::map<std::string, std::string>;

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Drops the zero padding of a fixed-width name. Without a zero, find gives npos and substr returns
// the whole string.
std::string cutAtZero(const std::string& s) { return s.substr(0, s.find('\0')); }

// Replaces tag values through `rewrite`, re-encoded like the old value; true when any changed.
template <typename Rewrite>
bool rewriteStringTags(TagBlock& tags, Rewrite rewrite) {
    bool changed = false;
    for (auto& [name, value] : tags.stringTags) {
        std::string v = toUtf8(value);
        std::optional<std::string> n = rewrite(name, v);
        // Values are compared as UTF-8, and an empty optional means "not this tag". In both
        // unchanged cases the stored bytes are left alone instead of being encoded again.
        if (n && *n != v) {
            value = encodeLike(*n, value);
            changed = true;
        }
    }
    return changed;
}

// Accepts the three fixed names and "script " followed by digits alone, in any case: "Script 12"
// passes, "Script 1a" and "Script Count" do not.
bool isScriptTagName(std::string_view name) {
    std::string lower = toLowerAscii(name);
    if (lower == "script" || lower == "install script" || lower == "remove script") return true;
    constexpr std::string_view prefix = "script ";
    if (lower.size() <= prefix.size() || lower.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < lower.size(); ++i)
        if (lower[i] < '0' || lower[i] > '9') return false;
    return true;
}

// Scripts may name a file without its extension, so the renames are also kept by stem. "a00a.c16"
// to "a00b.c16" and "a00a.att" to "a00b.att" agree and give "a00a" to "a00b". Names without a dot
// on either side contribute nothing.
NameMap deriveStemRenames(const NameMap& fileRenames) {
    NameMap stems;
    std::set<std::string> dropped;
    for (const auto& [oldName, newName] : fileRenames) {
        std::size_t oldDot = oldName.rfind('.'), newDot = newName.rfind('.');
        if (oldDot == std::string::npos || newDot == std::string::npos) continue;
        std::string oldStem = oldName.substr(0, oldDot), newStem = newName.substr(0, newDot);
        if (dropped.contains(oldStem)) continue;
        auto [it, inserted] = stems.emplace(oldStem, newStem);
        // Two files with the same old stem but different new stems leave no single answer, so the
        // stem is removed. `dropped` remembers it; otherwise a third file with that stem would
        // insert it again.
        if (!inserted && it->second != newStem) {
            stems.erase(it);
            dropped.insert(oldStem);
        }
    }
    // A new name such as ".gen" has an empty stem, which would turn a quoted reference into "".
    for (auto it = stems.begin(); it != stems.end();) it = it->second.empty() ? stems.erase(it) : std::next(it);
    return stems;
}

// Quoted names in CAOS text; comments ("*" to the end of the line) are copied as they are.
std::string rewriteScriptReferences(std::string_view text, const NameMap& fileRenames, const NameMap& stemRenames) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        // Reached only outside a closed quoted string, because the branch below consumes such a
        // string whole. A "*" between quotes therefore starts no comment.
        if (c == '*') {
            std::size_t eol = text.find('\n', i);
            if (eol == std::string_view::npos) eol = text.size();
            out.append(text.substr(i, eol - i));
            i = eol;
        } else if (c == '"') {
            std::size_t j = i + 1;
            bool closed = false;
            while (j < text.size()) {
                // A backslash takes the next character with it, so \" does not end the string. At
                // the end of the text j may pass the size, which ends the loop with `closed` still
                // false.
                if (text[j] == '\\') {
                    j += 2;
                    continue;
                }
                if (text[j] == '\n') break;
                if (text[j] == '"') {
                    closed = true;
                    break;
                }
                ++j;
            }
            // Only the quote itself is copied and scanning resumes right behind it, so the rest of
            // the line and the lines after it are still examined.
            if (!closed) {
                out.push_back('"');
                ++i;
                continue;
            }
            std::string q(text.substr(i + 1, j - i - 1));
            // The map keys are lower case, so the lookup ignores case, and a full file name wins
            // over a stem. A name found in neither map is written back with its own spelling.
            std::string key = toLowerAscii(q);
            auto f = fileRenames.find(key);
            if (f != fileRenames.end()) {
                q = f->second;
            } else if (auto s = stemRenames.find(key); s != stemRenames.end()) {
                q = s->second;
            }
            out += '"' + q + '"';
            i = j + 1;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// Treats the tag value as a wildcard pattern and matches it with ".gen" against the old names in
// the table. If the matches share one new stem, that stem becomes the value. If they differ, the
// pattern is kept behind the table's prefix: "n*" with the prefix "x" becomes "x.n*". No match, no
// table or no prefix leaves the value as it was.
std::string resolveGenomeTag(const std::string& v, const FileRenameTable* table) {
    if (!table || v.empty()) return v;
    const std::string pattern = v + ".gen";
    const std::string* match = nullptr;
    bool ambiguous = false;
    for (const auto& [key, newName] : table->renames) {
        if (lowerExtension(key) != ".gen" || !wildcardMatch(pattern, key)) continue;
        if (!match || fileStem(newName) == fileStem(*match))
            match = &newName;
        else
            ambiguous = true;
    }
    if (ambiguous) return table->genomePrefix.empty() ? v : table->genomePrefix + "." + v;
    if (!match) return v;
    std::string stem = fileStem(*match);
    return stem.empty() ? v : stem;
}

}  // namespace

bool isCreatureRemapType(std::string_view type) {
    return type == "GENE" || type == "DSEX" || type == "EXPC" || type == "SFAM";
}

bool remapCreatureBlock(PrayBlock& block, const std::vector<GenusSlotMapping>& mappings) {
    // A "GENE" block is handed over whole as genome data and has no tags to parse, so it is dealt
    // with before parseTagBlock.
    if (block.type == "GENE") return !mappings.empty() && remapAppearanceGenes(block.data, mappings) > 0;
    if (!isCreatureRemapType(block.type)) return false;
    TagBlock tags = parseTagBlock(block.data);
    if (!tags.ok) return false;
    bool changed = rewriteStringTags(tags, [&](const std::string& name, const std::string& v) {
        return name == "Head Gallery" ? std::optional(remapGalleryName(v, mappings)) : std::nullopt;
    });
    if (changed) block.data = serializeTagBlock(tags);
    return changed;
}

std::int64_t remapCreatureArchive(std::vector<PrayBlock>& blocks, const std::vector<GenusSlotMapping>& mappings) {
    std::int64_t count = 0;
    for (PrayBlock& block : blocks)
        if (remapCreatureBlock(block, mappings)) ++count;
    return count;
}

std::int64_t remapAgentArchive(std::vector<PrayBlock>& blocks, const std::vector<GenusSlotMapping>& mappings,
                               const FileRenameTable* renameTable, std::vector<std::string>& tooLongNames) {
    // The slot mapping comes first and the rename table is applied to its result. Both passes use
    // this one lambda, so the names collected for references follow the same rule as the block
    // names.
    auto newFileName = [&](const std::string& old) {
        std::string n = remapBreedFileNameOnly(old, mappings);
        return renameTable ? applyRenameTable(*renameTable, n) : n;
    };
    // This pass has to finish before any tag is rewritten, because an "AGNT" or "EGGS" block may
    // stand ahead of the "FILE" blocks it names.
    NameMap fileRenames;
    for (const PrayBlock& block : blocks) {
        if (block.type != "FILE") continue;
        std::string old = blockName(block);
        std::string n = newFileName(old);
        if (n != old) fileRenames[toLowerAscii(old)] = n;
    }
    const NameMap stemRenames = deriveStemRenames(fileRenames);

    std::int64_t count = 0;
    for (PrayBlock& block : blocks) {
        if (block.type == "FILE") {
            const std::string old = blockName(block);
            const std::string n = newFileName(old);
            bool counted = false;
            if (n != old) {
                std::string encoded = encodeLike(n, cutAtZero(block.name));
                // The limit applies to encoded bytes, so the name is encoded before it is
                // measured. One that fills the field exactly is accepted; a shorter one is padded
                // with zeros to the full width.
                if (encoded.size() <= PrayNameSize) {
                    encoded.resize(PrayNameSize, '\0');
                    block.name = std::move(encoded);
                    counted = true;
                } else {
                    tooLongNames.push_back(old);
                }
            }
            const std::string lower = toLowerAscii(old);
            // The genes are remapped whether or not the file was renamed. `n == old` stands last
            // because && stops at the first false operand: placed earlier, it would skip the
            // genome of a renamed file.
            if (lower.size() > 4 && endsWith(lower, ".gen") && !mappings.empty() &&
                remapAppearanceGenes(block.data, mappings) > 0 && n == old)
                counted = true;
            // Adds 0 or 1, so a genome file that was both renamed and remapped counts once.
            count += counted;
            continue;
        }
        const bool agent = block.type == "AGNT" || block.type == "DSAG";
        const bool eggs = block.type == "EGGS";
        if (!agent && !eggs) continue;
        TagBlock tags = parseTagBlock(block.data);
        if (!tags.ok) continue;
        bool changed =
            rewriteStringTags(tags, [&](const std::string& name, const std::string& v) -> std::optional<std::string> {
                // The first match decides, and the block type limits most kinds. "Dependency 1"
                // holds a file name, whereas "Dependency Category 1" and "Dependency Count" hold
                // numbers and must stay out of the renaming.
                enum class Kind { Script, File, Genome, None } kind = Kind::None;
                if (agent && isScriptTagName(name))
                    kind = Kind::Script;
                else if (name.find("Dependency") != std::string::npos && name.find("Category") == std::string::npos &&
                         name.find("Count") == std::string::npos)
                    kind = Kind::File;
                else if (eggs && isGeneticsTag(name))
                    kind = Kind::Genome;
                else if (eggs && (name == "Egg Glyph File" || name == "Egg Glyph File 2" ||
                                  name == "Egg Gallery male" || name == "Egg Gallery female"))
                    kind = Kind::File;
                else if (agent && (name == "Agent Animation File" || name == "Agent Animation Gallery"))
                    kind = Kind::File;
                switch (kind) {
                    case Kind::Script:
                        // Only quoted names are replaced, so a script without a quote cannot
                        // change. Returning v itself counts as unchanged.
                        if ((fileRenames.empty() && stemRenames.empty()) || v.empty() ||
                            v.find('"') == std::string::npos)
                            return v;
                        return rewriteScriptReferences(v, fileRenames, stemRenames);
                    case Kind::Genome:
                        return resolveGenomeTag(v, renameTable);
                    case Kind::File: {
                        std::string n = remapGalleryName(v, mappings);
                        return renameTable ? applyRenameTable(*renameTable, n) : n;
                    }
                    case Kind::None:
                        break;
                }
                return std::nullopt;
            });
        // A block counts once, however many of its tags changed.
        if (changed) {
            block.data = serializeTagBlock(tags);
            ++count;
        }
    }
    return count;
}

}  // namespace qv
