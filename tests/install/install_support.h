// Shared set-up of the installer tests: the folder set of a generated game tree and a custom
// breed that owns an egg agent.
#pragma once

#include <string>

#include "formats/machine_config.h"
#include "scan/slot_grid.h"
#include "support/game_tree.h"

namespace qv::test {

inline BreedInfo customBreed(Genus genus, std::uint8_t slot, std::string name, std::string agentFile = {},
                             bool inDS = true, bool ownEgg = true) {
    BreedInfo b;
    b.genus = genus;
    b.slot = slot;
    b.state = BreedState::ThirdParty;
    b.name = std::move(name);
    b.presentInDS = true;
    if (!agentFile.empty()) b.agentFiles.push_back({agentFile, "egg", inDS, ownEgg});
    return b;
}

}  // namespace qv::test
