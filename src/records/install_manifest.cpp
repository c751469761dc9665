/*
 * Turns an install record into tab-separated lines and back, and finds, lists and removes the
 * record files. Both writers share manifestText, and manifestPath decides where a slot's record
 * stands for reading, writing, probing and removal. Reading checks the header, then sorts lines by
 * their first field; a file line either becomes an entry through readFileLine or is kept as raw
 * text, so a rewrite does not lose it. Where a backup copy may be read is settled during that read
 * and stored in the entry, and usableBackupCopy later answers from those fields alone.
 */
#include "records/install_manifest.h"

#include <algorithm>

#include "base/decimal_pair.h"
#include "base/paths.h"
#include "base/text.h"
#include "formats/breed_file_name.h"

namespace qv {

namespace {

// Empty fields are kept so that positions stay fixed: a line with "file", "a", nothing and "b"
// gives four fields, the third one empty. Even a line without a tab gives one field, so f[0] can
// be read without a check. The views point into the line's text and must not outlive it.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Bounds both numbers before they are narrowed to Genus and std::uint8_t. The -1 that
// parseSmallDecimal returns for bad text fails here too, and so does slot 255 although it would
// fit in a byte.
bool validPair(int genus, int slot) { return genus >= 0 && genus <= 3 && slot >= 0 && slot <= 254; }

// The count on a "filecount" line: one to nine ASCII digits, else none.
bool parseFileCount(std::string_view text, std::uint32_t& count) {
    // Nine digits give at most 999999999, which fits in 32 bits, so the sum below cannot overflow.
    // On failure count keeps its old value.
    if (text.empty() || text.size() > 9) return false;
    std::uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
    }
    count = v;
    return true;
}

// "%Y-%m-%d_%H-%M-%S", with "-<n>" after it when that folder was taken: the name of an
// operation's own backup folder.
bool isBackupStamp(std::string_view name) {
    constexpr std::string_view shape = "0000-00-00_00-00-00";
    if (name.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = name[i] >= '0' && name[i] <= '9';
        // A 0 in the shape accepts any digit, while the dashes and the underscore must match
        // exactly. Only the form is tested, not whether the month or hour is in range.
        if (shape[i] == '0' ? !digit : name[i] != shape[i]) return false;
    }
    const std::string_view rest = name.substr(shape.size());
    if (rest.empty()) return true;
    // A dash needs at least one digit after it: "-2" and "-15" pass, a lone "-" does not.
    if (rest.size() < 2 || rest[0] != '-') return false;
    return std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A stored copy outside the records folder, looked for at the same place below it: the install's
// backup folder and what follows it. The user may move the whole folder, and the records with it.
fs::Path movedBackupCopy(const fs::Path& stored, const fs::Path& recordsRoot, const fs::Path& resolvedRoot) {
    // Without a resolved root there is nothing to test the candidate against, so no copy is
    // offered.
    if (resolvedRoot.empty()) return {};
    std::vector<std::string> parts;
    for (const fs::Path& part : stored.relative_path())
        if (!part.empty()) parts.push_back(part.string());
    // Searches from the end, so the last stamp folder in the path counts. For the parts old, rec,
    // STAMP, Images, a.bin the loop stops at 3, one past the stamp's index, and the copy is sought
    // at STAMP/Images/a.bin below recordsRoot.
    std::size_t stamp = parts.size();
    while (stamp > 0 && !isBackupStamp(parts[stamp - 1])) --stamp;
    // Zero means no stamp folder was found; parts.size() means the path ends at the stamp folder
    // and names no file below it.
    if (stamp == 0 || stamp == parts.size()) return {};
    fs::Path candidate = recordsRoot;
    for (std::size_t i = stamp - 1; i < parts.size(); ++i) {
        // The stored path is free text, so each part must be a plain name before it is joined to
        // the records root.
        if (!isPlainFileName(parts[i])) return {};
        candidate /= parts[i];
    }
    std::error_code ec;
    // Containment is judged on the path with links resolved, but the unresolved candidate is what
    // gets returned.
    const fs::Path resolved = fs::weaklyCanonical(candidate, ec);
    if (ec || !isWithinFolder(resolvedRoot, resolved)) return {};
    const bool there = fs::status(candidate, ec).isRegular();
    return there && !ec ? candidate : fs::Path();
}

// A manifest is a file the user can edit: nothing may act on a name that is not a single component
// (false: the line is kept as it is and nothing else), and a backup copy is read only inside the
// records root. resolvedRoot is the records root with links resolved, or empty when it could not be.
bool readFileLine(const std::vector<std::string_view>& f, const fs::Path& recordsRoot, const fs::Path& resolvedRoot,
                  InstalledFileRecord& rec) {
    // The caller must have checked that there are at least four fields. The later ones are
    // optional, and a shorter line leaves their defaults in place.
    rec.folderKey = std::string(f[1]);
    rec.name = std::string(f[2]);
    rec.sha1 = std::string(f[3]);
    if (f.size() > 4) rec.backupPath = std::string(f[4]);
    if (f.size() > 5) rec.replacedExisting = f[5] == "1";
    if (f.size() > 6) rec.replacedSha1 = std::string(f[6]);
    if (f.size() > 7) {
        // An eighth field is taken as it is, even when empty. Without one, the backup's file name
        // tells the earlier name: name "b.bin" with a backup ending in "a.bin" gives installedName
        // "a.bin", while "B.bin" differs only in case and gives none.
        rec.installedName = std::string(f[7]);
    } else if (!rec.backupPath.empty()) {
        std::string last = fs::Path(rec.backupPath).filename().string();
        if (!last.empty() && !equalsIgnoringAsciiCase(last, rec.name)) rec.installedName = last;
    }
    // By now rec is already filled in, so after false the caller must drop it and keep the raw
    // line instead.
    if (!isPlainFileName(rec.name)) return false;
    if (!rec.installedName.empty() && !isPlainFileName(rec.installedName)) return false;
    if (rec.backupPath.empty()) return true;
    // Judged on resolved paths: the records reached through a link are the same records, and a
    // link inside them that points elsewhere does not count as inside.
    std::error_code ec;
    const fs::Path backup = fs::weaklyCanonical(fs::Path(rec.backupPath), ec);
    if (!resolvedRoot.empty() && !ec && isWithinFolder(resolvedRoot, backup)) return true;
    // The stored backupPath is not changed when a copy turns up elsewhere. The new place goes into
    // backupFoundAt, which manifestText does not write.
    const fs::Path moved = movedBackupCopy(fs::Path(rec.backupPath), recordsRoot, resolvedRoot);
    if (!moved.empty())
        rec.backupFoundAt = moved.string();
    else
        rec.backupUnusable = "its backup copy " + rec.backupPath + " lies outside the install-record folder " +
                             recordsRoot.string() + ", and no copy was found at the same place inside it";
    return true;
}

// Cleaning the value matters for the format: a tab inside it would shift the fields after it, and
// a line feed would start a new line.
void appendField(std::string& out, std::string_view value) {
    out += '\t';
    out += sanitizeManifestField(value);
}

std::string manifestText(const InstallManifest& m) {
    std::string out;
    out += ManifestHeader;
    out += '\n';
    out += "source";
    appendField(out, m.source);
    out += "\ninstalled";
    appendField(out, m.installed);
    // Kept lines are counted because the reader compares this number with both lists together: 3
    // entries and 1 kept line give 4.
    out += "\nfilecount\t" + std::to_string(m.files.size() + m.keptFileLines.size()) + '\n';
    if (m.hasPrimary) out += "primary\t" + std::to_string(m.primaryGenus) + '\t' + std::to_string(m.primarySlot) + '\n';
    for (const SlotKey& s : m.slots) out += "slot\t" + std::to_string(s.first) + '\t' + std::to_string(s.second) + '\n';
    for (const GenusSlotMapping& g : m.mappings)
        out += "map\t" + std::to_string(g.sourceGenus) + '\t' + std::to_string(g.sourceSlot) + '\t' +
               std::to_string(g.targetGenus) + '\t' + std::to_string(g.targetSlot) + '\n';
    // The order of the fields here must match the indexes readFileLine uses, from f[1] for
    // folderKey to f[7] for installedName.
    for (const InstalledFileRecord& f : m.files) {
        out += "file";
        appendField(out, f.folderKey);
        appendField(out, f.name);
        appendField(out, f.sha1);
        appendField(out, f.backupPath);
        out += f.replacedExisting ? "\t1" : "\t0";
        appendField(out, f.replacedSha1);
        appendField(out, f.installedName);
        out += '\n';
    }
    // These lines skip appendField because their tabs are the field separators; cleaning them
    // would merge the fields into one.
    for (const std::string& line : m.keptFileLines) out += line + '\n';
    return out;
}

}  // namespace

fs::Path manifestPath(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot) {
    if (recordsRoot.empty()) return {};
    // The numbers are written without padding, so genus 1 and slot 12 give "1-12.manifest".
    return recordsRoot / "manifests" / (std::to_string(genus) + "-" + std::to_string(slot) + ".manifest");
}

// A reason in backupUnusable rules the copy out whatever the paths say. An entry built in memory
// has both reader fields empty, so its backupPath comes back as it stands.
fs::Path usableBackupCopy(const InstalledFileRecord& record) {
    if (record.backupPath.empty() || !record.backupUnusable.empty()) return {};
    return fs::Path(record.backupFoundAt.empty() ? record.backupPath : record.backupFoundAt);
}

bool writeManifest(const InstallManifest& manifest, const fs::Path& recordsRoot, Genus genus, std::uint8_t slot) {
    fs::Path path = manifestPath(recordsRoot, genus, slot);
    if (path.empty()) return false;
    std::error_code ec;
    // The first record written needs its manifests folder made before the file can be put there.
    fs::createDirectories(path.parent_path(), ec);
    if (ec) return false;
    return fs::replaceFile(path, manifestText(manifest), ec);
}

bool writeManifestAs(const InstallManifest& manifest, const fs::Path& path, std::error_code& ec) {
    return fs::writeNewFile(path, manifestText(manifest), ec);
}

InstallManifest readManifest(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot) {
    // The early returns below hand this back with loaded still false; it becomes true only after
    // the whole text has been gone through.
    InstallManifest m;
    fs::Path path = manifestPath(recordsRoot, genus, slot);
    if (path.empty()) return m;
    std::string text;
    std::error_code ec;
    if (!fs::readFile(path, text, ec) || text.empty()) return m;

    std::string_view rest(text);
    // Takes one line off the front of rest. "a" LF "b" gives a, then b, then false, so a last line
    // without LF still counts, and a closing LF adds no empty line. The lines are views into text.
    auto nextLine = [&rest](std::string_view& line) {
        if (rest.empty()) return false;
        std::size_t lf = rest.find('\n');
        line = rest.substr(0, lf);
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
        return true;
    };
    std::string_view line;
    nextLine(line);
    // The match is exact: a CR before the LF stays in the line and makes the header differ.
    if (line != ManifestHeader) return m;

    // Resolved once here, not for every file line.
    std::error_code rootEc;
    fs::Path resolvedRoot = fs::weaklyCanonical(recordsRoot, rootEc);
    if (rootEc) resolvedRoot.clear();

    bool haveCount = false;
    std::uint32_t expected = 0;
    // Lines with keys it does not know, too few fields or numbers out of range are passed over.
    while (nextLine(line)) {
        if (line.empty()) continue;
        std::vector<std::string_view> f = splitTabs(line);
        const std::string_view key = f[0];
        if (key == "filecount") {
            // A count that cannot be parsed clears haveCount, even after an earlier good one, and
            // the record is then not reported as incomplete.
            haveCount = f.size() >= 2 && parseFileCount(f[1], expected);
        } else if (key == "source" && f.size() >= 2) {
            m.source = std::string(f[1]);
        } else if (key == "installed" && f.size() >= 2) {
            m.installed = std::string(f[1]);
        } else if ((key == "primary" || key == "slot") && f.size() >= 3) {
            int g = parseSmallDecimal(f[1]);
            int s = parseSmallDecimal(f[2]);
            // Tested before the casts, since -1 cast to std::uint8_t would become slot 255.
            if (!validPair(g, s)) continue;
            if (key == "primary") {
                m.hasPrimary = true;
                m.primaryGenus = static_cast<Genus>(g);
                m.primarySlot = static_cast<std::uint8_t>(s);
            } else {
                // Repeated slot lines collapse in the set, whereas a repeated primary line
                // replaces the one before it.
                m.slots.insert({static_cast<Genus>(g), static_cast<std::uint8_t>(s)});
            }
        } else if (key == "map" && f.size() >= 5) {
            int sg = parseSmallDecimal(f[1]), ss = parseSmallDecimal(f[2]);
            int tg = parseSmallDecimal(f[3]), ts = parseSmallDecimal(f[4]);
            if (!validPair(sg, ss) || !validPair(tg, ts)) continue;
            GenusSlotMapping g;
            g.sourceGenus = static_cast<Genus>(sg);
            g.sourceSlot = static_cast<std::uint8_t>(ss);
            g.targetGenus = static_cast<Genus>(tg);
            g.targetSlot = static_cast<std::uint8_t>(ts);
            m.mappings.push_back(g);
        } else if (key == "file") {
            // A line too short to act on is still a line the install wrote: kept as it stands.
            InstalledFileRecord rec;
            // The size test must come first, because readFileLine reads f[1] to f[3] unchecked.
            if (f.size() >= 4 && readFileLine(f, recordsRoot, resolvedRoot, rec))
                m.files.push_back(std::move(rec));
            else
                m.keptFileLines.emplace_back(line);
        }
    }
    m.loaded = true;
    // A count of 5 with only 4 file lines present marks the record incomplete, and so does one
    // line too many. The record is loaded all the same; acting on the flag is left to the caller.
    m.incomplete = haveCount && expected != m.files.size() + m.keptFileLines.size();
    return m;
}

RecordFileState readRecordFile(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot, InstallManifest& manifest,
                               std::string& reason) {
    manifest = {};
    reason.clear();
    fs::Path path = manifestPath(recordsRoot, genus, slot);
    if (path.empty()) return RecordFileState::Absent;
    std::error_code ec;
    // The link itself is asked about, not its target, so a link that leads nowhere is not taken
    // for an absent record.
    bool there = fs::symlinkStatus(path, ec).exists();
    if (ec) {
        reason = ec.message();
        return RecordFileState::Unreadable;
    }
    if (!there) return RecordFileState::Absent;
    manifest = readManifest(recordsRoot, genus, slot);
    // A failed read or a wrong header leaves reason empty, as readManifest passes no message on.
    return manifest.loaded ? RecordFileState::Whole : RecordFileState::Unreadable;
}

std::string unreadableRecordText(Genus genus, std::uint8_t slot, const std::string& reason) {
    return "the install record for " + genusName(genus) + " " + slotDisplayText(slot) + " could not be read" +
           (reason.empty() ? std::string() : " (" + reason + ")");
}

std::vector<SlotKey> listManifests(const fs::Path& recordsRoot) {
    std::vector<SlotKey> found;
    if (recordsRoot.empty()) return found;
    const fs::Path folder = recordsRoot / "manifests";
    std::error_code ec;
    std::vector<fs::DirEntry> entries = fs::listDirectory(folder, ec);
    if (!ec) {
        for (const fs::DirEntry& e : entries) {
            fs::Path name(e.name);
            if (name.extension() != ".manifest") continue;
            // Entries listed as something else, such as links, are asked about again with links
            // followed; one that leads to a regular file still counts.
            if (e.type != fs::FileType::regular) {
                std::error_code sec;
                fs::Status s = fs::status(folder / e.name, sec);
                if (sec || !s.isRegular()) continue;
            }
            std::int64_t g = 0, s = 0;
            // The range is tested on the wide integers, because a cast would wrap: slot 300 would
            // turn into 44.
            if (!scanDecimalPair(name.stem().string(), g, s) || g < 0 || g > 3 || s < 0 || s > 254) continue;
            found.push_back({static_cast<Genus>(g), static_cast<std::uint8_t>(s)});
        }
        // A folder that could be listed ends here even when it holds no manifest. Otherwise 4
        // times 255, so 1020, names are probed, by genus and then by slot.
        return found;
    }
    // The folder could not be read: ask for every possible name instead.
    for (int g = 0; g <= 3; ++g)
        for (int s = 0; s <= 254; ++s)
            if (fs::exists(manifestPath(recordsRoot, static_cast<Genus>(g), static_cast<std::uint8_t>(s))))
                found.push_back({static_cast<Genus>(g), static_cast<std::uint8_t>(s)});
    return found;
}

bool removeManifest(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot, std::string& error) {
    fs::Path path = manifestPath(recordsRoot, genus, slot);
    // Without a records root there is no record to remove, which counts as success and leaves
    // error untouched.
    if (path.empty()) return true;
    return fs::removeForGood(path, error);
}

std::string sanitizeManifestField(std::string_view text) {
    std::string out(text);
    // One character is swapped for one space, so the length stays the same and a CR LF pair
    // becomes two spaces.
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

int parseSmallDecimal(std::string_view text) {
    // Three digits keep the result at 999 or less. "254" builds up as 2, 25, 254; "012" gives 12,
    // and "1000" gives -1, which no accepted text can produce.
    if (text.empty() || text.size() > 3) return -1;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

bool tryRename(const fs::Path& from, const fs::Path& to) {
    std::error_code ec;
    return fs::rename(from, to, ec);
}

}  // namespace qv
