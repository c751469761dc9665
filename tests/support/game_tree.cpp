/*
 * Builds a game install on disk for tests. One table drives both the folders and the machine.cfg
 * lines, so the two agree; later calls add files or raw config text below the same root.
 */
#include "support/game_tree.h"

#include <fstream>

namespace qv::test {

// The key and the folder name can differ in more than the suffix: "Resource Files Directory" leads
// to "My Agents".
const GameFolderLayout kGameFolders[10] = {
    {"Genetics Directory", "Genetics"},
    {"Images Directory", "Images"},
    {"Body Data Directory", "Body Data"},
    {"Resource Files Directory", "My Agents"},
    {"Worlds Directory", "My Worlds"},
    {"Exported Creatures Directory", "My Creatures"},
    {"Overlay Data Directory", "Overlay Data"},
    {"Sounds Directory", "Sounds"},
    {"Catalogue Directory", "Catalogue"},
    {"Backgrounds Directory", "Backgrounds"},
};

GameTree::GameTree(const std::filesystem::path& base, std::string name, bool writeConfig) : root_(base / name) {
    std::filesystem::create_directories(root_);
    std::string cfg = "\"Game Name\" \"" + name + "\"\n";
    for (const GameFolderLayout& f : kGameFolders) {
        std::filesystem::create_directories(root_ / f.folderName);
        // Gives lines such as "Worlds Directory" "My Worlds", both parts in quotes because they
        // contain spaces.
        cfg += std::string("\"") + f.configKey + "\" \"" + f.folderName + "\"\n";
    }
    // Without it the folders exist but machine.cfg does not.
    if (writeConfig) writeBytes(machineCfg(), cfg);
}

std::filesystem::path GameTree::add(std::string_view folderName, std::string_view fileName, std::string_view bytes) {
    std::filesystem::path p = root_ / std::string(folderName) / std::string(fileName);
    writeBytes(p, bytes);
    return p;
}

void GameTree::addBreedFiles(std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        std::string lower;
        // Lowercases ASCII only, for the suffix test; the file keeps the spelling it was given.
        for (char c : n) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        // The size check comes first because size() - 4 would wrap around for a shorter name.
        bool att = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".att") == 0;
        add(att ? "Body Data" : "Images", n, std::string("bytes of ") + std::string(n));
    }
}

// Adds no line break, so the text must bring its own.
void GameTree::appendConfig(std::string_view text) {
    std::ofstream out(machineCfg(), std::ios::binary | std::ios::app);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

GameDirectories gameDirectoriesOf(const GameTree& tree) {
    GameDirectories d;
    d.genetics = tree.genetics();
    d.images = tree.images();
    d.bodyData = tree.bodyData();
    d.resourceFiles = tree.myAgents();
    d.worlds = tree.worlds();
    d.exportedCreatures = tree.myCreatures();
    d.overlayData = tree.overlayData();
    d.sounds = tree.folder("Sounds");
    d.catalogue = tree.folder("Catalogue");
    d.backgrounds = tree.folder("Backgrounds");
    return d;
}

}  // namespace qv::test
