#include "scan/directory_index.h"

#include <optional>
#include <unordered_set>

#include "base/sha1.h"
#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/name_helpers.h"
#include "formats/package_files.h"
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

// What a breed file's extension (as parsed, without its dot) makes of it, in any letter case.
// The sprite kinds are numbered as their sprite format index.
enum class FileKind { C16 = 0, S16 = 1, S32 = 2, BodyData, Other };
FileKind fileKindOf(std::string_view extension) {
    if (extension.size() != 3) return FileKind::Other;
    const char a = toLowerAsciiChar(extension[0]);
    const char b = toLowerAsciiChar(extension[1]);
    const char c = toLowerAsciiChar(extension[2]);
    if (a == 'c' && b == '1' && c == '6') return FileKind::C16;
    if (a == 's' && b == '1' && c == '6') return FileKind::S16;
    if (a == 's' && b == '3' && c == '2') return FileKind::S32;
    if (a == 'a' && b == 't' && c == 't') return FileKind::BodyData;
    return FileKind::Other;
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
    explicit UppercaseFixer(const fs::Path& dir) : dir_(dir) {}

    UppercaseFix fix(const std::string& name, const std::string& corrected) {
        const fs::Path entry = dir_ / name;
        const fs::Path target = dir_ / corrected;
        std::error_code ec;
        // A link is never renamed or removed: the file it leads to may be the lower-case twin.
        const fs::Status self = fs::symlinkStatus(entry, ec);
        if (ec || !self.isRegular()) return UppercaseFix::Kept;
        const fs::Status there = fs::symlinkStatus(target, ec);
        if (ec) return UppercaseFix::Kept;
        const bool anotherEntry = there.exists() && isListed(corrected);
        if (there.exists() && !names_) return UppercaseFix::Kept;  // the folder could not be listed again
        if (!anotherEntry) {
            // Never replaces a file that turned up under the corrected name meanwhile.
            if (!fs::renameNoReplace(entry, target, ec)) return UppercaseFix::Kept;
            if (names_) names_->insert(corrected);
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
    // The folder's names, listed once on first need: most folders hold no upper-case slot letter.
    bool isListed(const std::string& name) {
        if (!listingTried_) {
            listingTried_ = true;
            std::unordered_set<std::string> names;
            std::string error;
            if (forEachRegularFileName(
                    dir_, [&](const std::string& n) { names.insert(n); }, error))
                names_.emplace(std::move(names));
        }
        return names_ && names_->count(name) != 0;
    }

    const fs::Path& dir_;
    bool listingTried_ = false;
    std::optional<std::unordered_set<std::string>> names_;
};

void recordFile(BreedFileSet& record, FileKind fileKind, const ParsedBreedFileName& parsed, bool female,
                std::string_view fileName) {
    const bool regularPart = isLowerLetter(parsed.partLetter);
    const int part = parsed.partLetter - 'a';
    const int sex = female ? 1 : 0;
    if (fileKind == FileKind::BodyData) {
        if (regularPart)
            record.bodyData.set(bodyDataBit(part, parsed.ageDigit, sex));
        else
            appendNameIgnoringCase(record.otherBodyDataNames, fileName);
    } else if (!parsed.overlayPrefix.empty()) {
        appendNameIgnoringCase(record.overlayNames, fileName);
    } else if (regularPart) {
        record.sprites.set(spriteBit(part, parsed.ageDigit, sex, static_cast<int>(fileKind)));
    } else {
        appendNameIgnoringCase(record.otherSpriteNames, fileName);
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

    UppercaseFixer fixer(dir);
    std::string corrected;
    // Map nodes never move, so a flat table of every possible key spares a hash lookup per file.
    std::vector<BreedFileSet*> recordOfKey(genus::Count * 256, nullptr);
    auto indexFile = [&](const std::string& name) {
        const std::optional<ParsedBreedFileName> parsed = parseBreedFileName(name);
        if (!parsed) return;
        const GenusAndSex genusAndSex = decodeGenusSexDigit(parsed->genusSexDigit);
        const FileKind fileKind = fileKindOf(parsed->extension);
        const bool accepted = (kind == DirectoryKind::Sprites && fileKind <= FileKind::S32) ||
                              (kind == DirectoryKind::BodyData && fileKind == FileKind::BodyData);

        std::string_view fileName = name;
        if (accepted && parsed->slotCodeText.size() == 1 && isUpperLetter(parsed->slotCodeText[0])) {
            corrected = composeBreedFileName(parsed->partLetter, parsed->genusSexDigit, parsed->ageDigit,
                                             parsed->slotNumber, parsed->extension, parsed->overlayPrefix);
            switch (fixer.fix(name, corrected)) {
                case UppercaseFix::Renamed:
                    fileName = corrected;
                    break;
                case UppercaseFix::Kept:
                    index.uppercaseNames.push_back(name);
                    break;
                case UppercaseFix::Duplicate:
                    return;
            }
        }

        const std::uint32_t key = slotKey(genusAndSex.genus, parsed->slotNumber);
        BreedFileSet*& record = recordOfKey[key];
        if (!record) record = &index.records[key];
        if (accepted) recordFile(*record, fileKind, *parsed, genusAndSex.female, fileName);
    };
    std::string error;
    const bool complete = forEachRegularFileName(dir, indexFile, error);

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
