// A game with one installed custom breed in Norn slot C8 (200) and its linked slot C9 (201):
// genome and notes, sprites, body data, an overlay, an egg agent in My Agents with two egg
// images, a C3 sprite, and an install record that replaced (and backed up) two of the user's
// files. Built from the byte layouts; the same fixed paths on every build so snapshots compare.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "formats/machine_config.h"
#include "records/backup_policy.h"
#include "records/install_manifest.h"
#include "records/operation_result.h"
#include "scan/slot_grid.h"
#include "support/game_tree.h"
#include "support/snapshot.h"

namespace qv::test {

inline constexpr std::uint8_t BreedSlot = 200;   // "c8"
inline constexpr std::uint8_t LinkedSlotC9 = 201;  // "c9"

struct DeleteGame {
    explicit DeleteGame(const std::filesystem::path& base);

    std::filesystem::path base;
    GameTree ds;
    GameTree c3;
    GameDirectories dsDirs;
    GameDirectories c3Dirs;
    BackupPolicy backup;
    SlotGrid grid;

    std::filesystem::path manifests() const { return backup.folder / "manifests"; }
    // The DS and C3 trees and the install records, keyed "DS/...", "C3/...", "records/...".
    TreeSnapshot snapshot() const;
    void writeRecord(Genus genus, std::uint8_t slot, const InstallManifest& record) const;
};

InstalledFileRecord recordedFile(const std::string& key, const std::string& name, const std::string& content);
std::string agentWithEgg(const std::string& genome, const std::vector<std::string>& glyphs,
                         const std::string& gallery);

// The differences no failure, warning or (after a finished delete) restored file names.
std::vector<std::string> unexplained(const TreeSnapshot& before, const TreeSnapshot& after,
                                     const BreedOperationResult& result);

}  // namespace qv::test
