// Install records: one text manifest per primary target slot under <recordsRoot>/manifests,
// naming every file an install wrote. Writing goes through "<name>.qvn-part" and one rename, so a
// failure leaves the previous manifest untouched; reading is tolerant and never fails.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"

namespace qv {

struct InstalledFileRecord {
    std::string folderKey;  // "Genetics", "Images", ..., or "C3_" + key for Creatures 3
    std::string name;       // current name inside that folder
    std::string sha1;       // 40 lower-case hex digits, or empty
    bool replacedExisting = false;
    std::string backupPath;     // full path of the kept copy of a replaced file, or empty
    std::string installedName;  // name the file was installed under when since renamed, or empty
    std::string replacedSha1;   // hash of the replaced file, or empty
    // Set by the reader, never written: where the copy of backupPath is found now when the records
    // folder has moved since (empty: at backupPath itself), and why the copy is not used at all
    // (empty: it may be used). Braced, so initialiser lists may leave them out.
    std::string backupFoundAt{};
    std::string backupUnusable{};

    bool operator==(const InstalledFileRecord&) const = default;
};

// The copy of the replaced file to put back, empty when none was kept or it may not be used.
fs::Path usableBackupCopy(const InstalledFileRecord& record);

struct InstallManifest {
    bool loaded = false;
    bool incomplete = false;
    std::string source;
    std::string installed;
    std::vector<InstalledFileRecord> files;
    // "file" lines whose names are not plain file names: nothing acts on them, but a rewrite keeps
    // them as they were stored. They count on the "filecount" line.
    std::vector<std::string> keptFileLines;
    bool hasPrimary = false;
    Genus primaryGenus = 0;
    std::uint8_t primarySlot = 0;
    std::set<SlotKey> slots;
    std::vector<GenusSlotMapping> mappings;  // read back without regions
};

inline constexpr std::string_view ManifestHeader = "Quorvane install manifest 1";

// <recordsRoot>/manifests/<genus>-<slot>.manifest; empty when recordsRoot is empty.
fs::Path manifestPath(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot);

// True when the file is in place. Writes no message.
[[nodiscard]] bool writeManifest(const InstallManifest& manifest, const fs::Path& recordsRoot, Genus genus,
                                 std::uint8_t slot);
// Writes the manifest text into a new file at path (created exclusively, never over anything).
[[nodiscard]] bool writeManifestAs(const InstallManifest& manifest, const fs::Path& path, std::error_code& ec);

// Never fails: a missing, unreadable or foreign file gives loaded == false. Lines it does not
// know are passed over. A "file" line whose names are not plain file names goes to keptFileLines;
// a backup copy outside recordsRoot is used only when found at the same place below recordsRoot
// (the records folder moved), else the entry says why it is not used.
InstallManifest readManifest(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot);

// What stands at a record's place. Unreadable: a file that is there but could not be read at all
// (a status or read error, no header, CR LF line ends); writing over it would lose what it says,
// and with it the way to put back the files its install replaced.
enum class RecordFileState : std::uint8_t { Absent, Whole, Unreadable };
// Reads the record into manifest; reason gets the system's message when the file's status failed.
RecordFileState readRecordFile(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot, InstallManifest& manifest,
                               std::string& reason);
// "the install record for <Genus> <slot label> could not be read", with " (reason)" when reason is set.
std::string unreadableRecordText(Genus genus, std::uint8_t slot, const std::string& reason);

// The (genus, slot) of every manifest file, in folder order; probes every slot when the folder
// cannot be listed.
std::vector<SlotKey> listManifests(const fs::Path& recordsRoot);

// On false the system's reason (or "the file is still there") is put into error.
[[nodiscard]] bool removeManifest(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot, std::string& error);

// TAB, LF and CR become spaces.
std::string sanitizeManifestField(std::string_view text);
// One to three ASCII digits, else -1.
int parseSmallDecimal(std::string_view text);
// Rename replacing an existing target; true when no error was reported.
[[nodiscard]] bool tryRename(const fs::Path& from, const fs::Path& to);

}  // namespace qv
