/*
 * Builds a pair of game folders holding one installed breed, a slot linked to it and an unrelated
 * breed, together with an install record and a matching grid. The constructor writes the game
 * files first, then the user's replaced files and the record that points at them, and last the
 * grid cells. A test takes a snapshot before and after an operation, and unexplained then lists
 * the changes that the operation's result does not account for.
 */
#include "reslot/delete_fixture.h"

#include "base/sha1.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv::test {

namespace {

// The prefix keeps equal paths from different roots apart: Images/a00c8.c16 exists in both games
// and becomes DS/Images/a00c8.c16 and C3/Images/a00c8.c16.
void addPrefixed(TreeSnapshot& into, const std::string& prefix, const std::filesystem::path& root) {
    for (auto& [path, entry] : snapshotTree(root).entries) into.entries[prefix + path] = entry;
}

}  // namespace

// The hash is taken from the content passed in, not read from disk, so the caller decides which
// content counts as installed.
InstalledFileRecord recordedFile(const std::string& key, const std::string& name, const std::string& content) {
    InstalledFileRecord f;
    f.folderKey = key;
    f.name = name;
    f.sha1 = sha1OfBytes(content);
    return f;
}

// Only the first two glyphs are written, and an empty list or gallery leaves its tag out
// altogether. The genome's name ties the egg block to the file block that carries it.
std::string agentWithEgg(const std::string& genome, const std::vector<std::string>& glyphs,
                         const std::string& gallery) {
    TagBlockBuilder tags;
    tags.string("Genetics File", genome);
    if (!glyphs.empty()) tags.string("Egg Glyph File", glyphs[0]);
    if (glyphs.size() > 1) tags.string("Egg Glyph File 2", glyphs[1]);
    if (!gallery.empty()) tags.string("Egg Gallery male", gallery);
    return PrayBuilder().block("EGGS", genome + " egg", tags.str()).block("FILE", genome, "dna3").str();
}

DeleteGame::DeleteGame(const std::filesystem::path& b)
    : base(b), ds(b, "Docking Station"), c3(b, "Creatures 3"), dsDirs(gameDirectoriesOf(ds)), c3Dirs(gameDirectoriesOf(c3)) {
    backup.folder = base / "backups";
    backup.enabled = true;
    // Two genes point at BreedSlot and the third at LinkedSlotC9, which agrees with the link set
    // in the grid below.
    std::string genome = genomeWithGenes({{0, BreedSlot, 0}, {1, BreedSlot, 0}, {2, LinkedSlotC9, 0}});
    ds.add("Genetics", "mybreed.gen", genome);
    ds.add("Genetics", "mybreed.gno", "notes");
    ds.add("Genetics", "other.gen", genomeWithGenes({{0, 10, 0}}));
    ds.add("Images", "a00c8.c16", "sprite a");
    ds.add("Images", "B40C8.C16", "sprite b");
    ds.add("Images", "a00c9.c16", "linked sprite");
    ds.add("Images", "a00aa.c16", "someone else's");
    ds.add("Images", "mybreed_egg.c16", "egg glyph");
    ds.add("Images", "mybreedegg.s16", "egg gallery");
    // Only other.agents names this glyph, so it belongs to the unrelated breed and not to the one
    // under test.
    ds.add("Images", "shared_egg.c16", "shared glyph");
    ds.add("Body Data", "a00c8.att", "breed's att");
    ds.add("Overlay Data", "over1_a00c8.c16", "overlay");
    ds.add("Overlay Data", "over_a00a.c16", "stock overlay");
    // The gallery is named without an extension, while its file on disk is mybreedegg.s16.
    ds.add("My Agents", "mybreed.agents", agentWithEgg("mybreed.gen", {"mybreed_egg.c16"}, "mybreedegg"));
    ds.add("My Agents", "other.agents", agentWithEgg("other.gen", {"shared_egg.c16"}, ""));
    ds.add("Catalogue", "mybreed.catalogue", "breed's catalogue");
    c3.add("Images", "a00c8.c16", "c3 sprite");

    // The install replaced the user's own body data and catalogue files, keeping copies.
    std::filesystem::path kept = backup.folder / "2020-01-01_00-00-00";
    // Stored under folder key and file name, the same path that backupPath gets in the record
    // below.
    writeBytes(kept / "Body Data" / "a00c8.att", "user's att");
    writeBytes(kept / "Catalogue" / "mybreed.catalogue", "user's catalogue");
    InstallManifest record;
    record.source = "/downloads/mybreed.agents";
    record.installed = "2020-01-01_00-00-00";
    record.files.push_back(recordedFile("Genetics", "mybreed.gen", genome));
    record.files.push_back(recordedFile("Images", "a00c8.c16", "sprite a"));
    // Each of these records carries two hashes: sha1 for the breed's file now in the game, and
    // replacedSha1 for the user's earlier file kept in the backup. The key is a plain character
    // pointer, so it is compared with a std::string to compare text instead of addresses.
    for (auto [key, name, user] : {std::tuple{"Body Data", "a00c8.att", "user's att"},
                                   std::tuple{"Catalogue", "mybreed.catalogue", "user's catalogue"}}) {
        InstalledFileRecord f = recordedFile(key, name, key == std::string("Body Data") ? "breed's att" : "breed's catalogue");
        f.replacedExisting = true;
        f.backupPath = (kept / key / name).string();
        f.replacedSha1 = sha1OfBytes(user);
        record.files.push_back(f);
    }
    record.files.push_back(recordedFile("My Agents", "mybreed.agents", "agent"));
    record.hasPrimary = true;
    record.primarySlot = BreedSlot;
    record.slots = {{0, LinkedSlotC9}};
    // Needs backup.folder, set at the top, because the record is written beneath it.
    writeRecord(0, BreedSlot, record);

    BreedInfo breed;
    breed.genus = 0;
    breed.slot = BreedSlot;
    breed.state = BreedState::ThirdParty;
    breed.name = "My Breed";
    breed.dsGenome = "mybreed.gen";
    breed.dsGenomeNotes = "mybreed.gno";
    breed.agentFiles.push_back({"mybreed.agents", "My Breed", true, true});
    breed.linkedSlots.push_back({0, LinkedSlotC9, true, false});
    breed.presentInDS = breed.presentInC3 = true;
    grid.set(0, BreedSlot, breed);
    BreedInfo linked;
    linked.genus = 0;
    linked.slot = LinkedSlotC9;
    linked.state = BreedState::ThirdParty;
    // The link is entered in both cells, from the breed to the linked slot and back, so an
    // operation on one has a counterpart to update in the other.
    linked.linkedSlots.push_back({0, BreedSlot, true, false});
    grid.set(0, LinkedSlotC9, linked);
    BreedInfo other;
    other.genus = 0;
    other.slot = 10;
    other.state = BreedState::ThirdParty;
    other.name = "Other";
    other.dsGenome = "other.gen";
    other.agentFiles.push_back({"other.agents", "Other", true, true});
    grid.set(0, 10, other);
}

// The records folder may not exist, for instance once its records are gone, so it is included only
// if present. Its files then show up as differences between two snapshots.
TreeSnapshot DeleteGame::snapshot() const {
    TreeSnapshot s;
    addPrefixed(s, "DS/", ds.root());
    addPrefixed(s, "C3/", c3.root());
    if (std::filesystem::exists(manifests())) addPrefixed(s, "records/", manifests());
    return s;
}

// The loaded flag is set on a copy, which leaves the caller's record as it was. A failed write
// throws, so that a test cannot go on without the record it depends on.
void DeleteGame::writeRecord(Genus genus, std::uint8_t slot, const InstallManifest& record) const {
    InstallManifest copy = record;
    copy.loaded = true;
    if (!writeManifest(copy, backup.folder, genus, slot)) throw std::runtime_error("record not written");
}

// Returns the differences that neither a failure, a warning nor, after a success, a restored file
// mentions. An empty result means that the user was told about each change.
std::vector<std::string> unexplained(const TreeSnapshot& before, const TreeSnapshot& after,
                                     const BreedOperationResult& result) {
    std::vector<std::string> left;
    for (const std::string& diff : diffSnapshots(before, after)) {
        // Drops the text up to the first space and keeps the last part of the path, so a line
        // ending in DS/Images/a00c8.c16 gives a00c8.c16. A later space, as in Body Data, does no
        // harm.
        std::string name = std::filesystem::path(diff.substr(diff.find(' ') + 1)).filename().string();
        bool named = false;
        for (const FileFailure& f : result.failures)
            named = named || f.name == name || f.message.find(name) != std::string::npos;
        for (const std::string& w : result.warnings) named = named || w.find(name) != std::string::npos;
        // A failed delete puts nothing back for good: a file it lists as restored still needs a word.
        if (result.success)
            for (const auto& p : result.restoredFiles) named = named || p.filename() == name;
        // These warnings name a folder or a record rather than each file.
        for (const std::string& w : result.warnings) {
            // The space in front ties the match to the start of the path, where snapshot puts the
            // records/ prefix. Images has no such space because it follows DS/ or C3/.
            if (diff.find(" records/") != std::string::npos)
                named = named || w.find("install record") != std::string::npos;
            else if (diff.find("/Images/") != std::string::npos)
                named = named || w.find("egg images") != std::string::npos;
        }
        if (!named) left.push_back(diff);
    }
    return left;
}

}  // namespace qv::test
