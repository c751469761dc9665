// The game folders a game's machine.cfg names, read into one GameDirectories value per game,
// together with the auxiliary games a Docking Station machine.cfg may describe. Reading never
// throws: an unreadable file or one without the three required folders gives ok false and a message.
#pragma once

#include <map>
#include <string>

#include "base/fs.h"

namespace qv {

// The ten folders of one game; any of them may be empty (not named).
struct GameDirectories {
    fs::Path genetics;
    fs::Path images;
    fs::Path bodyData;
    fs::Path resourceFiles;
    fs::Path worlds;
    fs::Path exportedCreatures;
    fs::Path overlayData;
    fs::Path sounds;
    fs::Path catalogue;
    fs::Path backgrounds;
    bool operator==(const GameDirectories&) const = default;
};

struct MachineConfig {
    bool ok = false;    // read, and names the Genetics, Images and Body Data folders
    std::string error;  // when not ok
    std::string gameName;
    GameDirectories directories;
    std::map<int, GameDirectories> auxiliaryDirectories;
    std::map<int, std::string> auxiliaryGameNames;
};

struct PerUserGameData {
    bool found = false;
    std::string note;
    fs::Path folder;
    GameDirectories directories;
};

// Reads a machine.cfg file. Relative folders are resolved against the file's own folder.
MachineConfig parseMachineConfig(const fs::Path& path);
// A folder text from machine.cfg: kept as written when rooted, else the weakly canonical
// base / text. A folder that cannot be resolved comes back empty, as if it were not named.
fs::Path resolveConfigPath(const fs::Path& base, const std::string& text);
// installFolder / "machine.cfg" when anything exists under that name (links followed), else empty.
fs::Path machineConfigPath(const fs::Path& installFolder);
// This platform keeps one tree of game data, so nothing per-user is ever found.
PerUserGameData findPerUserGameData();

}  // namespace qv
