/*
 * Gathers a breed's files from the game folders, the scanned grid and the install records. Breed
 * files come straight from the folders, filtered by slot, with the records deciding which overlays
 * count. Agent archives are merged from the grid and the manifests through one duplicate filter.
 * Nothing is kept between calls, so each result reflects the folders and records at that moment.
 */
#include "scan/breed_file_lists.h"

#include "base/text.h"
#include "records/folder_keys.h"
#include "records/install_manifest.h"
#include "records/install_records.h"
#include "services/breed_file_search.h"

namespace qv {

std::vector<std::pair<std::string, std::string>> listBreedFiles(const GameDirectories& ds, const GameDirectories* c3,
                                                                const std::set<SlotKey>& slots,
                                                                const fs::Path& recordsRoot) {
    std::vector<std::pair<std::string, std::string>> files;
    std::set<std::string> overlayNames = overlayNamesForSlots(recordsRoot, slots);
    for (const BreedFileFolder& folder : breedFileFolders(ds, c3)) {
        // Only overlay folders get the recorded names; the others pass null.
        for (std::string& name : breedFilesAt(folder.dir, slots, folder.extensions,
                                              folder.isOverlay ? &overlayNames : nullptr, folder.game, nullptr))
            files.emplace_back(std::move(name), folder.label);
    }
    return files;
}

std::vector<AgentFileEntry> agentFilesOfBreed(const BreedInfo& breed, const std::vector<SlotKey>& linkedSlots,
                                              const SlotGrid& grid, const fs::Path& recordsRoot) {
    std::vector<AgentFileEntry> result;
    std::set<std::pair<bool, std::string>> seen;
    // The first entry for a name and game wins, so the order of the sources below decides whose
    // details survive. After "Foo.agents" from the breed itself, "foo.agents" of the same game is
    // dropped, but the other game's copy is kept.
    auto add = [&](const AgentFileEntry& entry) {
        if (seen.emplace(entry.inDS, toLowerAscii(entry.fileName)).second) result.push_back(entry);
    };
    for (const AgentFileEntry& entry : breed.agentFiles) add(entry);
    for (const auto& [genus, slot] : linkedSlots) {
        const SlotGrid::Cell& cell = grid.at(genus, slot);
        if (cell)
            for (const AgentFileEntry& entry : cell->agentFiles) add(entry);
    }
    // Without a records folder, the grid entries are the whole answer.
    if (recordsRoot.empty()) return result;
    for (const auto& [genus, slot] : linkedSlots) {
        InstallManifest manifest = readManifest(recordsRoot, genus, slot);
        if (!manifest.loaded) continue;
        for (const InstalledFileRecord& file : manifest.files) {
            bool inDS;
            if (file.folderKey == "My Agents")
                inDS = true;
            else if (file.folderKey == "C3_My Agents")
                inDS = false;
            else
                continue;
            // A recorded name only ever stands for one file inside its folder.
            if (!isPlainFileName(file.name)) continue;
            // Lower-cased only for the test, so "Foo.AGENTS" passes and is added with its recorded
            // spelling.
            std::string lower = toLowerAscii(file.name);
            if (!lower.ends_with(".agent") && !lower.ends_with(".agents")) continue;
            add(AgentFileEntry{file.name, {}, inDS, true});
        }
    }
    return result;
}

void addEggFileNames(const EggFiles& egg, std::set<std::string>& names) {
    for (const std::string& glyph : egg.glyphFiles) names.insert(toLowerAscii(glyph));
    for (const std::string& gallery : egg.galleryFiles) {
        std::string lower = toLowerAscii(gallery);
        names.insert(lower);
        // A gallery "Egg" yields "egg", "egg.c16", "egg.s16" and "egg.s32".
        for (const char* extension : {".c16", ".s16", ".s32"}) names.insert(lower + extension);
    }
}

}  // namespace qv
