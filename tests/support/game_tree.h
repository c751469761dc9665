// Builds a game install in a temporary folder: machine.cfg naming the ten game folders, the
// folders themselves, and breed files by name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "formats/machine_config.h"
#include "support/temp_dir.h"

namespace qv::test {

// The ten folders, in machine.cfg order, with the key machine.cfg gives each and the folder name used here.
struct GameFolderLayout {
    const char* configKey;
    const char* folderName;
};
extern const GameFolderLayout kGameFolders[10];

class GameTree {
public:
    // Creates <base>/<name> with machine.cfg and the ten folders ("Genetics", "Images", "Body Data", ...).
    GameTree(const std::filesystem::path& base, std::string name = "Docking Station", bool writeConfig = true);
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path genetics() const { return root_ / "Genetics"; }
    std::filesystem::path images() const { return root_ / "Images"; }
    std::filesystem::path bodyData() const { return root_ / "Body Data"; }
    std::filesystem::path myAgents() const { return root_ / "My Agents"; }
    std::filesystem::path worlds() const { return root_ / "My Worlds"; }
    std::filesystem::path myCreatures() const { return root_ / "My Creatures"; }
    std::filesystem::path overlayData() const { return root_ / "Overlay Data"; }
    std::filesystem::path machineCfg() const { return root_ / "machine.cfg"; }
    std::filesystem::path folder(std::string_view folderName) const { return root_ / std::string(folderName); }

    // Writes a file into one of the folders (by folder name) with the given bytes (a short filler by default).
    std::filesystem::path add(std::string_view folderName, std::string_view fileName, std::string_view bytes = "x");
    // Adds breed files: each sprite name goes to Images, each .att to Body Data.
    void addBreedFiles(std::initializer_list<std::string_view> names);
    // Appends raw lines to machine.cfg.
    void appendConfig(std::string_view text);

private:
    std::filesystem::path root_;
};

// The game's folders as machine.cfg would name all ten of them.
GameDirectories gameDirectoriesOf(const GameTree& tree);

}  // namespace qv::test
