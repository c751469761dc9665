// A small Docking Station and Creatures 3 pair with stock and custom breeds in classic and
// extended slots, an egg agent and an install record: the tree the demo opens on and the GUI
// tests scan. Throws when a file cannot be written (set-up only).
#pragma once

#include <filesystem>

#include "formats/genus.h"

namespace qv::test {

struct SampleGames {
    std::filesystem::path ds;       // Docking Station install
    std::filesystem::path c3;       // Creatures 3 install
    std::filesystem::path records;  // install records, the default backup folder inside ds
};

// The custom slots the tree holds: Norn Q and 2A in Docking Station, the egg agent's Norn W, the
// breed spread over Norn 46 and 47 (whose creatures live in a saved world and My Creatures),
// Grendel F and Ettin 30 in Creatures 3.
inline constexpr SlotKey SampleCustomSlots[] = {{genus::Norn, 16}, {genus::Norn, 42},   {genus::Norn, 22},
                                                {genus::Norn, 70}, {genus::Norn, 71},   {genus::Grendel, 5},
                                                {genus::Ettin, 48}};

SampleGames writeSampleGames(const std::filesystem::path& base);

}  // namespace qv::test
