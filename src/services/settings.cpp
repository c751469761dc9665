#include "services/settings.h"

#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/strconv.h>

#include <climits>
#include <cstdlib>
#include <unistd.h>

#include "services/text_paths.h"
#include "base/decimal_pair.h"
#include "base/text.h"
#include "formats/stock_breeds.h"

namespace qv {

namespace {

const wxString BreedNamesGroup = "/BreedNames";

bool validSlot(Genus genus, int slot) { return genus <= genus::Geat && slot >= 0 && slot < SlotCount; }

void readPath(wxFileConfig& c, const char* key, fs::Path& field) {
    wxString value;
    c.Read(key, &value, wxString());
    if (!value.empty()) field = toPath(value);
}

void readInt32(wxFileConfig& c, const char* key, std::int32_t def, std::int32_t& field) {
    long value = def;
    c.Read(key, &value, static_cast<long>(def));
    field = (value >= INT32_MIN && value <= INT32_MAX) ? static_cast<std::int32_t>(value) : def;
}

void readBool(wxFileConfig& c, const char* key, bool def, bool& field) {
    bool value = def;
    c.Read(key, &value, def);
    field = value;
}

// Catches what the configuration parser complains of while it lives: a line it skipped is a
// part of the file that would be lost at the next save.
class ParseComplaints : public wxLog {
public:
    ParseComplaints()
        : previous_(wxLog::SetActiveTarget(this)),
          wasEnabled_(wxLog::EnableLogging(true)),
          level_(wxLog::GetLogLevel()) {
        wxLog::SetLogLevel(wxLOG_Max);
    }
    ~ParseComplaints() override {
        wxLog::SetLogLevel(level_);
        wxLog::EnableLogging(wasEnabled_);
        wxLog::SetActiveTarget(previous_);
    }
    ParseComplaints(const ParseComplaints&) = delete;
    ParseComplaints& operator=(const ParseComplaints&) = delete;
    const std::string& first() const { return first_; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        // A key written twice loses nothing: the parser takes the later value and keeps both lines.
        if (msg.Contains("appears more than once in group") || msg.Contains("was first found at line")) return;
        if (level <= wxLOG_Warning && first_.empty()) first_ = toUtf8(msg);
    }

private:
    wxLog* previous_;
    bool wasEnabled_;
    wxLogLevel level_;
    std::string first_;
};

// The number of the first line that opens a group header and never closes it, or 0. The parser's
// complaint about such a line ends at the character it stumbled on and names no line.
std::size_t openGroupHeaderLine(const std::string& bytes) {
    std::size_t number = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        ++number;
        const std::string_view line(bytes.data() + start, end - start);
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && line[first] == '[' && line.find(']', first) == std::string_view::npos)
            return number;
        start = end + 1;
    }
    return 0;
}

// The parser's complaint in the user's words: which line of the file it could not take in.
std::string skippedLineText(const std::string& complaint, const std::string& bytes) {
    std::size_t line = 0;
    const std::size_t at = complaint.find("line ");  // the parser's own, before the user's text
    if (at != std::string::npos) {
        for (std::size_t i = at + 5; i < complaint.size() && complaint[i] >= '0' && complaint[i] <= '9'; ++i)
            line = line * 10 + static_cast<std::size_t>(complaint[i] - '0');
    }
    if (line == 0) line = openGroupHeaderLine(bytes);
    return line == 0 ? "a part of it could not be read" : "line " + std::to_string(line) + " could not be read";
}

// Why the bytes of config.ini cannot be taken in whole, or empty. The parser would stop at a NUL
// and read other encodings as something else, so the folders and names would come out wrong.
std::string unreadableContent(const std::string& bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return "it is UTF-16 text, and only UTF-8 can be read";
    if (bytes.find('\0') != std::string::npos) return "it holds a NUL byte";
    if (!bytes.empty() && wxConvUTF8.ToWChar(nullptr, 0, bytes.data(), bytes.size()) == wxCONV_FAILED)
        return "it holds bytes that are not UTF-8 text";
    return {};
}

}  // namespace

AppSettings::AppSettings() = default;
AppSettings::~AppSettings() = default;

AppSettings& AppSettings::instance() {
    static AppSettings settings;
    return settings;
}

void AppSettings::openConfig(const fs::Path& file) {
    std::string bytes;
    std::error_code ec;
    m_readProblem.clear();
    if (!fs::readFile(file, bytes, ec)) {
        bytes.clear();
        // Only a file that is not there at all starts empty and may be written; a link that leads
        // nowhere is the user's and would be replaced by a plain file.
        std::error_code linkEc;
        if (ec != std::errc::no_such_file_or_directory)
            m_readProblem = ec.message();
        else if (fs::symlinkStatus(file, linkEc).isSymlink())
            m_readProblem = "it is a link to a file that does not exist";
        else if (linkEc)
            m_readProblem = linkEc.message();
    } else {
        m_readProblem = unreadableContent(bytes);
    }
    if (m_readProblem.empty()) {
        wxMemoryInputStream in(bytes.data(), bytes.size());
        ParseComplaints complaints;
        config = std::make_unique<wxFileConfig>(in, wxConvAuto());
        if (!complaints.first().empty()) m_readProblem = skippedLineText(complaints.first(), bytes);
    }
    // A file taken in part counts as not read at all: the program starts from the defaults.
    if (!m_readProblem.empty()) {
        wxMemoryInputStream empty(nullptr, 0);
        config = std::make_unique<wxFileConfig>(empty, wxConvAuto());
    }
    config->SetExpandEnvVars(false);
    m_configFile = file;
}

void AppSettings::load() {
    if (!config) return;
    wxFileConfig& c = *config;
    c.SetPath("/");
    readPath(c, "/Directories/DS", dsDirectory);
    readPath(c, "/Directories/C3", c3Directory);
    readBool(c, "/Backup/Enabled", true, backupEnabled);
    readPath(c, "/Backup/Directory", backupDirectory);
    readInt32(c, "/Window/X", -1, windowX);
    readInt32(c, "/Window/Y", -1, windowY);
    readInt32(c, "/Window/Width", 1024, windowWidth);
    readInt32(c, "/Window/Height", 768, windowHeight);
    readBool(c, "/Window/Maximized", false, windowMaximized);
    long genusValue = 0;
    c.Read("/UI/LastGenus", &genusValue, 0L);
    if (static_cast<unsigned long>(genusValue) <= genus::Geat) lastGenus = static_cast<Genus>(genusValue);
    readBool(c, "/UI/ShowNameInGrid", true, showNameInGrid);
    readBool(c, "/UI/ShowScanWarnings", false, showScanWarnings);
    readInt32(c, "/UI/GridCellSize", 1, gridCellSize);
    if (static_cast<std::uint32_t>(gridCellSize) > 2) gridCellSize = 1;

    breedNames.clear();
    // Asking for a missing group would create it, and an empty group must not be written.
    if (c.HasGroup(BreedNamesGroup)) {
        c.SetPath(BreedNamesGroup);
        wxString name;
        long index = 0;
        for (bool more = c.GetFirstEntry(name, index); more; more = c.GetNextEntry(name, index)) {
            std::int64_t g = 0, s = 0;
            const std::string key = toUtf8(name);
            if (!scanDecimalPair(key, g, s) || g < 0 || g > genus::Geat || s < 0 || s >= SlotCount) continue;
            wxString value;
            c.Read(name, &value, wxString());
            breedNames[{static_cast<Genus>(g), static_cast<std::uint8_t>(s)}] = toUtf8(value);
        }
        c.SetPath("/");
    }
}

bool AppSettings::save() {
    if (!config) return false;
    wxFileConfig& c = *config;
    c.SetPath("/");
    c.Write("/Directories/DS", pathToWx(dsDirectory));
    c.Write("/Directories/C3", pathToWx(c3Directory));
    c.Write("/Backup/Enabled", backupEnabled);
    c.Write("/Backup/Directory", pathToWx(backupDirectory));
    c.Write("/Window/X", static_cast<long>(windowX));
    c.Write("/Window/Y", static_cast<long>(windowY));
    c.Write("/Window/Width", static_cast<long>(windowWidth));
    c.Write("/Window/Height", static_cast<long>(windowHeight));
    c.Write("/Window/Maximized", windowMaximized);
    c.Write("/UI/LastGenus", static_cast<long>(lastGenus));
    c.Write("/UI/ShowNameInGrid", showNameInGrid);
    c.Write("/UI/ShowScanWarnings", showScanWarnings);
    c.Write("/UI/GridCellSize", static_cast<long>(gridCellSize));
    c.DeleteGroup(BreedNamesGroup);
    for (const auto& [key, name] : breedNames) {
        const wxString entry = BreedNamesGroup + "/" + toWx(std::to_string(key.first) + "-" + std::to_string(key.second));
        c.Write(entry, toWx(name));
    }
    return flushConfig();
}

bool AppSettings::flushConfig() {
    // A file not read whole was told at start-up; refusing to write it over is no new failure.
    if (!config || m_configFile.empty() || readFailed()) return false;
    wxMemoryOutputStream out;
    std::error_code ec;
    if (config->Save(out, wxConvUTF8)) {
        std::string bytes(static_cast<std::size_t>(out.GetLength()), '\0');
        out.CopyTo(bytes.data(), bytes.size());
        if (fs::replaceFile(m_configFile, bytes, ec)) {
            m_saveError.clear();
            m_saveFailureSaid = false;
            return true;
        }
    }
    m_saveError =
        ec ? fs::changeFailureText(m_configFile.parent_path(), ec) : "the settings could not be prepared for writing";
    return false;
}

std::string AppSettings::takeUnsaidSaveFailure() {
    if (m_saveError.empty() || m_saveFailureSaid) return {};
    m_saveFailureSaid = true;
    return "The settings could not be saved to " + m_configFile.string() + " (" + m_saveError + ").";
}

std::string AppSettings::displayName(Genus genus, int slot) const {
    if (!validSlot(genus, slot)) return {};
    std::string stock = stockBreedName(genus, static_cast<std::uint8_t>(slot));
    if (!stock.empty()) return stock;
    auto it = breedNames.find({genus, static_cast<std::uint8_t>(slot)});
    return it == breedNames.end() ? std::string() : it->second;
}

void AppSettings::setCustomName(Genus genus, int slot, const std::string& name) {
    if (!validSlot(genus, slot) || isStockBreedSlot(genus, static_cast<std::uint8_t>(slot))) return;
    const SlotKey key{genus, static_cast<std::uint8_t>(slot)};
    if (name.empty())
        breedNames.erase(key);
    else
        breedNames[key] = name;
}

fs::Path xdgProductDirectory(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    fs::Path base;
    if (value && value[0] == '/') {
        base = value;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::Path(home && home[0] ? home : "/") / fallback;
    }
    return base / "Quorvane";
}

namespace {

bool sameFolder(const fs::Path& a, const fs::Path& b) {
    std::error_code ea, eb;
    fs::Path ra = fs::weaklyCanonical(a, ea);
    fs::Path rb = fs::weaklyCanonical(b, eb);
    if (ea || eb) return a.lexically_normal() == b.lexically_normal();
    return ra == rb;
}

// A private folder beside the destination, so the copy is never seen half-written under its name.
bool makeMigrationFolder(const fs::Path& parent, fs::Path& folder) {
    // The folder is created exclusively, so a name taken by anything else (a link too) is skipped.
    const std::string stem = ".migration-" + std::to_string(::getpid()) + "-";
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string name = stem + std::to_string(attempt);
        std::error_code ec;
        if (fs::createDirectory(parent / name, ec)) {
            folder = parent / name;
            return true;
        }
        if (ec != std::errc::file_exists) return false;
    }
    return false;
}

}  // namespace

void migrateConfigFile(const fs::Path& legacyFolder, const fs::Path& configFolder) {
    const fs::Path source = legacyFolder / "config.ini";
    const fs::Path destination = configFolder / "config.ini";
    std::error_code ec;
    const fs::Status st = fs::status(source, ec);
    if (ec || !st.isRegular()) return;
    if (sameFolder(legacyFolder, configFolder)) return;
    fs::createDirectories(configFolder, ec);
    if (ec) return;
    fs::Status own = fs::symlinkStatus(source, ec);
    if (ec) return;
    bool migrated = false;
    if (!own.isSymlink()) {
        if (fs::renameNoReplace(source, destination, ec)) {
            migrated = true;
        } else if (ec != std::errc::cross_device_link) {
            return;
        }
    }
    if (!migrated) {
        fs::Path temp;
        if (!makeMigrationFolder(destination.parent_path(), temp)) return;
        const fs::Path copy = temp / destination.filename();
        if (fs::copyFile(source, copy, false, ec) && fs::renameNoReplace(copy, destination, ec)) {
            fs::remove(source, ec);
            migrated = true;
        }
        fs::remove(copy, ec);
        fs::remove(temp, ec);
    }
    if (migrated && fs::symlinkStatus(legacyFolder, ec).isDirectory() && !ec) fs::remove(legacyFolder, ec);
}

std::vector<fs::Path> legacyConfigFolders(const std::string& appName) {
    const char* home = std::getenv("HOME");
    const fs::Path base(home && home[0] ? home : "/");
    // An empty or odd program name would make "." + name the home folder itself or its parent.
    std::vector<fs::Path> folders;
    if (isPlainFileName("." + appName)) folders.push_back(base / ("." + appName));
    folders.push_back(base / ".Quorvane");
    return folders;
}

fs::Path prepareConfigFile(const std::vector<fs::Path>& legacyFolders) {
    const fs::Path folder = xdgProductDirectory("XDG_CONFIG_HOME", ".config");
    for (const fs::Path& legacy : legacyFolders) migrateConfigFile(legacy, folder);
    std::error_code ec;
    if (!fs::exists(folder)) fs::createDirectories(folder, ec);
    return folder / "config.ini";
}

}  // namespace qv
