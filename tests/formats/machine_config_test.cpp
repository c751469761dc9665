/*
 * Writes short machine.cfg texts into a temporary game folder, runs them through
 * parseMachineConfig and compares the resulting config with folders built by hand. Several tests
 * share the Game fixture, whose parse overwrites one file and reads it back, so a config depends
 * on the last text alone. The others call the parser, machineConfigPath or resolveConfigPath
 * directly, because they need links, missing files or an injected fault. A config that is not ok
 * still carries the folders and names that were read, and the tests check both sides.
 */
#include "formats/machine_config.h"

#include <gtest/gtest.h>

#include "support/game_tree.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::writeBytes;

// The path of the config file follows this prefix in the full message, so tests append
// g.cfg.string() to it.
const std::string kMissingFolders = "machine.cfg does not name the Genetics, Images and Body Data directories: ";

// A game folder whose own path has no links in it, so resolved folders can be written down.
struct Game {
    TempDir dir;
    // Members are initialised in declaration order, so dir has to come before root and root before
    // cfg.
    fs::Path root = std::filesystem::canonical(dir.path()) / "ds";
    fs::Path cfg = root / "machine.cfg";
    Game() { std::filesystem::create_directories(root); }
    MachineConfig parse(std::string_view text) const {
        writeBytes(cfg, text);
        return parseMachineConfig(cfg);
    }
};

TEST(MachineConfig, ReadsTheGameTreeFolders) {
    TempDir dir;
    test::GameTree tree(std::filesystem::canonical(dir.path()));
    const MachineConfig cfg = parseMachineConfig(tree.machineCfg());
    ASSERT_TRUE(cfg.ok) << cfg.error;
    EXPECT_EQ(cfg.error, "");
    EXPECT_EQ(cfg.gameName, "Docking Station");
    const GameDirectories& d = cfg.directories;
    // The order must match test::kGameFolders, because the loop below pairs the two lists by
    // index.
    const fs::Path got[] = {d.genetics,          d.images,      d.bodyData, d.resourceFiles, d.worlds,
                            d.exportedCreatures, d.overlayData, d.sounds,   d.catalogue,     d.backgrounds};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], tree.folder(test::kGameFolders[i].folderName)) << i;
    EXPECT_TRUE(cfg.auxiliaryDirectories.empty());
}

TEST(MachineConfig, ValueForms) {
    Game g;
    std::filesystem::create_directories(g.root / "real");
    // The link lets one case below tell real path resolution from plain text joining.
    std::filesystem::create_symlink(g.root / "real", g.root / "link");
    struct Case {
        const char* line;
        fs::Path expected;  // the Sounds folder
    };
    // An unquoted value loses the blanks and the carriage return around it but keeps inner spaces,
    // quotes and backslashes. A quoted value stops at its closing quote, so "Quoted" drops the
    // word after it. Relative values are resolved against the game folder with links followed:
    // ./real/../link/s becomes real/s. An absolute value stays as written, even with .. in it.
    const Case cases[] = {
        {"\"Sounds Directory\" \"Sounds\"", g.root / "Sounds"},
        {"\"Sounds Directory\"  Sounds\r", g.root / "Sounds"},
        {"\"Sounds Directory\"\tSounds Folder  \t", g.root / "Sounds Folder"},
        {"\"Sounds Directory\"Sounds", g.root / "Sounds"},
        {"\"Sounds Directory\"\"Quoted\" trailing", g.root / "Quoted"},
        {"\"Sounds Directory\" Images/", g.root / "Images/"},
        {"\"Sounds Directory\" a\"b\\c", g.root / "a\"b\\c"},
        {"\"Sounds Directory\" /data/x/../genetics", "/data/x/../genetics"},
        {"\"Sounds Directory\" \"./real/../link/s\"", g.root / "real" / "s"},
        {"comment \"Sounds Directory\" \"Sounds\"", g.root / "Sounds"},
    };
    for (const Case& c : cases) {
        const MachineConfig cfg = g.parse(std::string(c.line) + "\n");
        EXPECT_EQ(cfg.directories.sounds, c.expected) << c.line;
        // Sounds alone does not make a config ok, yet its folder is filled in before the missing
        // ones are reported.
        EXPECT_FALSE(cfg.ok);
        EXPECT_EQ(cfg.error, kMissingFolders + g.cfg.string());
    }
}

TEST(MachineConfig, LinesWithoutAnEntryAreSkipped) {
    Game g;
    // Keys match exactly, so a lower-case key or a blank before the closing quote makes an unknown
    // key. A value that is absent, blank, empty in quotes or lacks its closing quote gives no
    // entry.
    const char* lines[] = {
        "",
        "no quotes at all",
        "ends with a quote \"",
        "\"Sounds Directory",
        "\"Sounds Directory\"",
        "\"Sounds Directory\"   \r",
        "\"Sounds Directory\" \"unclosed",
        "\"Sounds Directory\" \"\"",
        "\"sounds directory\" Sounds",
        "\"Sounds Directory \" Sounds",
    };
    for (const char* line : lines) {
        // The game name on the line before shows that a skipped line does not undo what was
        // already read.
        const MachineConfig cfg = g.parse(std::string("\"Game Name\" \"DS\"\n") + line + "\n");
        EXPECT_EQ(cfg.directories, GameDirectories{}) << line;
        EXPECT_EQ(cfg.gameName, "DS") << line;
    }
}

TEST(MachineConfig, RequiredFoldersAndTheLastValueOfAKey) {
    Game g;
    // Body Data Directory appears twice and the later value replaces "Old". The last line has no
    // line end and still has to be read.
    MachineConfig cfg = g.parse(
        "\"Genetics Directory\" \"Genetics\"\n"
        "\"Images Directory\" Images/\r\n"
        "\"Body Data Directory\" \"Old\"\n"
        "\"Body Data Directory\" \"Body Data\"");  // no line end after the last line
    ASSERT_TRUE(cfg.ok) << cfg.error;
    EXPECT_EQ(cfg.directories.genetics, g.root / "Genetics");
    EXPECT_EQ(cfg.directories.images, g.root / "Images/");
    EXPECT_EQ(cfg.directories.bodyData, g.root / "Body Data");

    // Three lower-case keys name no folder, so the result is the same error as for an empty
    // config.
    cfg = g.parse("\"genetics directory\" g\n\"images directory\" i\n\"body data directory\" b\n");
    EXPECT_FALSE(cfg.ok);
    EXPECT_EQ(cfg.error, kMissingFolders + g.cfg.string());
}

TEST(MachineConfig, AuxiliaryGames) {
    Game g;
    // The number in a key is read leniently: "  -4x" gives -4, while "one" and 99999999999, which
    // does not fit a 32-bit int, drop the entry. A directory key needs a single space before the
    // number and one after it, so Auxiliary 4 and Auxiliary  5 give nothing.
    const MachineConfig cfg = g.parse(
        "\"Game Name\" \"Docking Station\"\n"
        "\"Win32 Auxiliary Game Name 1\" \"Creatures 3\"\n"
        "\"Win32 Auxiliary Game Name  -4x\" \"Minus four\"\n"
        "\"Win32 Auxiliary Game Name one\" \"skipped\"\n"
        "\"Win32 Auxiliary Game Name 99999999999\" \"out of range\"\n"
        "\"Auxiliary 1 Genetics Directory\" \"../c3/Genetics\"\n"
        "\"Auxiliary 1 Images Directory\" /c3/Images\n"
        "\"Auxiliary 2 Game Name\" \"creates an empty entry\"\n"
        "\"Auxiliary 3 Unknown Key\" x\n"
        "\"Auxiliary X Genetics Directory\" x\n"
        "\"Auxiliary 4\" no space after the number\n"
        "\"Auxiliary  5 Genetics Directory\" no number before the space\n");
    EXPECT_FALSE(cfg.ok);
    EXPECT_EQ(cfg.error, kMissingFolders + g.cfg.string());
    EXPECT_EQ(cfg.gameName, "Docking Station");
    EXPECT_EQ(cfg.auxiliaryGameNames, (std::map<int, std::string>{{-4, "Minus four"}, {1, "Creatures 3"}}));
    // Entries 1, 2 and 3 exist. Numbers 2 and 3 come from keys that name no known folder, but a
    // readable number is enough to create an empty entry.
    ASSERT_EQ(cfg.auxiliaryDirectories.size(), 3u);
    GameDirectories first;
    // The value ../c3/Genetics starts from the ds folder, so it lands beside it under the
    // temporary folder.
    first.genetics = g.root.parent_path() / "c3" / "Genetics";
    first.images = "/c3/Images";
    EXPECT_EQ(cfg.auxiliaryDirectories.at(1), first);
    EXPECT_EQ(cfg.auxiliaryDirectories.at(2), GameDirectories{});
    EXPECT_EQ(cfg.auxiliaryDirectories.at(3), GameDirectories{});
    // Auxiliary folders must not leak into the main game's own set.
    EXPECT_EQ(cfg.directories, GameDirectories{});
}

TEST(MachineConfig, FindingAndOpeningTheFile) {
    TempDir dir;
    // An empty path is the answer both for a folder without the file and for a folder that does
    // not exist.
    EXPECT_EQ(machineConfigPath(dir.path()), fs::Path());
    EXPECT_EQ(machineConfigPath(dir / "missing"), fs::Path());

    // A folder under the name is found, but it is no file to read.
    std::filesystem::create_directories(dir / "ds" / "machine.cfg");
    EXPECT_EQ(machineConfigPath(dir / "ds"), dir / "ds" / "machine.cfg");
    MachineConfig cfg = parseMachineConfig(dir / "ds" / "machine.cfg");
    EXPECT_FALSE(cfg.ok);
    EXPECT_EQ(cfg.error, "Failed to open machine.cfg: " + (dir / "ds" / "machine.cfg").string());

    // A link to a file counts; a dangling one does not.
    writeBytes(dir / "target.cfg", "");
    std::filesystem::create_directories(dir / "c3");
    std::filesystem::create_symlink(dir / "target.cfg", dir / "c3" / "machine.cfg");
    EXPECT_EQ(machineConfigPath(dir / "c3"), dir / "c3" / "machine.cfg");
    // Removing the target leaves the link in place but dangling, so the same lookup now finds
    // nothing.
    std::filesystem::remove(dir / "target.cfg");
    EXPECT_EQ(machineConfigPath(dir / "c3"), fs::Path());

    cfg = parseMachineConfig("relative/missing.cfg");
    // The message repeats the path as it was passed in, without making it absolute.
    EXPECT_EQ(cfg.error, "Failed to open machine.cfg: relative/missing.cfg");
}

TEST(MachineConfig, AFolderThatCannotBeResolvedCountsAsNotNamed) {
    Game g;
    writeBytes(g.cfg, "\"Genetics Directory\" G\n\"Images Directory\" I\n\"Body Data Directory\" B\n");
    // The fault is tied to one path, so G still resolves and only the Images folder stays empty.
    // As Images is required, that alone makes the config not ok.
    const auto fault = fs::ScopedFault::failAt(fs::Op::Resolve, g.root / "I", std::errc::permission_denied);
    const MachineConfig cfg = parseMachineConfig(g.cfg);
    EXPECT_FALSE(cfg.ok);
    EXPECT_EQ(cfg.directories.genetics, g.root / "G");
    EXPECT_EQ(cfg.directories.images, fs::Path());
    EXPECT_EQ(resolveConfigPath(g.root, "/abs"), "/abs");
}

// With nothing found, the folder and the directories stay empty and the note carries the reason.
TEST(MachineConfig, NoPerUserGameDataOnThisPlatform) {
    const PerUserGameData d = findPerUserGameData();
    EXPECT_FALSE(d.found);
    EXPECT_EQ(d.note, "this platform keeps one tree");
    EXPECT_TRUE(d.folder.empty());
    EXPECT_EQ(d.directories, GameDirectories{});
}

}  // namespace
}  // namespace qv
