/*
 * Translates between the text keys kept in records and the folders of the two games. One table
 * ties each key to a member of GameDirectories and serves both games: a bare key reads the Docking
 * Station set, a "C3_" key the Creatures 3 set. breedFileFolders builds its rows from the same two
 * sets, with keys that folderForKey can turn back into the same folders.
 */
#include "records/folder_keys.h"

#include <array>

#include "formats/breed_file_set.h"

namespace qv {
namespace {

// The pointer to member lets one row read its folder from either game's GameDirectories.
struct FolderKey {
    std::string_view key;
    fs::Path GameDirectories::*member;
};

// The size must match the rows. A larger one would leave a row with an empty key and a null member
// pointer, which a lookup of the empty text would match and then follow.
constexpr std::array<FolderKey, 9> kFolderKeys{{
    {"Genetics", &GameDirectories::genetics},
    {"Images", &GameDirectories::images},
    {"Body Data", &GameDirectories::bodyData},
    {"Overlay Data", &GameDirectories::overlayData},
    {"My Agents", &GameDirectories::resourceFiles},
    {"My Creatures", &GameDirectories::exportedCreatures},
    {"Sounds", &GameDirectories::sounds},
    {"Catalogue", &GameDirectories::catalogue},
    {"Backgrounds", &GameDirectories::backgrounds},
}};

constexpr std::string_view kC3Prefix = "C3_";

const std::vector<std::string>& bodyDataExtensionList() {
    static const std::vector<std::string> list{".att"};
    return list;
}

// An unknown key and a known folder that is not set both give an empty path; isKnownKey tells them
// apart.
fs::Path memberFor(std::string_view key, const GameDirectories& dirs) {
    for (const FolderKey& k : kFolderKeys)
        if (k.key == key) return dirs.*(k.member);
    return {};
}

bool isKnownKey(std::string_view key) {
    for (const FolderKey& k : kFolderKeys)
        if (k.key == key) return true;
    return false;
}

void addGameFolders(std::vector<BreedFileFolder>& out, const GameDirectories& dirs, StockOverlays::Game game) {
    const bool c3 = game == StockOverlays::Game::Creatures3;
    const std::string keyPrefix = c3 ? "C3_" : "";
    const std::string labelPrefix = c3 ? "C3/" : "DS/";
    addBreedFileFolder(out,
                       {dirs.images, spriteExtensions(), keyPrefix + "Images", labelPrefix + "Images", false, game});
    addBreedFileFolder(
        out, {dirs.bodyData, bodyDataExtensionList(), keyPrefix + "Body Data", labelPrefix + "Body Data", false, game});
    addBreedFileFolder(out, {dirs.overlayData, spriteExtensions(), keyPrefix + "Overlay Data",
                             labelPrefix + "Overlay Data", true, game});
}

}  // namespace

fs::Path folderForKey(std::string_view key, const GameDirectories& ds, const GameDirectories* c3) {
    // Bare keys are tried first, and an unset folder is returned empty without a look at the other
    // game. "C3_Images" is not in the table, so its prefix is cut off and "Images" is read from
    // c3.
    if (isKnownKey(key)) return memberFor(key, ds);
    if (!c3 || !key.starts_with(kC3Prefix)) return {};
    return memberFor(key.substr(kC3Prefix.size()), *c3);
}

bool isBreedFileFolderKey(std::string_view key) {
    // These must stay in step with the keys addGameFolders writes, or a folder would be listed as
    // holding breed files and yet be denied here.
    for (std::string_view k : {"Images", "C3_Images", "Body Data", "C3_Body Data", "Overlay Data", "C3_Overlay Data"})
        if (k == key) return true;
    return false;
}

void addBreedFileFolder(std::vector<BreedFileFolder>& folders, BreedFileFolder folder) {
    if (!folder.dir.empty()) folders.push_back(std::move(folder));
}

std::vector<BreedFileFolder> breedFileFolders(const GameDirectories& ds, const GameDirectories* c3) {
    std::vector<BreedFileFolder> out;
    addGameFolders(out, ds, StockOverlays::Game::DockingStation);
    if (c3) addGameFolders(out, *c3, StockOverlays::Game::Creatures3);
    return out;
}

std::string folderLabelOfKey(std::string_view key) {
    // Testing for "/" first makes a second call harmless: "C3_Genetics" becomes "C3/Genetics" and
    // then stays so. Keys are not checked against the table, so an unknown one also gets a "DS/"
    // label.
    if (key.empty() || key.find('/') != std::string_view::npos) return std::string(key);
    if (key.starts_with(kC3Prefix)) return "C3/" + std::string(key.substr(kC3Prefix.size()));
    return "DS/" + std::string(key);
}

std::string joinNames(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 6;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        if (i > 0) out += ", ";
        out += names[i];
    }
    // Eight names give the first six and ", and 2 more"; exactly six give no ending. The test also
    // keeps the unsigned subtraction from wrapping.
    if (names.size() > kShown) out += ", and " + std::to_string(names.size() - kShown) + " more";
    return out;
}

}  // namespace qv
