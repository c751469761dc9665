/*
 * Reads machine.cfg into the main directories, the game name and numbered auxiliary entries.
 * parseMachineConfig cuts the text into lines, splitLine isolates a quoted key and its value, and
 * applyEntry stores the pair according to the key. Lines that do not fit are skipped silently, and
 * a later entry replaces an earlier one with the same key. The result is ok only if the file could
 * be read and three required directories are set.
 */
#include "formats/machine_config.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {
namespace {

struct DirectoryKey {
    std::string_view key;
    fs::Path GameDirectories::*member;
};

// One table of member pointers serves the main directories and every auxiliary set. Keys must
// match exactly, case and spaces included, and a new row needs a larger array size to compile.
constexpr std::array<DirectoryKey, 10> kDirectoryKeys{{
    {"Genetics Directory", &GameDirectories::genetics},
    {"Images Directory", &GameDirectories::images},
    {"Body Data Directory", &GameDirectories::bodyData},
    {"Resource Files Directory", &GameDirectories::resourceFiles},
    {"Worlds Directory", &GameDirectories::worlds},
    {"Exported Creatures Directory", &GameDirectories::exportedCreatures},
    {"Overlay Data Directory", &GameDirectories::overlayData},
    {"Sounds Directory", &GameDirectories::sounds},
    {"Catalogue Directory", &GameDirectories::catalogue},
    {"Backgrounds Directory", &GameDirectories::backgrounds},
}};

// The trailing space belongs to both prefixes, so the number starts right after them.
constexpr std::string_view kAuxiliaryNamePrefix = "Win32 Auxiliary Game Name ";
constexpr std::string_view kAuxiliaryPrefix = "Auxiliary ";

// White space as the C locale knows it; never the user's locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Decimal with optional leading white space and sign; trailing text is ignored. Nothing without
// digits, and nothing outside the 32-bit range.
std::optional<int> parseLeadingInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t value = 0;
    bool digits = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        digits = true;
        value = value * 10 + (s[i] - '0');
        // Stopping here keeps a long digit string from overflowing value. The bound is one above
        // INT32_MAX so that -2147483648 still gets through; the positive 2147483648 is refused by
        // the range check below.
        if (value > std::int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (!digits) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

fs::Path GameDirectories::*memberForKey(std::string_view key) {
    for (const DirectoryKey& k : kDirectoryKeys)
        if (k.key == key) return k.member;
    return nullptr;
}

// Splits one line into key and value; false for lines that hold no entry.
bool splitLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos || open + 1 == line.size()) return false;
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) return false;
    key = line.substr(open + 1, close - open - 1);
    std::size_t pos = close + 1;
    while (pos < line.size() && isSpace(line[pos])) ++pos;
    if (pos >= line.size()) return false;
    if (line[pos] == '"') {
        // Blanks inside a quoted value are kept, and text after the closing quote is ignored.
        // Without a closing quote the line is dropped.
        const std::size_t end = line.find('"', pos + 1);
        if (end == std::string_view::npos) return false;
        value = line.substr(pos + 1, end - pos - 1);
    } else {
        // Trimming the end also removes the '\r' of a CRLF line, since lines are split at '\n'
        // alone; left in, it would become part of the path.
        std::size_t end = line.size();
        while (end > pos && isSpace(line[end - 1])) --end;
        value = line.substr(pos, end - pos);
    }
    // An empty value is no entry, so "" cannot clear a directory set by an earlier line.
    return !value.empty();
}

void applyEntry(MachineConfig& cfg, const fs::Path& base, std::string_view key, std::string_view value) {
    if (key.starts_with(kAuxiliaryNamePrefix)) {
        if (auto n = parseLeadingInt(key.substr(kAuxiliaryNamePrefix.size())))
            cfg.auxiliaryGameNames[*n] = std::string(value);
        // Returns even when no number could be read, so a malformed auxiliary name is dropped.
        return;
    }
    if (key.size() > kAuxiliaryPrefix.size() && key.starts_with(kAuxiliaryPrefix)) {
        // "Auxiliary 1 Images Directory" splits at the space after the digit: number "1", then
        // "Images Directory", which is looked up like a main directory key.
        const std::size_t space = key.find(' ', kAuxiliaryPrefix.size());
        if (space != std::string_view::npos) {
            const std::string_view number = key.substr(kAuxiliaryPrefix.size(), space - kAuxiliaryPrefix.size());
            if (auto n = parseLeadingInt(number)) {
                // The index operator creates the numbered set even if the directory key turns out
                // to be unknown, so a set can exist with all its paths empty.
                GameDirectories& aux = cfg.auxiliaryDirectories[*n];
                if (auto member = memberForKey(key.substr(space + 1)))
                    aux.*member = resolveConfigPath(base, std::string(value));
                return;
            }
        }
    }
    if (key == "Game Name") {
        cfg.gameName = std::string(value);
    } else if (auto member = memberForKey(key)) {
        cfg.directories.*member = resolveConfigPath(base, std::string(value));
    }
}

}  // namespace

MachineConfig parseMachineConfig(const fs::Path& path) {
    MachineConfig cfg;
    std::string text;
    std::error_code ec;
    if (!fs::readFile(path, text, ec)) {
        cfg.error = "Failed to open machine.cfg: " + path.string();
        return cfg;
    }
    // Relative directories are resolved against the folder of the file, not the working directory.
    const fs::Path base = path.parent_path();
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        // A last line without a newline is still read: find gives npos, the line takes everything
        // left, and rest becomes empty to end the loop.
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        std::string_view key, value;
        if (splitLine(line, key, value)) applyEntry(cfg, base, key, value);
    }
    const GameDirectories& d = cfg.directories;
    // resolveConfigPath returns an empty path on failure, so a required directory that is named
    // but cannot be resolved counts as absent. What was parsed stays in cfg even when ok is false.
    cfg.ok = !d.genetics.empty() && !d.images.empty() && !d.bodyData.empty();
    if (!cfg.ok)
        cfg.error = "machine.cfg does not name the Genetics, Images and Body Data directories: " + path.string();
    return cfg;
}

fs::Path resolveConfigPath(const fs::Path& base, const std::string& text) {
    fs::Path p(text);
    // A path with a root directory is returned as written, without canonicalising. Others are
    // joined to base first, so "../Images" beside "/games/ds" becomes "/games/Images" when no
    // links are involved.
    if (p.has_root_directory()) return p;
    std::error_code ec;
    fs::Path resolved = fs::weaklyCanonical(base / p, ec);
    if (ec) return {};
    return resolved;
}

fs::Path machineConfigPath(const fs::Path& installFolder) {
    fs::Path p = installFolder / "machine.cfg";
    return fs::exists(p) ? p : fs::Path();
}

// The answer is fixed and the disk is not consulted: false, a reason, and two empty members.
PerUserGameData findPerUserGameData() { return {false, "this platform keeps one tree", {}, {}}; }

}  // namespace qv
