#include "scan/directory_index.h"

#include <optional>
#include <unordered_set>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/name_helpers.h"
#include "records/package_files.h"
#include "records/sha1.h"
#include "scan/breed_scanner.h"

namespace qv {

namespace {

bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

void appendNameIgnoringCase(std::vector<std::string>& names, std::string_view name) {
    for (const std::string& existing : names)
        if (equalsIgnoringAsciiCase(existing, name)) return;
    names.emplace_back(name);
}

enum class UppercaseFix {
    Renamed,    // the file now carries the corrected name
    Kept,       // left as found; reported
    Duplicate,  // an identical lower-case twin exists; the upper-case copy was removed
};

// Gives one file its lower-case slot letter. The folder's own listing decides whether the
// corrected name is another entry: when it is not listed yet something answers to it, the file
// system ignores case and that something is this very file.
class UppercaseFixer {
public:
    UppercaseFixer(const fs::Path& dir, const std::vector<std::string>& listed) : dir_(dir), listed_(listed) {}

    UppercaseFix fix(const std::string& name, const std::string& corrected) {
        const fs::Path entry = dir_ / name;
        const fs::Path target = dir_ / corrected;
        std::error_code ec;
        // A link is never renamed or removed: the file it leads to may be the lower-case twin.
        const fs::Status self = fs::symlinkStatus(entry, ec);
        if (ec || !self.isRegular()) return UppercaseFix::Kept;
        const fs::Status there = fs::symlinkStatus(target, ec);
        if (ec) return UppercaseFix::Kept;
        if (!there.exists() || !isListed(corrected)) {
            // Never replaces a file that turned up under the corrected name meanwhile.
            if (!fs::renameNoReplace(entry, target, ec)) return UppercaseFix::Kept;
            names().insert(corrected);
            return UppercaseFix::Renamed;
        }
        // Removing the entry a linked twin leads to would leave the link dangling.
        if (!there.isRegular()) return UppercaseFix::Kept;
        const Sha1Hex mine = sha1OfFile(entry);
        const Sha1Hex theirs = sha1OfFile(target);
        if (mine.empty() || mine != theirs) return UppercaseFix::Kept;
        fs::remove(entry, ec);
        return UppercaseFix::Duplicate;
    }

private:
    // Built on first need only: most folders hold no upper-case slot letter at all.
    std::unordered_set<std::string>& names() {
        if (!names_) names_.emplace(listed_.begin(), listed_.end());
        return *names_;
    }
    bool isListed(const std::string& name) { return names().count(name) != 0; }

    const fs::Path& dir_;
    const std::vector<std::string>& listed_;
    std::optional<std::unordered_set<std::string>> names_;
};

void recordFile(BreedFileSet& record, BreedScanner::DirectoryKind kind, const ParsedBreedFileName& parsed,
                bool female, const std::string& extension, std::string_view fileName) {
    const bool regularPart = isLowerLetter(parsed.partLetter);
    const int part = parsed.partLetter - 'a';
    if (kind == BreedScanner::DirectoryKind::Sprites) {
        if (!parsed.overlayPrefix.empty())
            appendNameIgnoringCase(record.overlayNames, fileName);
        else if (regularPart)
            record.sprites.set(spriteBit(part, parsed.ageDigit, female, spriteFormatIndex(extension)));
        else
            appendNameIgnoringCase(record.otherSpriteNames, fileName);
    } else {
        if (regularPart)
            record.bodyData.set(bodyDataBit(part, parsed.ageDigit, female));
        else
            appendNameIgnoringCase(record.otherBodyDataNames, fileName);
    }
}

}  // namespace

const BreedFileSet* findIndexRecord(const DirectoryIndex& index, Genus genus, std::uint8_t slot) {
    const auto found = index.records.find(slotKey(genus, slot));
    return found == index.records.end() ? nullptr : &found->second;
}

void BreedScanner::indexDirectory(const fs::Path& dir, DirectoryIndex& index, DirectoryKind kind,
                                  std::vector<std::string>* warnings) {
    std::error_code ec;
    const fs::Status folder = fs::status(dir, ec);
    if (ec || !folder.exists()) return;

    // The whole listing comes first, so renames below cannot make the walk meet a file twice.
    std::vector<std::string> listed;
    std::string error;
    const bool complete =
        forEachRegularFile(dir, [&](const fs::Path& file) { listed.push_back(file.filename().string()); }, error);

    UppercaseFixer fixer(dir, listed);
    std::string corrected;
    for (const std::string& name : listed) {
        std::optional<ParsedBreedFileName> parsed = parseBreedFileName(name);
        if (!parsed) continue;
        const GenusAndSex genusAndSex = decodeGenusSexDigit(parsed->genusSexDigit);
        const std::string extension = "." + toLowerAscii(parsed->extension);
        const bool accepted = (kind == DirectoryKind::Sprites && isSpriteExtension(extension)) ||
                              (kind == DirectoryKind::BodyData && extension == ".att");

        std::string_view fileName = name;
        if (accepted && parsed->slotCodeText.size() == 1 && isUpperLetter(parsed->slotCodeText[0])) {
            corrected = composeBreedFileName(parsed->partLetter, parsed->genusSexDigit, parsed->ageDigit,
                                             parsed->slotNumber, parsed->extension, parsed->overlayPrefix);
            switch (fixer.fix(name, corrected)) {
                case UppercaseFix::Renamed: fileName = corrected; break;
                case UppercaseFix::Kept: index.uppercaseNames.push_back(name); break;
                case UppercaseFix::Duplicate: continue;
            }
        }

        BreedFileSet& record = index.records[slotKey(genusAndSex.genus, parsed->slotNumber)];
        if (accepted) recordFile(record, kind, *parsed, genusAndSex.female, extension, fileName);
    }

    if (!complete && warnings)
        warnings->push_back(dir.string() + " could not be fully read (" + error +
                            "). Some breed files may be missing from the scan.");
}

DirectoryIndex indexGameFolders(const GameDirectories& dirs, const ProgressCallback& progress,
                                std::vector<std::string>* warnings) {
    DirectoryIndex index;
    index.records.max_load_factor(1.0f);
    if (progress) progress("Scanning game folders...", 0, 1);
    if (!dirs.images.empty())
        BreedScanner::indexDirectory(dirs.images, index, BreedScanner::DirectoryKind::Sprites, warnings);
    if (!dirs.bodyData.empty())
        BreedScanner::indexDirectory(dirs.bodyData, index, BreedScanner::DirectoryKind::BodyData, warnings);
    return index;
}

void mergeIndexRecord(const DirectoryIndex& index, Genus genus, unsigned char slot, BreedFileSet& target) {
    const BreedFileSet* record = findIndexRecord(index, genus, slot);
    if (!record) return;
    target.sprites |= record->sprites;
    target.bodyData |= record->bodyData;
    appendNamesIgnoringCase(target.overlayNames, record->overlayNames);
    appendNamesIgnoringCase(target.otherSpriteNames, record->otherSpriteNames);
    appendNamesIgnoringCase(target.otherBodyDataNames, record->otherBodyDataNames);
}

bool hasIndexedBodyPartFiles(const DirectoryIndex& index, Genus genus, unsigned char slot) {
    const BreedFileSet* record = findIndexRecord(index, genus, slot);
    return record && hasBodyPartFiles(*record);
}

}  // namespace qv
