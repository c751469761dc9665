/*
 * Checks analysePackageSource, which inspects a package before it is installed and returns a
 * PackageScan. The sources are PRAY files, folders and unpacked ZIP archives, each built in a
 * temporary folder and passed in through a PackageSource. The tests follow three results: the list
 * of files with their destination folders, the slots and genus found in the genomes, and the
 * status that explains a refusal. They also check that version choices carry over to a second
 * analysis. The last test repeats the size refusals under a memory bound.
 */
#include "install/package_source_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "formats/pray.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::genomeWithGenes;
using test::PrayBuilder;
using test::TempDir;
using test::writeBytes;

using Files = std::vector<std::pair<std::string, std::string>>;

// A Norn breed in slot X (23): head and body genes, head sprite and body data.
std::string nornGenome() { return genomeWithGenes({{region::Head, 23, 0}, {region::Body, 23, 0}}, genus::Norn); }

// A PRAY file is read from sourcePath directly, so no work folder is set.
PackageScan analysePray(const fs::Path& file) {
    PackageSource source;
    source.isPray = true;
    source.sourcePath = file;
    return analysePackageSource(source);
}

// Nothing is unpacked for a folder, so it is its own work folder. groups carries the version
// choices of an earlier scan and is empty on a first one.
PackageScan analyseFolder(const fs::Path& folder, std::vector<VariantGroup> groups = {}) {
    PackageSource source;
    source.sourcePath = folder;
    source.workFolder = folder;
    source.variantGroups = std::move(groups);
    return analysePackageSource(source);
}

bool hasSlot(const PackageScan& scan, Genus genus, std::uint8_t slot) {
    return std::any_of(scan.sourceSlots.begin(), scan.sourceSlots.end(),
                       [&](const PackageSourceSlot& s) { return s.genus == genus && s.slot == slot; });
}

TEST(InstallAnalysis, PrayPackageFilesAndTheirFolders) {
    TempDir tmp;
    const fs::Path agent = tmp / "My Breed.agents";
    writeBytes(agent, PrayBuilder()
                          .block("EGGS", "My Breed", "tags")
                          .block("FILE", "mybreed.gen", nornGenome(), true)
                          .block("FILE", "a00x.c16", "head")
                          .block("FILE", "B00X.ATT", "body")
                          .block("FILE", "Over12_a00x.c16", "overlay")
                          .block("FILE", "a00ff.c16", "reserved")
                          .block("FILE", "kettle.wav", "sound")
                          .block("FILE", "Bob.creature", "creature")
                          .block("FILE", "broken.gen", "not a genome")
                          .block("FILE", "readme.txt", "words")
                          .str());
    const PackageScan scan = analysePray(agent);
    ASSERT_TRUE(scan.ok) << scan.status;
    // Entries follow the order of the blocks and keep their spelling, and the agent itself comes
    // last. The EGGS block holds no file and gets no entry.
    EXPECT_EQ(scan.packageFiles, (Files{{"mybreed.gen", "Genetics"},
                                        {"a00x.c16", "Images"},
                                        {"B00X.ATT", "Body Data"},
                                        {"Over12_a00x.c16", "Overlay Data"},
                                        {"a00ff.c16", "Not installed"},
                                        {"kettle.wav", "Sounds"},
                                        {"Bob.creature", "My Creatures"},
                                        {"broken.gen", "Not installed"},
                                        {"readme.txt", "Not installed"},
                                        {"My Breed.agents", "My Agents"}}));
    // Neither the reserved sprite, the unreadable genome, the text nor the agent itself count.
    EXPECT_EQ(scan.fileCount, 6u);
    // An unreadable genome is still named here; only its folder in packageFiles shows that it will
    // not be installed.
    EXPECT_EQ(scan.genomeFiles, (std::vector<std::string>{"mybreed.gen", "broken.gen"}));
    EXPECT_EQ(scan.creatureFiles, std::vector<std::string>{"Bob.creature"});
    ASSERT_FALSE(scan.warnings.empty());
    EXPECT_EQ(scan.warnings.front(), "broken.gen is not a readable genome and will be skipped.");
    EXPECT_TRUE(scan.singleGenus);
    EXPECT_EQ(scan.packageGenus, genus::Norn);
    EXPECT_TRUE(hasSlot(scan, genus::Norn, 23));
    // The sprite a00ff.c16 names the reserved slot, but as it is not installed it must not add
    // that slot to the sources.
    EXPECT_FALSE(hasSlot(scan, genus::Norn, ReservedSlot));
}

TEST(InstallAnalysis, PrayPackagesThatCannotBeInstalled) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string status;  // a prefix of the status
        bool nothingRead = false;  // then no file of the package is listed
    };
    // Rows with a valid genome show that one bad entry is enough to refuse the package. The row
    // for the sprite one byte past the block cap reads 65 MiB, while blocks just under the cap
    // read 64 MiB in the last test, which fits rounding up to whole MiB.
    const Case cases[] = {
        {"not a PRAY file", "hello", "Failed to parse PRAY file: ", true},
        {"genome without appearance genes",
         PrayBuilder().block("FILE", "plain.gen", genomeWithGenes({}, genus::Norn)).str(),
         "Genome files contain no appearance genes"},
        {"only an unreadable genome", PrayBuilder().block("FILE", "bad.gen", "junk").str(),
         "Genome files contain no appearance genes"},
        {"neither genomes nor breed files", PrayBuilder().block("FILE", "readme.txt", "x").str(),
         "No genome or breed sprite files were found in this package."},
        {"a gene naming slot FF",
         PrayBuilder()
             .block("FILE", "ff.gen", genomeWithGenes({{region::Head, 23, 0}, {region::Legs, 255, 0}}))
             .block("FILE", "a00x.c16", "head")
             .str(),
         "This package uses reserved slot FF and cannot be installed."},
        // A sprite that inflates past the block cap from a few KB: damaged, and never inflated.
        {"an archive bomb", test::bombAgent("p.gen", nornGenome(), "a00x.c16", MaxPrayBlockSize + 1),
         "Failed to parse PRAY file: a00x.c16 is too large to read (65 MiB)"},
        {"a file name that is no plain file name",
         PrayBuilder().block("FILE", "p.gen", nornGenome()).block("FILE", "../a00x.c16", "head").str(),
         "The package holds a file named \"../a00x.c16\", which is not a plain file name. The package cannot be "
         "installed."},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        writeBytes(tmp / "p.agent", c.bytes);
        const PackageScan scan = analysePray(tmp / "p.agent");
        EXPECT_FALSE(scan.ok) << c.name;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(scan.status.rfind(c.status, 0), 0u) << c.name << ": " << scan.status;
        // Only the file that is not PRAY at all promises an empty list; for the other rows the
        // list is left unchecked.
        if (c.nothingRead) {
            EXPECT_TRUE(scan.packageFiles.empty()) << c.name;
        }
    }
}

TEST(InstallAnalysis, PackageGenusComesFromGenomesThatStateOne) {
    struct Case {
        const char* name;
        int firstGenus, secondGenus;  // -1: the genome states none
        bool single;
        Genus genus;
    };
    // A genome that states no genus does not conflict with one that does, so -1 with Grendel gives
    // Grendel. Two genomes without a genus do not make a single genus.
    const Case cases[] = {
        {"two genera", genus::Norn, genus::Grendel, false, genus::Norn},
        {"one states none", -1, genus::Grendel, true, genus::Grendel},
        {"both the same", genus::Ettin, genus::Ettin, true, genus::Ettin},
        {"none stated", -1, -1, false, genus::Norn},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        writeBytes(tmp / "p.agents", PrayBuilder()
                                         .block("FILE", "one.gen", genomeWithGenes({{0, 23, 0}}, c.firstGenus))
                                         .block("FILE", "two.gen", genomeWithGenes({{0, 24, 0}}, c.secondGenus))
                                         .str());
        const PackageScan scan = analysePray(tmp / "p.agents");
        ASSERT_TRUE(scan.ok) << c.name << ": " << scan.status;
        EXPECT_EQ(scan.singleGenus, c.single) << c.name;
        // Without a single genus packageGenus is not checked, so the genus in those two rows is a
        // filler.
        if (c.single) {
            EXPECT_EQ(scan.packageGenus, c.genus) << c.name;
        }
    }
}

TEST(InstallAnalysis, FolderPackageWithAgentsAndRepeatedGenomes) {
    TempDir tmp;
    const fs::Path root = tmp / "pkg";
    writeBytes(root / "mybreed.gen", nornGenome());
    writeBytes(root / "copy" / "MyBreed.GEN", nornGenome());  // the same bytes: no version to choose
    writeBytes(root / "a00x.c16", "head");
    // An agent that cannot be read must not stop the rest of the folder from being analysed.
    writeBytes(root / "broken.agents", "not pray");
    writeBytes(root / "eggs" / "extra.agent", PrayBuilder().block("FILE", "b00x.att", "body").str());
    writeBytes(root / "bg.blk", "background");
    writeBytes(root / "notes.txt", "words");

    const PackageScan scan = analyseFolder(root);
    ASSERT_TRUE(scan.ok) << scan.status;
    // The two copies differ in name only by case and count as one genome here, while packageFiles
    // below lists both.
    EXPECT_EQ(scan.genomeFiles.size(), 1u);
    std::size_t genomes = 0;
    for (const auto& [name, folder] : scan.packageFiles) genomes += folder == "Genetics";
    EXPECT_EQ(genomes, 2u);
    // The agent's blocks come before its own entry; the unreadable agent adds only a warning.
    const auto at = [&](const std::pair<std::string, std::string>& f) {
        // A missing entry gives the size of the list. A position below end therefore means the
        // file is listed, and one equal to end means it is not.
        return std::find(scan.packageFiles.begin(), scan.packageFiles.end(), f) - scan.packageFiles.begin();
    };
    const auto end = static_cast<std::ptrdiff_t>(scan.packageFiles.size());
    ASSERT_LT(at({"b00x.att", "Body Data"}), end);
    ASSERT_LT(at({"extra.agent", "My Agents"}), end);
    EXPECT_LT(at({"b00x.att", "Body Data"}), at({"extra.agent", "My Agents"}));
    // The unreadable agent gets no entry, not even under Not installed.
    EXPECT_EQ(at({"broken.agents", "My Agents"}), end);
    EXPECT_LT(at({"bg.blk", "Backgrounds"}), end);
    EXPECT_LT(at({"notes.txt", "Not installed"}), end);
    EXPECT_EQ(std::count_if(scan.warnings.begin(), scan.warnings.end(),
                            [](const std::string& w) { return w.rfind("broken.agents could not be read (", 0) == 0; }),
              1);
    // Two genomes, the sprite, the agent's body data and the background.
    EXPECT_EQ(scan.fileCount, 5u);
    EXPECT_TRUE(hasSlot(scan, genus::Norn, 23));
}

// The folder install takes a linked file only when the link stays inside the package; the
// analysis must not list, count or plan slots for one it will not install.
TEST(InstallAnalysis, LinksOutOfTheFolderPackageAreLeftOut) {
    TempDir tmp;
    const fs::Path root = tmp / "pkg";
    writeBytes(root / "a00x.c16", "head");
    writeBytes(root / "inside" / "b00x.att", "body");
    // Grendel slot 40 occurs nowhere else in the package, so finding it in the scan would show
    // that the outside link was followed.
    writeBytes(tmp / "elsewhere" / "other.gen", genomeWithGenes({{region::Head, 40, 1}}, genus::Grendel));
    std::error_code ec;
    std::filesystem::create_symlink(tmp / "elsewhere" / "other.gen", root / "other.gen", ec);
    // The test depends on the links, so it stops here on a system that refuses to create them.
    ASSERT_FALSE(ec);
    std::filesystem::create_symlink(root / "inside" / "b00x.att", root / "linked.att", ec);
    ASSERT_FALSE(ec);

    const PackageScan scan = analyseFolder(root);
    ASSERT_TRUE(scan.ok) << scan.status;
    EXPECT_TRUE(scan.genomeFiles.empty());
    EXPECT_FALSE(hasSlot(scan, genus::Grendel, 40));
    // A link that stays inside is listed under its own name.
    EXPECT_EQ(std::count(scan.packageFiles.begin(), scan.packageFiles.end(),
                         std::pair<std::string, std::string>{"linked.att", "Body Data"}),
              1);
    // a00x.c16, b00x.att and linked.att make three. The link counts as a file of its own next to
    // the one it points to.
    EXPECT_EQ(scan.fileCount, 3u);
}

// Folders whose install is bound to fail or to install nothing are refused up front.
TEST(InstallAnalysis, FolderPackagesThatCannotBeInstalled) {
    TempDir tmp;
    writeBytes(tmp / "elsewhere" / "a00x.c16", "head");
    writeBytes(tmp / "elsewhere" / "x.gen", nornGenome());
    // Both a link at the top and one in a subfolder lead outside, which leaves no file to install.
    const fs::Path links = tmp / "links";
    std::filesystem::create_directories(links / "sub");
    std::filesystem::create_symlink(tmp / "elsewhere" / "a00x.c16", links / "a00x.c16");
    std::filesystem::create_symlink(tmp / "elsewhere" / "x.gen", links / "sub" / "x.gen");
    const fs::Path named = tmp / "named";
    // A valid genome lies next to the agent here and in the folders below, so the refusal can come
    // only from the agent's contents. A broken agent with no such entry is merely skipped with a
    // warning, as the test above shows.
    writeBytes(named / "x.gen", nornGenome());
    writeBytes(named / "egg.agents", PrayBuilder().block("FILE", "sub/a00x.c16", "head").str());
    const fs::Path bomb = tmp / "bomb";
    writeBytes(bomb / "x.gen", nornGenome());
    writeBytes(bomb / "egg.agents", test::bombAgent("y.gen", nornGenome(), "a00x.c16", MaxPrayBlockSize + 1));

    PackageScan scan = analyseFolder(links);
    EXPECT_FALSE(scan.ok);
    EXPECT_EQ(scan.status, "Every file in this package is a link that leads outside it. Nothing can be installed.");
    scan = analyseFolder(named);
    EXPECT_FALSE(scan.ok);
    // The name is refused for its slash alone, although sub/a00x.c16 would not lead out of a
    // folder.
    EXPECT_EQ(scan.status, "The package holds a file named \"sub/a00x.c16\", which is not a plain file name. The "
                           "package cannot be installed.");
    // The install would refuse the bomb before writing anything: so does the analysis.
    scan = analyseFolder(bomb);
    EXPECT_FALSE(scan.ok);
    EXPECT_EQ(scan.status, "egg.agents cannot be read: a00x.c16 is too large to read (65 MiB). "
                           "The package cannot be installed.");
    // Behind a block that cannot be inflated, which ends the read, as the install's header check finds it.
    const fs::Path hidden = tmp / "hidden";
    // A long run of zeros deflates to very little, so the agent stays small on disk although its
    // block inflates past the cap.
    const std::string zeros = test::zlibOfZeros(MaxPrayBlockSize + 1);
    writeBytes(hidden / "x.gen", nornGenome());
    // broken.att claims that its 10 bytes inflate to 100, but they are no zlib stream. The
    // oversized a00x.c16 comes after it, so a scan that stopped at the first damaged block would
    // miss it.
    writeBytes(hidden / "egg.agents",
               PrayBuilder()
                   .block("FILE", "y.gen", nornGenome())
                   .header("FILE", "broken.att", 10, 100, 1)
                   .raw("0123456789")
                   .header("FILE", "a00x.c16", static_cast<std::uint32_t>(zeros.size()),
                           static_cast<std::uint32_t>(MaxPrayBlockSize + 1), 1)
                   .raw(zeros)
                   .str());
    scan = analyseFolder(hidden);
    EXPECT_FALSE(scan.ok);
    EXPECT_EQ(scan.status, "egg.agents cannot be read: a00x.c16 is too large to read (65 MiB). "
                           "The package cannot be installed.");
}

TEST(InstallAnalysis, UnreadableLooseGenomeIsListedNotInstalled) {
    TempDir tmp;
    const fs::Path root = tmp / "pkg";
    writeBytes(root / "good.gen", nornGenome());
    writeBytes(root / "bad.gen", "junk");
    const PackageScan scan = analyseFolder(root);
    ASSERT_TRUE(scan.ok) << scan.status;
    EXPECT_NE(std::find(scan.packageFiles.begin(), scan.packageFiles.end(),
                        std::pair<std::string, std::string>{"bad.gen", "Not installed"}),
              scan.packageFiles.end());
    EXPECT_NE(
        std::find(scan.warnings.begin(), scan.warnings.end(), "bad.gen is not a readable genome and will be skipped."),
        scan.warnings.end());
    // Both genomes are named, the unreadable one included, just as for a PRAY package.
    EXPECT_EQ(scan.genomeFiles.size(), 2u);
}

TEST(InstallAnalysis, VersionChoicesSurviveReanalysis) {
    TempDir tmp;
    const fs::Path root = tmp / "pkg";
    writeBytes(root / "mybreed.gen", nornGenome());
    // big and small hold the same two names and form one group, and left and right form the other.
    // That makes two groups for three repeated names.
    writeBytes(root / "big" / "a00x.c16", "big head");
    writeBytes(root / "small" / "a00x.c16", "small head");
    writeBytes(root / "big" / "b00x.att", "big body");
    writeBytes(root / "small" / "b00x.att", "small body");
    writeBytes(root / "left" / "c00x.c16", "left legs");
    writeBytes(root / "right" / "c00x.c16", "right legs");

    const PackageScan first = analyseFolder(root);
    ASSERT_TRUE(first.ok) << first.status;
    ASSERT_EQ(first.variantGroups.size(), 2u);
    const auto count = [](const PackageScan& s, const std::string& name) {
        return std::count_if(s.packageFiles.begin(), s.packageFiles.end(),
                             [&](const auto& f) { return f.first == name; });
    };
    // Each name is listed once although two files carry it, since only the selected version
    // counts.
    EXPECT_EQ(count(first, "a00x.c16"), 1);
    EXPECT_EQ(count(first, "c00x.c16"), 1);

    std::vector<VariantGroup> chosen = first.variantGroups;
    // Only the first group is changed. The second has to come back with its earlier selection,
    // which shows that the choices are matched group by group.
    chosen[0].selected = 1;
    const PackageScan second = analyseFolder(root, chosen);
    ASSERT_TRUE(second.ok) << second.status;
    ASSERT_EQ(second.variantGroups.size(), 2u);
    EXPECT_EQ(second.variantGroups[0].selected, 1u);
    EXPECT_EQ(second.variantGroups[1].selected, first.variantGroups[1].selected);
    EXPECT_EQ(count(second, "a00x.c16"), 1);
}

TEST(InstallAnalysis, SourcesWithoutAFolder) {
    TempDir tmp;
    // The folder is named but was never created.
    PackageSource missing;
    missing.sourcePath = tmp / "gone";
    missing.workFolder = tmp / "gone";
    EXPECT_EQ(analysePackageSource(missing).status, "Directory does not exist");

    // A ZIP source with neither a work folder nor an unpack result has nothing to analyse.
    PackageSource nothing;
    nothing.sourcePath = tmp / "x.zip";
    nothing.isZip = true;
    EXPECT_EQ(analysePackageSource(nothing).status, "Nothing to install");

    PreparedSource failed;
    failed.error = "Could not read x.zip as a ZIP archive.";
    // The same source now has a failed unpack result, whose error takes the place of the general
    // message. The source holds only a pointer, so failed has to outlive the analysis.
    nothing.prepared = &failed;
    const PackageScan scan = analysePackageSource(nothing);
    EXPECT_FALSE(scan.ok);
    EXPECT_EQ(scan.status, "Could not read x.zip as a ZIP archive.");
}

TEST(InstallAnalysis, RequiredUnpackFailuresStopTheInstall) {
    TempDir tmp;
    const fs::Path root = tmp / "pkg";
    writeBytes(root / "mybreed.gen", nornGenome());
    writeBytes(root / "a00x.c16", "head");
    struct Case {
        bool zip;
        bool required;
        std::string status;
    };
    // The advice depends on the kind of source: an archive is to be extracted by hand, while a
    // folder needs the archives inside it extracted. In the last row nothing required is lost, so
    // the status stays empty.
    const Case cases[] = {
        {true, true,
         "Could not extract all required breed files.\n\nExtract the archive manually, then choose Install > From "
         "Folder."},
        {false, true,
         "Could not extract all required breed files.\n\nExtract the archives inside the folder, then try installing "
         "the folder again."},
        {true, false, ""},
    };
    for (const Case& c : cases) {
        PreparedSource prepared;
        prepared.ok = true;
        prepared.folder = root;
        // readme.txt is marked as not required in every row, so the flag on b00x.att alone decides
        // the outcome.
        prepared.issues = {{"readme.txt (could not be written)", false},
                           {"b00x.att (could not be written)", c.required}};
        PackageSource source;
        source.isZip = c.zip;
        source.sourcePath = tmp / "pkg.zip";
        source.workFolder = root;
        source.prepared = &prepared;
        const PackageScan scan = analysePackageSource(source);
        // The folder itself can be installed, so a refusal here comes only from the unpack issue.
        EXPECT_EQ(scan.ok, !c.required) << c.status;
        EXPECT_EQ(scan.status, c.status);
        // Both issues are reported in their order, whether or not they stop the install.
        EXPECT_EQ(scan.sourceIssues,
                  (std::vector<std::string>{"readme.txt (could not be written)", "b00x.att (could not be written)"}));
        // The files the analysis found are still listed.
        EXPECT_FALSE(scan.packageFiles.empty());
    }
}

}  // namespace
}  // namespace qv

#include <zlib.h>

#include <functional>

#include "formats/read_limits.h"
#include "support/memory_bound.h"

namespace qv {
namespace {

// Zipped stored entries, built from the format's layout: local header, data, central directory, end.
std::string storedZip(const std::string& name, const std::string& data) {
    // Writes the low byte first, as ZIP requires: 20 becomes the bytes 14 00 in hex. Only the
    // lower 16 bits are kept, so a name length must stay below 65536.
    const auto u16 = [](std::uint32_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // The checksum is followed by the compressed and the uncompressed size. A stored entry is not
    // compressed, so the two are equal, and both headers below can share this string.
    const std::string sizes = test::u32le(crc) + test::u32le(static_cast<std::uint32_t>(data.size())) +
                              test::u32le(static_cast<std::uint32_t>(data.size()));
    const std::string local = "PK\x03\x04" + u16(20) + u16(0) + u16(0) + u16(0) + u16(0) + sizes + u16(name.size()) +
                              u16(0) + name + data;
    // The last zero before the name is the offset of the local header, which is 0 because the only
    // entry starts the archive. A second entry would need its real offset here.
    const std::string central = "PK\x01\x02" + u16(20) + u16(20) + u16(0) + u16(0) + u16(0) + u16(0) + sizes +
                                u16(name.size()) + u16(0) + u16(0) + u16(0) + u16(0) + test::u32le(0) +
                                test::u32le(0) + name;
    // The end record counts one entry and gives the size of the central directory and its offset.
    // That offset equals local.size(), since the directory follows straight after the entry's
    // data.
    return local + central + "PK\x05\x06" + u16(0) + u16(0) + u16(1) + u16(1) +
           test::u32le(static_cast<std::uint32_t>(central.size())) +
           test::u32le(static_cast<std::uint32_t>(local.size())) + u16(0);
}

// Agents whose blocks are genomes or egg blocks just under the block cap of old, and a genome file
// past its cap, as an agent, a ZIP archive and a folder: each is refused by name and size, and
// the analysis holds next to nothing for them.
TEST(InstallAnalysis, PackagesOfKeptKindsPastTheirCapsAreRefusedCheaply) {
    TempDir tmp;
    const std::string egg = test::TagBlockBuilder().string("Genetics File", "g0").str();
    const std::string genomes = PrayBuilder().raw(test::nearCapGenomeBlocks("FILE", "g", 4)).block("EGGS", "E", egg).str();
    // A valid genome comes first, so the egg blocks are what the refusal has to name.
    const std::string eggs = PrayBuilder().block("FILE", "p.gen", nornGenome(), true).raw(test::nearCapEggBlocks(4)).str();
    writeBytes(tmp / "genomes.agents", genomes);
    writeBytes(tmp / "eggs.agents", eggs);
    writeBytes(tmp / "pack & more.zip", storedZip("pack/huge.agents", eggs));
    writeBytes(tmp / "folder" / "a00x.c16", "head");
    // The four bytes of the header come on top of MaxGenomeSize, so the file is four bytes past
    // the cap. Its name holds an ampersand and a two-byte UTF-8 letter, and the status must repeat
    // both unchanged.
    writeBytes(tmp / "folder" / "Big & \xc3\xa9.gen", "dna3" + std::string(MaxGenomeSize, '\0'));
    const std::string refused = ". The package cannot be installed.";
    struct Case {
        const char* what;
        // The analysis is stored as a function so that it runs later, inside the memory bound. The
        // lambdas capture tmp by reference and must not outlive this test.
        std::function<PackageScan()> analyse;
        std::string status;
    } cases[] = {
        {"agent of genome blocks", [&] { return analysePray(tmp / "genomes.agents"); },
         "Failed to parse PRAY file: g0.gen is too large to read (64 MiB)"},
        {"agent of egg blocks", [&] { return analysePray(tmp / "eggs.agents"); },
         "Failed to parse PRAY file: Egg 0 is too large to read (64 MiB)"},
        {"ZIP archive",
         [&] {
             // Unpacking happens inside the lambda, so its memory counts towards the bound as
             // well. prepared is a local that source points to, and it lives until the analysis
             // returns.
             const PreparedSource prepared = prepareInstallSource(tmp / "pack & more.zip");
             PackageSource source;
             source.isZip = true;
             source.sourcePath = tmp / "pack & more.zip";
             source.workFolder = prepared.folder;
             source.prepared = &prepared;
             return analysePackageSource(source);
         },
         "huge.agents cannot be read: Egg 0 is too large to read (64 MiB)" + refused},
        {"folder", [&] { return analyseFolder(tmp / "folder"); },
         "Big & \xc3\xa9.gen is too large to read (5 MiB)" + refused},
    };
    for (const Case& c : cases) {
        // The bound is 64 shifted left by 20, or 67,108,864 bytes. Each agent carries four blocks
        // just under the cap, so keeping their inflated contents together would go far past it.
        const test::BoundedRun run = test::runWithMemoryBound(std::uint64_t{64} << 20, [&]() -> std::string {
            const PackageScan scan = c.analyse();
            // An empty string means success and any other text is the failure shown below, so a
            // wrong status is reported together with what was returned.
            if (scan.ok || scan.status != c.status) return "status '" + scan.status + "'";
            return {};
        });
        EXPECT_TRUE(run.passed) << c.what << ": " << run.failure;
    }
}

}  // namespace
}  // namespace qv
