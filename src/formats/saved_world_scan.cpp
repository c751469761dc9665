/*
 * Lists the worlds folders of the two games and the further ones given, finds the worlds in them
 * and reads the genomes of each world into a GenomeSource. scanWorldGenomes settles the roots and
 * their genetics folder names, scanRoot picks the worlds under one root, and readWorld reads one
 * world. Trouble with a root or a world's status goes into the scan's warnings, while trouble
 * inside a genetics folder goes into that world's own source.
 */
#include "formats/saved_world_scan.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/paths.h"
#include "base/text.h"

namespace qv {

namespace {

struct WorldsRoot {
    fs::Path folder;
    std::string geneticsName;
};

GenomeSource readWorld(const fs::Path& world, const std::string& geneticsName) {
    GenomeSource source;
    source.path = world;
    source.name = lastPathComponent(world);
    fs::Path genetics = world / geneticsName;
    std::error_code ec;
    if (!fs::status(genetics, ec).isDirectory()) {
        source.error = "World has no Genetics directory";
        return source;
    }
    // A listing that breaks off still hands back what it read; those genomes stay in the record.
    for (const fs::DirEntry& entry : fs::listDirectory(genetics, ec)) {
        fs::Path path = genetics / entry.name;
        // A separate code for each file: ec must keep the outcome of the listing for the test
        // after the loop.
        std::error_code sec;
        if (!fs::status(path, sec).isRegular()) continue;
        fs::Path name(entry.name);
        if (toLowerAscii(name.extension().string()) != ".gen") continue;
        auto genome = genomeAppearanceOf(readGenomeFile(path), name.stem().string(), entry.name);
        if (genome)
            source.genomes.push_back(std::move(*genome));
        else
            ++source.unreadableGenomes;
    }
    // ok stays false here, although the genomes read so far remain in the source.
    if (ec) {
        source.error = "Could not read all of the world's Genetics directory: " + ec.message();
        return source;
    }
    source.ok = true;
    return source;
}

void scanRoot(GenomeSourceScan& scan, const WorldsRoot& root) {
    std::error_code ec;
    if (!fs::status(root.folder, ec).isDirectory()) {
        // A root that is no folder but gave no error is passed over without a warning.
        if (ec) scan.warnings.push_back(pathWarning(root.folder, ec));
        return;
    }
    std::vector<fs::Path> worlds;
    for (const fs::DirEntry& entry : fs::listDirectory(root.folder, ec)) {
        fs::Path world = root.folder / entry.name;
        std::error_code sec;
        if (!fs::status(world, sec).isDirectory()) {
            if (sec) scan.warnings.push_back(pathWarning(world, sec));
            continue;
        }
        fs::Path genetics = world / root.geneticsName;
        // A world without a genetics folder is left out without a word unless its status failed,
        // so readWorld's own error appears only when the folder changes between the two checks.
        if (fs::status(genetics, sec).isDirectory())
            worlds.push_back(std::move(world));
        else if (sec)
            scan.warnings.push_back(pathWarning(genetics, sec));
    }
    if (ec) scan.warnings.push_back(pathWarning(root.folder, ec));

    // Sorted by path, so the order of the sources does not depend on the order of the listing.
    std::sort(worlds.begin(), worlds.end());
    for (const fs::Path& world : worlds) addGenomeSource(scan, readWorld(world, root.geneticsName));
}

}  // namespace

GenomeSourceScan scanWorldGenomes(const GameDirectories& dsDirectories,
                                  const std::optional<GameDirectories>& c3Directories, const fs::Path& dsGameFolder,
                                  const fs::Path& c3GameFolder, const std::vector<fs::Path>& furtherWorldsFolders) {
    std::vector<WorldsRoot> roots;
    fs::Path dsRoot = dsDirectories.worlds;
    if (dsRoot.empty() && !dsGameFolder.empty()) dsRoot = dsGameFolder / "My Worlds";
    roots.push_back({dsRoot, lastPathComponent(dsDirectories.genetics)});

    fs::Path c3Root = c3Directories ? c3Directories->worlds : fs::Path();
    if (c3Root.empty() && !c3GameFolder.empty()) c3Root = c3GameFolder / "My Worlds";
    // Without Creatures 3 directories the genetics name stays empty here and becomes "Genetics" in
    // the loop below.
    roots.push_back({c3Root, c3Directories ? lastPathComponent(c3Directories->genetics) : std::string()});

    for (const fs::Path& folder : furtherWorldsFolders) roots.push_back({folder, "Genetics"});

    GenomeSourceScan scan;
    std::vector<fs::Path> handled;
    for (WorldsRoot& root : roots) {
        // Paths are compared as written and the first one wins: a further folder equal to the
        // Docking Station root is scanned once, with that game's genetics name.
        if (root.folder.empty() || std::find(handled.begin(), handled.end(), root.folder) != handled.end()) continue;
        handled.push_back(root.folder);
        if (root.geneticsName.empty()) root.geneticsName = "Genetics";
        scanRoot(scan, root);
    }
    return scan;
}

}  // namespace qv
