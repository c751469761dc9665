#include "support/sample_games.h"

#include <stdexcept>
#include <string>

#include "formats/breed_file_name.h"
#include "records/install_manifest.h"
#include "base/sha1.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"

namespace qv::test {
namespace {

// Head, body and legs sprites of every age for a male of the genus, and the head's body data.
void addBreedArt(GameTree& tree, Genus genus, std::uint8_t slot) {
    for (char part : {'a', 'b', 'c'}) {
        for (std::uint8_t age = 0; age < 7; ++age) tree.add("Images", composeBreedFileName(part, genus, age, slot, "c16"));
    }
    tree.add("Body Data", composeBreedFileName('a', genus, 4, slot, "att"));
}

std::string bodyGenome(Genus genus, std::uint8_t slot) {
    return genomeWithGenes({{region::Head, slot, genus}, {region::Body, slot, genus}, {region::Legs, slot, genus}},
                           genus);
}

}  // namespace

SampleGames writeSampleGames(const std::filesystem::path& base) {
    GameTree ds(base, "Docking Station");
    GameTree c3(base, "Creatures 3");
    SampleGames games{ds.root(), c3.root(), ds.root() / "Backups"};

    // Stock art in both games, so the stock cells show as present.
    ds.add("Genetics", "Bruin.gen", bodyGenome(genus::Norn, 0));
    addBreedArt(ds, genus::Norn, 0);
    addBreedArt(c3, genus::Norn, 0);

    // Docking Station: a classic and an extended custom Norn; the classic one was installed by us.
    const std::string lynx = bodyGenome(genus::Norn, 16);
    ds.add("Genetics", "Lynx.gen", lynx);
    addBreedArt(ds, genus::Norn, 16);
    ds.add("Genetics", "Wolf.gen", bodyGenome(genus::Norn, 42));
    addBreedArt(ds, genus::Norn, 42);

    // An egg agent carrying its own genome and artwork for Norn W.
    ds.add("My Agents", "Puma.agents",
           PrayBuilder()
               .block("FILE", "puma.gen", bodyGenome(genus::Norn, 22), true)
               .block("FILE", composeBreedFileName('a', genus::Norn, 4, 22, "c16"), "art", true)
               .block("EGGS", "Puma Egg", TagBlockBuilder().string("Genetics File", "puma").str())
               .str());

    // A breed spread over two slots: its genome draws head and body from Norn 46 (70) and legs from
    // Norn 47 (71), which has artwork but no genome. No install record links them, so the reslot
    // dialog shows Norn 47 as a "(?)" row. A saved world and an exported creature use the breed,
    // so moving it asks about their creatures.
    const std::string tiger = genomeWithGenes(
        {{region::Head, 70, genus::Norn}, {region::Body, 70, genus::Norn}, {region::Legs, 71, genus::Norn}});
    ds.add("Genetics", "Tiger.gen", tiger);
    for (char part : {'a', 'b'})
        for (std::uint8_t age = 0; age < 7; ++age) ds.add("Images", composeBreedFileName(part, genus::Norn, age, 70, "c16"));
    for (std::uint8_t age = 0; age < 7; ++age) ds.add("Images", composeBreedFileName('c', genus::Norn, age, 71, "c16"));
    ds.add("My Worlds", "Jungle/Genetics/Stripes & Co.gen", tiger);
    ds.add("My Creatures", "Stripes.creature", PrayBuilder().block("GENE", "Stripes", tiger).str());

    // Creatures 3: a classic Grendel and an extended Ettin.
    c3.add("Genetics", "Moss.gen", bodyGenome(genus::Grendel, 5));
    addBreedArt(c3, genus::Grendel, 5);
    c3.add("Genetics", "ettin.wide.gen", bodyGenome(genus::Ettin, 48));
    addBreedArt(c3, genus::Ettin, 48);

    InstallManifest manifest;
    manifest.loaded = true;
    manifest.source = "lynx.zip";
    manifest.installed = "2024-05-01 12:00:00";
    manifest.hasPrimary = true;
    manifest.primaryGenus = genus::Norn;
    manifest.primarySlot = 16;
    manifest.slots = {{genus::Norn, 16}};
    manifest.files = {{"Genetics", "Lynx.gen", std::string(sha1OfBytes(lynx)), false, "", "", ""}};
    if (!writeManifest(manifest, games.records, genus::Norn, 16))
        throw std::runtime_error("cannot write the sample install record");
    return games;
}

}  // namespace qv::test
