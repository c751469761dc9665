// What the program remembers between runs, kept in config.ini through wxFileConfig (base
// library only), and the placing and migration of that file. One process-wide object, but any
// caller may keep a settings object of its own. Nothing here shows a message: loading falls back
// on defaults and says why the file was not read, save() returns false, leaves the previous file
// in place and keeps the reason for the window to show.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"

class wxFileConfig;

namespace qv {

class AppSettings {
public:
    AppSettings();
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // The process-wide instance, built with the defaults on first use.
    static AppSettings& instance();

    // Attaches a configuration read from this file (a missing file gives an empty one); save()
    // writes it back there. A file that is there but could not be taken in whole (unreadable, a
    // link that leads nowhere, not UTF-8 text, a NUL byte, a line the parser skips) gives an empty
    // one too, and is then never written over: readFailed() says so and readProblem() why.
    // Environment variables are never expanded.
    void openConfig(const fs::Path& file);
    bool hasConfig() const { return config != nullptr; }
    const fs::Path& configFile() const { return m_configFile; }
    bool readFailed() const { return !m_readProblem.empty(); }
    const std::string& readProblem() const { return m_readProblem; }

    void load();
    // Writes every field to the configuration and replaces the file through a temporary file of
    // its own beside it and one rename, so a planted link is never written through. False when
    // nothing is attached, the file could not be read when it was attached, or it could not be
    // replaced (then saveError() says why).
    [[nodiscard]] bool save();
    // Writes the configuration as it stands to the file the same way. The configuration object
    // holds no file of its own, so its Flush() writes nothing: every writer ends here.
    bool flushConfig();
    // Why the last write of the file failed; empty once one succeeds.
    const std::string& saveError() const { return m_saveError; }
    // The message for a failed write that has not been shown yet, naming the file and the
    // reason; empty when the last write succeeded or its failure was already shown. A run of
    // failures is shown once, until a write succeeds again.
    std::string takeUnsaidSaveFailure();

    // The stock name of an official slot, else the user's name for the slot, else empty.
    std::string displayName(Genus genus, int slot) const;
    // Official slots keep their stock name; an empty name removes the entry. Memory only.
    void setCustomName(Genus genus, int slot, const std::string& name);

    std::unique_ptr<wxFileConfig> config;
    fs::Path dsDirectory;
    fs::Path c3Directory;
    bool backupEnabled = true;
    fs::Path backupDirectory;
    std::map<SlotKey, std::string> breedNames;  // UTF-8 names of non-stock slots
    std::int32_t windowX = -1;
    std::int32_t windowY = -1;
    std::int32_t windowWidth = 1024;
    std::int32_t windowHeight = 768;
    bool windowMaximized = false;
    Genus lastGenus = genus::Norn;
    bool showNameInGrid = true;
    bool showScanWarnings = false;
    std::int32_t gridCellSize = 1;  // 0 Small, 1 Medium, 2 Large

private:
    fs::Path m_configFile;
    std::string m_readProblem;
    std::string m_saveError;
    bool m_saveFailureSaid = false;
};

// The names the breed scan and the records code use for the same services.
inline AppSettings& appSettings() { return AppSettings::instance(); }
inline std::string breedNameFor(const AppSettings& settings, Genus genus, int slot) {
    return settings.displayName(genus, slot);
}
inline void setBreedName(AppSettings& settings, Genus genus, int slot, const std::string& name) {
    settings.setCustomName(genus, slot, name);
}

// $<variable> when it holds an absolute path, else the home folder (or "/") joined with
// fallback; then "Quorvane".
fs::Path xdgProductDirectory(const char* variable, const char* fallback);

// Moves config.ini from legacyFolder into configFolder, never replacing one already there.
void migrateConfigFile(const fs::Path& legacyFolder, const fs::Path& configFolder);

// The older folders config.ini is taken from: the toolkit's per-user data folder of the
// application (home + "/." + appName, only for an appName that is one plain file name) and
// home + "/.Quorvane".
std::vector<fs::Path> legacyConfigFolders(const std::string& appName);

// Start-up: places the configuration folder, migrates config.ini from the older folders in
// order, creates the folder when missing and returns the path of config.ini in it.
fs::Path prepareConfigFile(const std::vector<fs::Path>& legacyFolders);

}  // namespace qv
