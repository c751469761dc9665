/*
 * Looks through the game folders and the install-record folder for files whose names end in one of
 * four temporary suffixes, and adds a sentence of advice for each. A name is first split into the
 * kind of leftover and the original name; the kind, the folder and whether the original exists
 * then choose the wording. One set of visited folders is shared by the whole run, so a folder
 * reached twice is reported once.
 */
#include "scan/leftover_files.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "services/breed_file_search.h"

namespace qv {

namespace {

enum class Leftover { Removing, Part, Moving, Undo };

struct LeftoverName {
    Leftover kind;
    std::string original;  // the name without the temporary suffix
};

// The name with a temporary suffix of ours taken off: "<name><suffix>" or "<name><suffix>-<n>".
bool parseLeftover(const std::string& name, LeftoverName& out) {
    static constexpr std::pair<std::string_view, Leftover> Suffixes[] = {
        {".qvn-removing", Leftover::Removing},
        {".qvn-part", Leftover::Part},
        {".qvn-moving", Leftover::Moving},
        {".qvn-undo", Leftover::Undo}};
    for (const auto& [suffix, kind] : Suffixes) {
        const std::size_t at = name.rfind(suffix);
        // A name that is nothing but the suffix has no original to go back to, so it is not a
        // leftover.
        if (at == std::string::npos || at == 0) continue;
        const std::string_view rest = std::string_view(name).substr(at + suffix.size());
        if (!rest.empty()) {
            // After the suffix only "-" and digits may follow. "a.gen.qvn-part-12" gives "a.gen",
            // while "a.gen.qvn-part-" and "a.gen.qvn-partial" are refused. In
            // "a.qvn-part.qvn-undo" the first suffix fails here and the loop goes on to the last
            // one, which leaves "a.qvn-part".
            if (rest.size() < 2 || rest[0] != '-') continue;
            bool digits = true;
            for (char c : rest.substr(1)) digits = digits && c >= '0' && c <= '9';
            if (!digits) continue;
        }
        out = {kind, name.substr(0, at)};
        return true;
    }
    return false;
}

// Builds the whole message. When the original name is taken, the advice must not be a plain
// rename, since that would collide with the file already there.
std::string leftoverText(const fs::Path& file, const LeftoverName& left, bool inRecords, bool originalThere) {
    const std::string& original = left.original;
    const std::string both = " A file named " + original + " is there as well: keep the one you want.";
    std::string text = file.string();
    switch (left.kind) {
        case Leftover::Removing:
            text += " was left by a delete that did not finish. It is " + original + ", set aside to be removed.";
            return text + (originalThere ? both : " To put it back, rename it to " + original + ".");
        case Leftover::Part:
            text += " was left by an install, a reslot or a delete that did not finish. It is a copy of " + original +
                    " that was being written, and it may be incomplete.";
            return text + (originalThere ? both : " If it is whole, rename it to " + original + " to put it back.");
        case Leftover::Moving:
            // The name before the suffix means different things: in the record folder it is the
            // name the record was moving to, in a game folder the name the file had before the
            // move.
            if (inRecords) {
                text += " was left by a reslot that did not finish. It is an install record that was being moved to " +
                        original + ".";
                return text + (originalThere ? both : " To put it in place, rename it to " + original + ".");
            }
            text +=
                " was left by a reslot that did not finish. It is a breed file that was being moved between "
                "slots, named " +
                original + " before.";
            return text + (originalThere ? both
                                         : " To put it back, rename it to " + original +
                                               ", then check that all of the breed's files name the same slot.");
        case Leftover::Undo:
            // The undo copies the original here before renaming it over the changed file; its own
            // folder lies in the system's temporary folder and may be gone.
            text += " was left by an undo that did not finish. It is the original of " + original +
                    ", being put back, and may be the only copy of it.";
            // Unlike the other kinds, an existing file does not lead to a choice between two: it
            // is the changed file, and the leftover is the original meant to replace it.
            return text + (originalThere ? " If it is whole, rename it to " + original +
                                               " in place of the changed file to put the original back."
                                         : " If it is whole, rename it to " + original + " to put it back.");
    }
    return text;
}

void warnAbout(const fs::Path& folder, bool inRecords, std::set<fs::Path>& seen, std::vector<std::string>& warnings) {
    // Paths are compared by their normalized text, so "a/./b" and "a/b" count as one folder. The
    // folder is marked as seen before it is read, even if it turns out to hold no leftovers.
    if (folder.empty() || !seen.insert(folder.lexically_normal()).second) return;
    // By name, not in the order the folder lists them, so the warnings read the same everywhere.
    std::vector<std::pair<std::string, LeftoverName>> found;
    forEachFileIn(
        folder,
        [&](const std::string& fileName) {
            LeftoverName left;
            if (parseLeftover(fileName, left)) found.emplace_back(fileName, std::move(left));
        },
        nullptr);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, left] : found) {
        std::error_code ec;
        // Asks about the entry itself rather than a link's target, so a symbolic link that points
        // nowhere still counts as occupying the name.
        const bool there = fs::symlinkStatus(folder / left.original, ec).exists();
        warnings.push_back(leftoverText(folder / name, left, inRecords, there));
    }
}

void warnAboutGame(const GameDirectories& game, std::set<fs::Path>& seen, std::vector<std::string>& warnings) {
    // This order is also the order of the warnings. Settings that name one folder for two purposes
    // are covered by the seen set.
    for (const fs::Path* folder : {&game.genetics, &game.images, &game.bodyData, &game.overlayData, &game.resourceFiles,
                                   &game.exportedCreatures, &game.catalogue, &game.sounds, &game.backgrounds})
        warnAbout(*folder, false, seen, warnings);
}

}  // namespace

void appendLeftoverFileWarnings(const GameDirectories& primary, const GameDirectories* secondary,
                                const fs::Path& recordsRoot, std::vector<std::string>& warnings) {
    std::set<fs::Path> seen;
    warnAboutGame(primary, seen, warnings);
    if (secondary) warnAboutGame(*secondary, seen, warnings);
    // The root has to be tested here: an empty root joined with "manifests" is no longer empty, so
    // warnAbout would read a folder relative to the working directory.
    if (!recordsRoot.empty()) warnAbout(recordsRoot / "manifests", true, seen, warnings);
}

}  // namespace qv
