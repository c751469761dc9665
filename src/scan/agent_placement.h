// The breed scan's later placing steps: egg agents into their slots, names for the other slots
// of multi-slot breeds, records for custom slots that only have sprite or body-data files, and
// links between slots an agent's artwork ties together. Failed agents become warnings.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "scan/agent_discovery.h"
#include "scan/directory_index.h"
#include "scan/placement.h"
#include "scan/slot_grid.h"
#include "services/settings.h"

namespace qv {

// Places the agent results in order; gathers their artwork slots into agentSlots. An egg name
// given to a slot without a name is also stored in the settings.
void placeAgents(const std::vector<AgentParseTask>& results, SlotGrid& grid, std::vector<std::string>& warnings,
                 const DirectoryIndex& primary, const DirectoryIndex& secondary, std::set<SlotKey>& agentSlots,
                 AppSettings& settings);

// Unnamed other slots of each group take the display name of the group's primary slot.
void nameGroupMembers(SlotGrid& grid, const std::vector<SlotGroup>& groups);

// A record for every custom slot that has body-part files in either index but no record yet.
void addSpriteOnlySlots(SlotGrid& grid, const DirectoryIndex& primary, const DirectoryIndex& secondary,
                        const AppSettings& settings);

// Links an agent's one own slot with the genome-less, egg-less third-party slots its
// dependency tags name.
void linkSlotsByArtwork(SlotGrid& grid, const std::vector<AgentParseTask>& results);

}  // namespace qv
