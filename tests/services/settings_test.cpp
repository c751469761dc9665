/*
 * Tests AppSettings, the breed-name helpers and the functions that place and migrate config.ini,
 * using real files in temporary folders. A typical test prepares bytes on disk, calls openConfig()
 * and then load(), changes fields, saves, and compares the file or a second AppSettings with what
 * it expects. Failure tests arm a scoped fault so that a chosen file operation fails, and let that
 * scope end before they look at the disk. Path tests replace HOME and the XDG variables through
 * ScopedEnv, whose objects undo themselves in reverse order.
 */
#include "services/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;
namespace sfs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope, which is not the same as setting it to an
    // empty string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old text is copied before setenv runs, because the pointer from getenv may no longer
        // hold it afterwards.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Guards on the same variable can be nested: the inner one dies first and restores what the
    // outer one had set.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Kept as a bare pointer, so the name must outlive the guard; the tests pass string literals.
    const char* name_;
    // Empty when the variable was not set at all, which tells the destructor to unset it instead
    // of leaving an empty value.
    std::optional<std::string> old_;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Settings, FirstSaveWritesEveryKeyButNoEmptyGroups) {
    TempDir dir;
    AppSettings s;
    // save() must report failure here instead of choosing a file by itself.
    EXPECT_FALSE(s.save());  // nothing attached yet
    // The folder is still empty, so load() finds no stored values and the checks below see the
    // defaults.
    s.openConfig(dir / "config.ini");
    s.load();
    EXPECT_TRUE(s.backupEnabled);
    EXPECT_EQ(s.windowWidth, 1024);
    EXPECT_EQ(s.gridCellSize, 1);
    ASSERT_TRUE(s.save());
    const std::string ini = readBytes(dir / "config.ini");
    // Each piece is searched for on its own, so this proves presence but neither order nor the
    // group a key stands in.
    for (const char* line : {"[Directories]", "DS=", "C3=", "[Backup]", "Enabled=1", "Directory=", "[Window]", "X=-1",
                             "Y=-1", "Width=1024", "Height=768", "Maximized=0", "[UI]", "LastGenus=0",
                             "ShowNameInGrid=1", "ShowScanWarnings=0", "GridCellSize=1"})
        EXPECT_TRUE(contains(ini, line)) << line;
    // The map of breed names is empty, so its group must not appear. "Windows" is a different text
    // from the "[Window]" header expected above, which does not contain it.
    EXPECT_FALSE(contains(ini, "BreedNames"));
    EXPECT_FALSE(contains(ini, "Windows"));
}

TEST(Settings, LoadingFallsBackOnBadValues) {
    // One ini text and the checks to run on the settings loaded from it.
    struct Case {
        const char* ini;
        std::function<void(const AppSettings&)> check;
    };
    const std::vector<Case> cases = {
        {"[UI]\nGridCellSize=7\nLastGenus=4\n",
         [](const AppSettings& s) {
             // 7 is out of range and becomes the default 1, and so does -1 below; 2 is accepted,
             // and a later test stores 0.
             EXPECT_EQ(s.gridCellSize, 1);
             // Genus 4 is refused, so the Ettin set before load() stays; the stored default would
             // have been 0.
             EXPECT_EQ(s.lastGenus, genus::Ettin);
         }},
        {"[UI]\nGridCellSize=-1\nLastGenus=-1\n",
         [](const AppSettings& s) {
             EXPECT_EQ(s.gridCellSize, 1);
             EXPECT_EQ(s.lastGenus, genus::Ettin);
         }},
        {"[UI]\nGridCellSize=2\nLastGenus=3\nShowNameInGrid=0\n[Backup]\nEnabled=0\n[Window]\nX=99999999999\nY=12\n",
         [](const AppSettings& s) {
             EXPECT_EQ(s.gridCellSize, 2);
             EXPECT_EQ(s.lastGenus, genus::Geat);
             EXPECT_FALSE(s.showNameInGrid);
             EXPECT_FALSE(s.backupEnabled);
             // 99999999999 does not fit a 32-bit int, so X falls back to -1, while Y is judged
             // separately and still becomes 12.
             EXPECT_EQ(s.windowX, -1);
             EXPECT_EQ(s.windowY, 12);
         }},
        {"[Directories]\nDS=\n", [](const AppSettings& s) { EXPECT_EQ(s.dsDirectory, fs::Path("/kept")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        TempDir dir;
        writeBytes(dir / "config.ini", c.ini);
        AppSettings s;
        // Set before load() so that a refused value can be seen to leave the field as it was. Both
        // differ from what a new object holds, otherwise keeping and resetting would look the
        // same.
        s.lastGenus = genus::Ettin;
        s.dsDirectory = "/kept";
        s.openConfig(dir / "config.ini");
        s.load();
        c.check(s);
    }
}

TEST(Settings, BreedNamesKeepOnlyValidKeysAndStockNamesWin) {
    TempDir dir;
    // Keys read as genus-slot. Refused are genus 4, slot 255, a negative genus and a key without
    // numbers; "0-6=" is valid and gives an entry with an empty name.
    writeBytes(dir / "config.ini",
               "[BreedNames]\n4-10=a\n1-255=b\n-1-3=c\nabc=d\n2-0=Hidden\n0-27=Sunny \xC3\xA9\n3-0=Geaty\n0-6=\n");
    AppSettings s;
    s.openConfig(dir / "config.ini");
    s.load();
    EXPECT_EQ(s.breedNames, (std::map<SlotKey, std::string>{
                                {{0, 6}, ""}, {{0, 27}, "Sunny \xC3\xA9"}, {{2, 0}, "Hidden"}, {{3, 0}, "Geaty"}}));
    // Slot 0 of Ettin has a stock name, so the stored "Hidden" is not shown, though it stays in
    // the map and is written back below.
    EXPECT_EQ(s.displayName(genus::Ettin, 0), "Desert Ettin");
    EXPECT_EQ(s.displayName(genus::Norn, 27), "Sunny \xC3\xA9");
    // Geat slot 0 has no stock name, so the stored one is used; slot 1 has neither and gives an
    // empty string.
    EXPECT_EQ(s.displayName(genus::Geat, 0), "Geaty");
    EXPECT_EQ(s.displayName(genus::Geat, 1), "");
    ASSERT_TRUE(s.save());
    const std::string ini = readBytes(dir / "config.ini");
    // Saving must also clear refused keys out of the existing file, not merely skip them in
    // memory.
    for (const char* gone : {"4-10", "1-255", "-1-3", "abc"}) EXPECT_FALSE(contains(ini, gone)) << gone;
    EXPECT_TRUE(contains(ini, "2-0=Hidden"));
    EXPECT_TRUE(contains(ini, "0-27=Sunny \xC3\xA9"));
}

TEST(Settings, CustomNamesLeaveOfficialSlotsAlone) {
    AppSettings s;
    // Slots with a stock name, slot 255, a negative slot and an unknown genus are ignored without
    // an error, so of these six calls just the one for Norn slot 6 leaves an entry.
    setBreedName(s, genus::Norn, 0, "Mine");
    setBreedName(s, genus::Grendel, 1, "Mine");
    setBreedName(s, genus::Norn, 6, "Gee");
    setBreedName(s, genus::Norn, 255, "Reserved");
    setBreedName(s, genus::Norn, -1, "None");
    setBreedName(s, 7, 1, "Unknown genus");
    EXPECT_EQ(s.breedNames, (std::map<SlotKey, std::string>{{{0, 6}, "Gee"}}));
    EXPECT_EQ(breedNameFor(s, genus::Norn, 0), "Bruin");
    EXPECT_EQ(breedNameFor(s, genus::Grendel, 1), "Banshee");
    EXPECT_EQ(breedNameFor(s, genus::Norn, 6), "Gee");
    // An empty name erases the entry here, whereas loading "0-6=" from a file keeps an entry with
    // empty text.
    setBreedName(s, genus::Norn, 6, "");
    EXPECT_TRUE(s.breedNames.empty());
    // Compares addresses: both accessors must give the same shared object, or changes made through
    // one would be missed by the other.
    EXPECT_EQ(&appSettings(), &AppSettings::instance());
}

TEST(Settings, SavedValuesComeBackAsWrittenWithoutExpansion) {
    TempDir dir;
    // The variable is really set, so any expansion would show: the first path would come back as
    // "expanded/Docking Station".
    ScopedEnv env("QV_TEST_VALUE", "expanded");
    AppSettings s;
    s.openConfig(dir / "config.ini");
    s.dsDirectory = "$QV_TEST_VALUE/Docking Station";
    // The literal is split because a hex escape takes in as many hex digits as follow, and the "a"
    // of "atures" would be read as part of \xA9.
    s.c3Directory =
        "/games/Cr\xC3\xA9"
        "atures 3";
    // The spaces at both ends belong to the value and must survive being written and parsed.
    s.backupDirectory = " /spaced ";
    s.backupEnabled = false;
    s.windowMaximized = true;
    s.lastGenus = genus::Grendel;
    // 0 is a valid size that differs from the default 1, so losing the stored value would be
    // noticed.
    s.gridCellSize = 0;
    // 254 is accepted as a slot, while 255 just above it is refused elsewhere in these tests.
    s.setCustomName(genus::Geat, 254, "${QV_TEST_VALUE} %QV_TEST_VALUE%");
    s.setCustomName(genus::Geat, 253, "\xFF not UTF-8");
    ASSERT_TRUE(s.save());

    // A second object is used so that the compared values can come from nowhere but the file.
    AppSettings back;
    back.openConfig(dir / "config.ini");
    back.load();
    EXPECT_EQ(back.dsDirectory, s.dsDirectory);
    EXPECT_EQ(back.c3Directory, s.c3Directory);
    EXPECT_EQ(back.backupDirectory, s.backupDirectory);
    EXPECT_FALSE(back.backupEnabled);
    EXPECT_TRUE(back.windowMaximized);
    EXPECT_EQ(back.lastGenus, genus::Grendel);
    EXPECT_EQ(back.gridCellSize, 0);
    // A byte that is not UTF-8 is stored as the replacement character it is shown as.
    EXPECT_EQ(back.breedNames, (std::map<SlotKey, std::string>{{{3, 253}, "\xEF\xBF\xBD not UTF-8"},
                                                               {{3, 254}, s.breedNames[{3, 254}]}}));
}

TEST(Settings, SaveNeverWritesThroughALinkAndFailsWithoutDamage) {
    TempDir dir;
    writeBytes(dir / "victim", "[Mine]\nKeep=precious\n");
    writeBytes(dir / "victim2", "precious");
    // save() must replace the link itself; writing through it would overwrite the victim's
    // content.
    sfs::create_symlink(dir / "victim", dir / "config.ini");
    // A link also waits under the name config.ini.qvn-part beside the file, and the file it points
    // to must keep its bytes too.
    sfs::create_symlink(dir / "victim2", dir / "config.ini.qvn-part");
    AppSettings s;
    s.openConfig(dir / "config.ini");
    ASSERT_TRUE(s.save());
    EXPECT_EQ(readBytes(dir / "victim"), "[Mine]\nKeep=precious\n");
    EXPECT_EQ(readBytes(dir / "victim2"), "precious");
    // symlink_status does not follow links, so this holds only if config.ini has stopped being a
    // link.
    EXPECT_TRUE(sfs::is_regular_file(sfs::symlink_status(dir / "config.ini")));

    // Fails the first change to the disk, then the second, and so on, with a new folder each time.
    // If a save made three changes, n = 1 to 3 would each fail once and n = 4 would end the loop.
    for (unsigned n = 1;; ++n) {
        TempDir run;
        writeBytes(run / "config.ini", "[UI]\nGridCellSize=2\n");
        AppSettings t;
        t.openConfig(run / "config.ini");
        t.load();
        // Makes the settings differ from the file, so a write that slipped through would change
        // the snapshot.
        t.gridCellSize = 0;
        test::TreeSnapshot before = test::snapshotTree(run.path());
        bool ok, fired;
        {
            // The fault covers save() alone. fired() is read inside the scope, and the snapshot is
            // taken after it, with file operations working again.
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::no_space_on_device);
            ok = t.save();
            fired = fs::FaultInjection::fired();
        }
        // No fault fired, so save() needed fewer than n changes and each failure point has been
        // tried.
        if (!fired) {
            EXPECT_TRUE(ok);
            break;
        }
        SCOPED_TRACE(n);
        EXPECT_FALSE(ok);
        // An empty difference means the old file is intact and no partial file was left behind.
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(run.path())), std::vector<std::string>{});
    }
}

TEST(Settings, ConfigurationFolderFollowsXdgConfigHome) {
    ScopedEnv home("HOME", "/home/tester");
    {
        // A relative path is ignored and the fallback below HOME is used, as if the variable were
        // unset.
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/cfg");
        EXPECT_EQ(xdgProductDirectory("XDG_CONFIG_HOME", ".config"), fs::Path("/home/tester/.config/Quorvane"));
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/cfg");
        EXPECT_EQ(xdgProductDirectory("XDG_CONFIG_HOME", ".config"), fs::Path("/srv/cfg/Quorvane"));
    }
    // Null unsets the variable, which leads to the same fallback as the relative value.
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(xdgProductDirectory("XDG_CONFIG_HOME", ".config"), fs::Path("/home/tester/.config/Quorvane"));
    // With HOME empty the fallback starts at the root folder and still gives an absolute path.
    ScopedEnv noHome("HOME", "");
    EXPECT_EQ(xdgProductDirectory("XDG_STATE_HOME", ".local/state"), fs::Path("/.local/state/Quorvane"));
}

TEST(Settings, MigrationMovesAnOldFileButNeverReplacesANewOne) {
    TempDir dir;
    const fs::Path legacy = dir / "home" / ".quorvane";
    const fs::Path target = dir / "cfg" / "Quorvane";
    // These bytes are not ini text, so the test also shows that migration carries them over
    // without parsing.
    writeBytes(legacy / "config.ini", "old");
    migrateConfigFile(legacy, target);
    EXPECT_EQ(readBytes(target / "config.ini"), "old");
    EXPECT_FALSE(sfs::exists(legacy));  // emptied legacy folder goes

    // The target now exists, so both files must stay as they are, including the old one and its
    // folder.
    writeBytes(legacy / "config.ini", "older");
    writeBytes(legacy / "other", "x");
    migrateConfigFile(legacy, target);
    EXPECT_EQ(readBytes(target / "config.ini"), "old");
    EXPECT_EQ(readBytes(legacy / "config.ini"), "older");

    // The same folder under another name is left alone.
    sfs::create_directory_symlink(target, dir / "alias");
    // Moving a file onto itself and then clearing the source would destroy the only copy.
    migrateConfigFile(dir / "alias", target);
    EXPECT_EQ(readBytes(target / "config.ini"), "old");
}

TEST(Settings, MigrationCopiesThroughLinksAndAcrossFileSystems) {
    {
        TempDir dir;
        writeBytes(dir / "real.ini", "linked");
        sfs::create_directories(dir / "legacy");
        // Moving the link itself would leave the new config.ini dependent on real.ini, so its
        // content is copied instead; the link goes, real.ini stays.
        sfs::create_symlink(dir / "real.ini", dir / "legacy" / "config.ini");
        migrateConfigFile(dir / "legacy", dir / "cfg");
        EXPECT_TRUE(sfs::is_regular_file(sfs::symlink_status(dir / "cfg" / "config.ini")));
        EXPECT_EQ(readBytes(dir / "cfg" / "config.ini"), "linked");
        EXPECT_EQ(readBytes(dir / "real.ini"), "linked");
        EXPECT_FALSE(sfs::exists(dir / "legacy"));
        // A single entry shows that no temporary file remains beside config.ini.
        EXPECT_EQ(test::snapshotTree(dir / "cfg").entries.size(), 1u);
    }
    TempDir dir;
    writeBytes(dir / "legacy" / "config.ini", "far");
    {
        // Only the first rename fails, as it would between two file systems, so migration has to
        // copy; later renames work normally.
        const auto fault = fs::ScopedFault::failNth(fs::Op::Rename, 1, std::errc::cross_device_link);
        migrateConfigFile(dir / "legacy", dir / "cfg");
    }
    EXPECT_EQ(readBytes(dir / "cfg" / "config.ini"), "far");
    EXPECT_FALSE(sfs::exists(dir / "legacy"));
    EXPECT_EQ(test::snapshotTree(dir / "cfg").entries.size(), 1u);
}

TEST(Settings, AFailingMigrationNeverLosesTheFile) {
    // A linked source takes the copy route, a plain one the rename.
    for (bool linked : {false, true}) {
        // Raises the failure point until no fault fires, separately for each route, because the
        // two make different changes to the disk.
        for (unsigned n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "linked " << linked << ", failure " << n);
            TempDir dir;
            fs::Path source = dir / "legacy" / "config.ini";
            if (linked) {
                writeBytes(dir / "real.ini", "keep me");
                sfs::create_directories(dir / "legacy");
                sfs::create_symlink(dir / "real.ini", source);
            } else {
                writeBytes(source, "keep me");
            }
            bool fired;
            {
                const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
                migrateConfigFile(dir / "legacy", dir / "cfg");
                fired = fs::FaultInjection::fired();
            }
            // exists() follows links, so for a linked source this asks whether the old path still
            // leads to the content.
            const bool atSource = sfs::exists(source);
            const bool atTarget = sfs::exists(dir / "cfg" / "config.ini");
            // Both may exist when the copy succeeded but removing the source failed. Neither
            // existing would mean the settings are lost.
            ASSERT_TRUE(atSource || atTarget);
            if (atSource) {
                EXPECT_EQ(readBytes(source), "keep me");
            }
            if (atTarget) {
                EXPECT_EQ(readBytes(dir / "cfg" / "config.ini"), "keep me");
            }
            if (!fired) {
                // Without a fault the move must be complete: present at the target and gone from
                // the source.
                EXPECT_TRUE(atTarget && !atSource);
                break;
            }
        }
    }
}

TEST(Settings, StartUpPlacesTheFileAndMigratesInOrder) {
    TempDir dir;
    // The temporary path lives until the constructor returns, which is enough because setenv
    // copies the value.
    ScopedEnv home("HOME", (dir / "home").c_str());
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "xdg").c_str());
    writeBytes(dir / "home" / ".quorvane" / "config.ini", "first");
    writeBytes(dir / "home" / ".Quorvane" / "config.ini", "second");
    const std::vector<fs::Path> legacy = legacyConfigFolders("quorvane");
    // The folder named after the program comes first, so its file wins when both folders hold one.
    ASSERT_EQ(legacy, (std::vector<fs::Path>{dir / "home" / ".quorvane", dir / "home" / ".Quorvane"}));
    EXPECT_EQ(prepareConfigFile(legacy), dir / "xdg" / "Quorvane" / "config.ini");
    EXPECT_EQ(readBytes(dir / "xdg" / "Quorvane" / "config.ini"), "first");
    // By the time the second folder is tried the target exists, so its file is left in place.
    EXPECT_EQ(readBytes(dir / "home" / ".Quorvane" / "config.ini"), "second");

    TempDir fresh;
    ScopedEnv xdg2("XDG_CONFIG_HOME", (fresh / "x").c_str());
    // With no old folders there is nothing to move, but the path is still returned and its folder
    // created.
    EXPECT_EQ(prepareConfigFile({}), fresh / "x" / "Quorvane" / "config.ini");
    EXPECT_TRUE(sfs::is_directory(fresh / "x" / "Quorvane"));
}

// An empty or odd program name never makes the home folder (or its parent) the old program folder.
TEST(Settings, MigrationTakesNoFileFromTheHomeFolderItself) {
    TempDir dir;
    ScopedEnv home("HOME", (dir / "home").c_str());
    ScopedEnv xdg("XDG_CONFIG_HOME", (dir / "xdg").c_str());
    writeBytes(dir / "home" / "config.ini", "the user's own file");
    // This is the file that a program name of "." would reach through "..".
    writeBytes(dir / "config.ini", "someone else's");
    // A dot is put before the name, so "" would give "home/." (home itself), "." would give
    // "home/.." (its parent), and "a/b" a nested path. Each is dropped, leaving just the fixed
    // .Quorvane folder.
    for (const char* name : {"", ".", "a/b"}) {
        SCOPED_TRACE(name);
        const std::vector<fs::Path> legacy = legacyConfigFolders(name);
        EXPECT_EQ(legacy, std::vector<fs::Path>{dir / "home" / ".Quorvane"});
        prepareConfigFile(legacy);
    }
    EXPECT_EQ(readBytes(dir / "home" / "config.ini"), "the user's own file");
    EXPECT_EQ(readBytes(dir / "config.ini"), "someone else's");
    EXPECT_FALSE(sfs::exists(dir / "xdg" / "Quorvane" / "config.ini"));
}

// A config.ini that is there but cannot be read (mode 000 for a user; CI runs as root, so the
// refusal is injected) loads as defaults and is never written over, by any writer.
TEST(Settings, AnUnreadableFileIsNeverSavedOver) {
    TempDir dir;
    const std::string stored = "[Directories]\nDS=/games/ds\n[BreedNames]\n0-27=Spotty\n";
    writeBytes(dir / "config.ini", stored);
    for (std::errc error : {std::errc::permission_denied, std::errc::io_error}) {
        AppSettings s;
        {
            // The fault ends before load(), yet the failure must still count: the file is read in
            // openConfig(), and load() works from that result.
            const auto unreadable = fs::ScopedFault::failNth(fs::Op::Open, 1, error);
            s.openConfig(dir / "config.ini");
        }
        s.load();
        EXPECT_TRUE(s.readFailed());
        EXPECT_TRUE(s.dsDirectory.empty());
        // A changed value gives save() something to write, so the refusal is not just a lack of
        // changes.
        s.dsDirectory = "/elsewhere";
        EXPECT_FALSE(s.save());
        EXPECT_FALSE(s.flushConfig());
        EXPECT_EQ(readBytes(dir / "config.ini"), stored);
    }
    AppSettings missing;
    // A file that does not exist is a normal first start, not a failed read.
    missing.openConfig(dir / "absent" / "config.ini");
    EXPECT_FALSE(missing.readFailed());
    AppSettings readable;
    readable.openConfig(dir / "config.ini");
    readable.load();
    EXPECT_FALSE(readable.readFailed());
    EXPECT_EQ(readable.dsDirectory, "/games/ds");
    // The same file opens without a fault here, so the refusal above came from the failed read and
    // not from the content.
    EXPECT_TRUE(readable.save());
}


// Writes the little-endian byte-order mark and then each character followed by a zero byte, so "A"
// becomes 41 00. This is right for ASCII input only.
std::string utf16le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// A config.ini the reader cannot take in whole would lose what it skipped at the next save: it
// counts as not read, starts from the defaults, says why, and is never written over.
TEST(Settings, AFileNotReadWholeIsNeverSavedOver) {
    const std::string names = "[BreedNames]\n0-27=Spotty & Ærø\n";
    struct Case {
        const char* what;
        std::string bytes;      // empty: config.ini is a link that leads nowhere
        std::string reason;     // readProblem()
    };
    const std::vector<Case> cases = {
        {"NUL byte", "[Directories]\nDS=/games/ds\n" + std::string(1, '\0') + "\n" + names, "it holds a NUL byte"},
        {"UTF-16 with a byte-order mark", utf16le("[Directories]\nDS=/games/ds\n"),
         "it is UTF-16 text, and only UTF-8 can be read"},
        {"Latin-1 byte", "[Directories]\nDS=/games/d\xE9s\n" + names, "it holds bytes that are not UTF-8 text"},
        {"broken group header", "[Directories\nDS=/games/ds\n" + names, "line 1 could not be read"},
        {"entry without a value", "[Directories]\nDS=/games/ds\n" + names + "0-28 Patchy\n",
         "line 5 could not be read"},
        {"text after a group header that names a line", "[Directories] line 7\nDS=/games/ds\n" + names,
         "line 1 could not be read"},
        {"dangling link", "", "it is a link to a file that does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Files under these two names belong to the user here, so a refused save must not
        // overwrite or remove them.
        writeBytes(dir / "config.ini.new", "a user's own file");
        writeBytes(dir / "config.ini.qvn-part", "another file of the user's");
        if (c.bytes.empty())
            sfs::create_symlink(dir / "gone" / "config.ini", dir / "config.ini");
        else
            writeBytes(dir / "config.ini", c.bytes);
        // Taken before openConfig(), so a change made while opening or loading would show up as
        // well.
        const test::TreeSnapshot before = test::snapshotTree(dir.path());
        AppSettings s;
        s.openConfig(dir / "config.ini");
        s.load();
        EXPECT_TRUE(s.readFailed());
        EXPECT_EQ(s.readProblem(), c.reason);
        EXPECT_TRUE(s.dsDirectory.empty());
        EXPECT_TRUE(s.breedNames.empty());
        s.dsDirectory = "/elsewhere";
        // Together with the directory above, this leaves unsaved changes in two groups, and save()
        // must refuse both.
        s.setCustomName(genus::Norn, 30, "Mine");
        EXPECT_FALSE(s.save());
        EXPECT_EQ(s.takeUnsaidSaveFailure(), "");  // refused, not failed: start-up has said it
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(dir.path())), std::vector<std::string>{});
    }

    // Read whole and saved again: UTF-8 with its byte-order mark, non-ASCII names and "&"; and a key
    // written twice, which loses nothing (the later value holds).
    for (const std::string& text : {"\xEF\xBB\xBF[Directories]\nDS=/games/Jeux & Ærø\n" + names,
                                    "[Directories]\nDS=/games/old\nDS=/games/Jeux & Ærø\n" + names}) {
        TempDir dir;
        writeBytes(dir / "config.ini", text);
        AppSettings s;
        s.openConfig(dir / "config.ini");
        s.load();
        EXPECT_FALSE(s.readFailed()) << s.readProblem();
        // In the second text DS appears twice, and the value from the later line is expected.
        EXPECT_EQ(s.dsDirectory, "/games/Jeux & Ærø");
        EXPECT_EQ(s.displayName(genus::Norn, 27), "Spotty & Ærø");
        EXPECT_TRUE(s.save());
    }
}

// A failed write keeps its reason until a write succeeds, and a run of failures is said once.
TEST(Settings, AFailedSaveIsSaidOnceWithTheFileAndTheReason) {
    TempDir dir;
    // The folder name holds "&" and non-ASCII letters, which must reach the message unchanged.
    const fs::Path file = dir / "Jeux & Ærø" / "config.ini";
    writeBytes(file, "[UI]\nGridCellSize=2\n");
    AppSettings s;
    s.openConfig(file);
    s.load();
    const std::string full = std::make_error_code(std::errc::no_space_on_device).message();
    // The second round shows that a successful save makes the next failure reportable again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int attempt = 0; attempt < 2; ++attempt) {
            // A new fault for each attempt fails its first rename, so two failures in a row lead
            // to one message.
            const auto fault = fs::ScopedFault::failNth(fs::Op::Rename, 1, std::errc::no_space_on_device);
            // Takes 0 and then 1, both different from the stored 2, so each attempt has a change
            // to write.
            s.gridCellSize = attempt;
            EXPECT_FALSE(s.save());
            EXPECT_TRUE(fs::FaultInjection::fired());
        }
        EXPECT_EQ(s.saveError(), full);
        EXPECT_EQ(s.takeUnsaidSaveFailure(),
                  "The settings could not be saved to " + file.string() + " (" + full + ").");
        EXPECT_EQ(s.takeUnsaidSaveFailure(), "");
        EXPECT_EQ(readBytes(file), "[UI]\nGridCellSize=2\n");
        ASSERT_TRUE(s.save());
        EXPECT_EQ(s.saveError(), "");
        EXPECT_EQ(s.takeUnsaidSaveFailure(), "");
        // Puts the old bytes back, because the successful save changed them and the next round
        // compares against them.
        writeBytes(file, "[UI]\nGridCellSize=2\n");
    }
}

}  // namespace
}  // namespace qv
