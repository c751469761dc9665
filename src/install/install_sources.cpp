#include "install/install_sources.h"

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/stream.h>
#include <wx/zipstrm.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

#include "base/paths.h"
#include "base/text.h"
#include "formats/breed_file_set.h"
#include "formats/name_helpers.h"
#include "formats/read_limits.h"
#include "install/install_writer.h"
#include "services/text_paths.h"

namespace qv {

namespace {

// Lets the ZIP reader read through the file-system layer, seeking included: the reader finds
// the central directory at the end of the file.
class LayerInputStream : public wxInputStream {
public:
    explicit LayerInputStream(fs::InputFile& file) : file_(file) {}
    wxFileOffset GetLength() const override { return static_cast<wxFileOffset>(file_.size()); }
    bool IsSeekable() const override { return true; }

protected:
    size_t OnSysRead(void* buffer, size_t size) override {
        std::error_code ec;
        long got = file_.read(static_cast<char*>(buffer), size, ec);
        if (got < 0) {
            m_lasterror = wxSTREAM_READ_ERROR;
            return 0;
        }
        if (got == 0) {
            m_lasterror = wxSTREAM_EOF;
            return 0;
        }
        position_ += got;
        return static_cast<size_t>(got);
    }
    wxFileOffset OnSysSeek(wxFileOffset offset, wxSeekMode mode) override {
        wxFileOffset target = offset;
        if (mode == wxFromCurrent) target = position_ + offset;
        if (mode == wxFromEnd) target = static_cast<wxFileOffset>(file_.size()) + offset;
        std::error_code ec;
        if (target < 0 || !file_.seek(static_cast<std::uint64_t>(target), ec)) return wxInvalidOffset;
        position_ = target;
        return target;
    }
    wxFileOffset OnSysTell() const override { return position_; }

private:
    fs::InputFile& file_;
    wxFileOffset position_ = 0;
};

// Sees every text the ZIP reader converts, entry names among them, before the reader drops their
// leading separators: an issue about an absolute name names it as the archive gave it.
class EntryNameWatch : public wxMBConv {
public:
    explicit EntryNameWatch(const wxMBConv& inner) : inner_(inner) {}
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen = wxNO_LEN) const override {
        if (src && (src[0] == '/' || src[0] == '\\') && srcLen != 0)
            absolute_.push_back(wxString(src, inner_, srcLen == wxNO_LEN ? std::strlen(src) : srcLen));
        return inner_.ToWChar(dst, dstLen, src, srcLen);
    }
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen = wxNO_LEN) const override {
        return inner_.FromWChar(dst, dstLen, src, srcLen);
    }
    size_t GetMaxCharLen() const override { return inner_.GetMaxCharLen(); }
    size_t GetMBNulLen() const override { return inner_.GetMBNulLen(); }
    wxMBConv* Clone() const override { return new EntryNameWatch(inner_); }

    void clear() { absolute_.clear(); }
    // The name as the archive gave it when the entry the reader just gave was named with a leading
    // separator; empty otherwise.
    std::string absoluteName(const wxZipEntry& entry) const {
        for (const wxString& given : absolute_) {
            wxString text = given;
            while (text.StartsWith("/") || text.StartsWith("\\") || text.StartsWith("./")) text.erase(0, 1);
            if (text == entry.GetInternalName()) return toUtf8(given);
        }
        return {};
    }

private:
    const wxMBConv& inner_;
    mutable std::vector<wxString> absolute_;
};

void addIssue(std::vector<SourceIssue>& issues, std::string message, bool required) {
    issues.push_back({std::move(message), required});
}

enum class EntryName { Usable, Unsupported, Outside };

// The relative path an entry name stands for. Leading separators give empty parts, so an absolute
// name becomes the same path inside the folder; a drive letter or a ".." part would put the file
// outside it, and is refused rather than mended.
EntryName entryPath(const std::string& name, fs::Path& rel) {
    std::string text = name;
    std::replace(text.begin(), text.end(), '\\', '/');
    rel.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('/', start), text.size());
        std::string part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." || (part.size() >= 2 && part[1] == ':')) return EntryName::Outside;
        if (!isPlainFileName(part)) return EntryName::Unsupported;
        rel /= part;
    }
    return rel.empty() ? EntryName::Unsupported : EntryName::Usable;
}

// Whether an existing link stands anywhere between destination and target, target included:
// writing there could end up outside the extraction folder.
bool passesThroughLink(const fs::Path& destination, const fs::Path& rel) {
    fs::Path at = destination;
    for (const fs::Path& part : rel) {
        at /= part;
        std::error_code ec;
        fs::Status s = fs::symlinkStatus(at, ec);
        if (s.isSymlink()) return true;
        if (!s.exists()) return false;
    }
    return false;
}

enum class ReadOutcome { Ok, Short, TooLarge, Damaged };

// Reads the current entry whole. Declared sizes only bound the reading: the data counts as
// what really comes out of the reader, must match the declared size and CRC, and must end there.
ReadOutcome readEntry(wxZipInputStream& zip, const wxZipEntry& entry, std::uint64_t limit, std::string& data) {
    constexpr std::size_t kBlock = 65536;
    char buffer[kBlock];
    const wxFileOffset declared = entry.GetSize();
    // The reader takes a stored entry's declared size at its word and would read on into
    // whatever follows the entry's data.
    if (entry.GetMethod() == wxZIP_METHOD_STORE && declared >= 0 && declared != entry.GetCompressedSize())
        return declared > entry.GetCompressedSize() ? ReadOutcome::Short : ReadOutcome::Damaged;
    if (declared > 0 && static_cast<std::uint64_t>(declared) > limit) return ReadOutcome::TooLarge;
    const std::uint64_t bound = declared >= 0 ? static_cast<std::uint64_t>(declared) : limit;
    for (;;) {
        zip.Read(buffer, kBlock);
        const std::size_t got = zip.LastRead();
        // One byte past the declared size is enough to know the entry holds more than it says.
        if (data.size() + got > bound) return declared >= 0 ? ReadOutcome::Damaged : ReadOutcome::TooLarge;
        data.append(buffer, got);
        if (got == kBlock) continue;
        if (zip.GetLastError() != wxSTREAM_EOF) return data.size() < bound ? ReadOutcome::Short : ReadOutcome::Damaged;
        break;
    }
    if (declared >= 0 && data.size() != static_cast<std::uint64_t>(declared)) return ReadOutcome::Short;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t at = 0; at < data.size(); at += kBlock) {
        const std::size_t n = std::min(kBlock, data.size() - at);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + at), static_cast<uInt>(n));
    }
    return static_cast<std::uint32_t>(crc) == entry.GetCrc() ? ReadOutcome::Ok : ReadOutcome::Damaged;
}

void extractEntry(wxZipInputStream& zip, const wxZipEntry& entry, const std::string& absoluteName,
                  const fs::Path& destination, std::vector<SourceIssue>& issues, ExtractionBudget& budget) {
    const std::string name = absoluteName.empty() ? toUtf8(entry.GetName(wxPATH_NATIVE)) : absoluteName;
    if (name.starts_with("__MACOSX/") || name.ends_with(".DS_Store")) return;
    fs::Path rel;
    switch (entryPath(name, rel)) {
        case EntryName::Usable:
            break;
        case EntryName::Outside:
            addIssue(issues, name + " (the path leads outside the folder it is extracted into)",
                     isRequiredBreedFile(name));
            return;
        case EntryName::Unsupported:
            addIssue(issues, name + " (the filename is not supported by this filesystem)", isRequiredBreedFile(name));
            return;
    }
    const std::string relText = rel.string();
    const bool required = isRequiredBreedFile(relText);
    std::string data;
    const std::uint64_t limit = std::min(ExtractionBudget::kEntryBytes, budget.remaining);
    // A genome is never read past its cap, so it is not extracted past it either.
    const bool genome = lowerExtension(relText) == ".gen";
    if (genome && limit >= MaxGenomeSize) {
        const wxFileOffset declared = entry.GetSize();
        if (declared > 0 && static_cast<std::uint64_t>(declared) > MaxGenomeSize) {
            addIssue(issues, tooLargeText(relText, static_cast<std::uint64_t>(declared)), required);
            return;
        }
    }
    switch (readEntry(zip, entry, genome ? std::min(limit, MaxGenomeSize) : limit, data)) {
        case ReadOutcome::Ok:
            break;
        case ReadOutcome::Short:
            addIssue(issues, relText + " (archive entry could not be read)", required);
            return;
        case ReadOutcome::Damaged:
            addIssue(issues, relText + " (archive entry is damaged)", required);
            return;
        case ReadOutcome::TooLarge:
            if (genome && limit >= MaxGenomeSize) {
                addIssue(issues, tooLargeText(relText, data.size() + 1), required);
                return;
            }
            addIssue(issues,
                     relText + (limit < ExtractionBudget::kEntryBytes ? " (the package is too large to extract)"
                                                                      : " (archive entry is too large to extract)"),
                     required);
            return;
    }
    const fs::Path target = destination / rel;
    if (passesThroughLink(destination, rel)) {
        addIssue(issues, relText + " (the path leads through a link)", required);
        return;
    }
    std::error_code ec;
    fs::createDirectories(target.parent_path(), ec, fs::Access::OwnerOnly);
    if (ec) {
        addIssue(issues, relText + " (" + ec.message() + ")", required);
        return;
    }
    // Written beside the target and renamed over it, so an earlier entry of the same path is
    // replaced as a whole and nothing is ever written through a link.
    fs::ReplacementFile out(target, ".qvn-part", fs::Access::OwnerOnly);
    if (!out.open(ec)) {
        addIssue(issues, relText + " (could not be written)", required);
        return;
    }
    if (!out.write(data, ec) || !out.commit(ec)) {
        addIssue(issues, relText + " (could not be written completely)", required);
        return;
    }
    budget.remaining -= data.size();
}

// Pre-order walk in listing order that never enters a linked folder, nor a folder for which visit
// returns false. visit sees each entry with its own type (unknown ones looked up without following
// links). The first listing error ends the walk and is returned.
std::error_code walkTree(const fs::Path& root, const std::function<bool(const fs::WalkEntry&)>& visit) {
    std::function<std::error_code(const fs::Path&)> walk = [&](const fs::Path& rel) -> std::error_code {
        std::error_code ec;
        std::vector<fs::DirEntry> entries = fs::listDirectory(rel.empty() ? root : root / rel, ec);
        if (ec) return ec;
        for (const fs::DirEntry& e : entries) {
            fs::WalkEntry entry{root / rel / e.name, rel / e.name, e.type};
            if (entry.type == fs::FileType::none || entry.type == fs::FileType::unknown) {
                std::error_code sec;
                fs::Status s = fs::symlinkStatus(entry.path, sec);
                if (!sec) entry.type = s.type;
            }
            if (!visit(entry)) continue;
            if (entry.type == fs::FileType::directory)
                if (std::error_code sub = walk(entry.relative)) return sub;
        }
        return {};
    };
    return walk(fs::Path());
}

// The entry's type with links and unknown types resolved through their target.
fs::FileType resolvedType(const fs::WalkEntry& entry, std::error_code& ec) {
    ec.clear();
    if (entry.type != fs::FileType::symlink && entry.type != fs::FileType::none && entry.type != fs::FileType::unknown)
        return entry.type;
    return fs::status(entry.path, ec).type;
}

bool isZipName(const fs::Path& path) { return toLowerAscii(path.extension().string()) == ".zip"; }

void prepareArchive(const fs::Path& source, PreparedSource& out) {
    out.folder = makeInstallTempFolder();
    if (out.folder.empty()) {
        out.error = "Failed to create temporary directory";
        return;
    }
    out.temporary = true;
    ExtractionBudget budget;
    if (!extractZip(source, out.folder, out.issues, budget)) {
        removeInstallTempFolder(out.folder);
        out.folder.clear();
        out.temporary = false;
        out.error = "Could not read " + lastPathComponent(source) + " as a ZIP archive.";
        return;
    }
    std::vector<fs::Path> archives;
    std::error_code walkError = walkTree(out.folder, [&](const fs::WalkEntry& e) {
        std::error_code ec;
        if (isZipName(e.path) && resolvedType(e, ec) == fs::FileType::regular) archives.push_back(e.path);
        return true;
    });
    if (walkError)
        addIssue(out.issues,
                 "part of the package could not be scanned for nested archives (" + walkError.message() + ")", true);
    for (const fs::Path& archive : archives) {
        const fs::Path target = archive.parent_path() / archive.stem();
        std::error_code ec;
        fs::createDirectories(target, ec, fs::Access::OwnerOnly);
        if (ec) {
            addIssue(out.issues,
                     lastPathComponent(archive) + " (could not create extraction folder: " + ec.message() + ")", true);
            continue;
        }
        if (extractZip(archive, target, out.issues, budget))
            fs::remove(archive, ec);
        else
            addIssue(out.issues, lastPathComponent(archive) + " (nested archive could not be opened)", true);
    }
    out.ok = true;
}

void prepareFolder(const fs::Path& source, PreparedSource& out) {
    bool hasArchive = false;
    if (walkTree(source, [&](const fs::WalkEntry& e) {
            std::error_code ec;
            if (isZipName(e.path) && resolvedType(e, ec) == fs::FileType::regular) hasArchive = true;
            return true;
        }))
        addIssue(out.issues, "part of the folder could not be scanned for archives", true);
    if (!hasArchive) {
        out.folder = source;
        out.ok = true;
        return;
    }
    out.folder = makeInstallTempFolder();
    if (out.folder.empty()) {
        out.error = "Failed to create temporary directory";
        return;
    }
    out.temporary = true;
    ExtractionBudget budget;
    const fs::Path& copy = out.folder;
    std::error_code cec;
    const fs::Path copyResolved = fs::canonical(copy, cec);
    std::error_code walkError = walkTree(source, [&](const fs::WalkEntry& e) {
        const std::string name = lastPathComponent(e.path);
        std::error_code ec;
        // A package folder that holds the temporary folder would otherwise be copied into itself.
        if (e.type == fs::FileType::directory && !cec && fs::canonical(e.path, ec) == copyResolved) return false;
        const fs::FileType type = resolvedType(e, ec);
        if (ec) {
            addIssue(out.issues, name + " (" + ec.message() + ")", isRequiredBreedFile(name));
            return true;
        }
        const fs::Path& rel = e.relative;
        // A link is followed only while it stays inside the package.
        if (e.type != fs::FileType::directory && e.type != fs::FileType::regular && type != fs::FileType::directory &&
            !resolvesWithinFolder(source, e.path)) {
            addIssue(out.issues, rel.string() + " (the link leads outside the package and was not copied)", false);
            return true;
        }
        if (type == fs::FileType::directory) {
            fs::createDirectories(copy / rel, ec, fs::Access::OwnerOnly);
            if (ec) addIssue(out.issues, rel.string() + " (" + ec.message() + ")", true);
        } else if (isZipName(rel)) {
            const fs::Path target = copy / rel.parent_path() / rel.stem();
            fs::createDirectories(target, ec, fs::Access::OwnerOnly);
            if (ec)
                addIssue(out.issues, rel.string() + " (could not create extraction folder: " + ec.message() + ")",
                         true);
            else if (!extractZip(e.path, target, out.issues, budget))
                addIssue(out.issues, rel.string() + " (nested archive could not be opened)", true);
        } else {
            fs::createDirectories((copy / rel).parent_path(), ec, fs::Access::OwnerOnly);
            if (!ec) fs::copyFile(e.path, copy / rel, true, ec, fs::Access::OwnerOnly);
            if (ec) addIssue(out.issues, rel.string() + " (" + ec.message() + ")", isRequiredBreedFile(name));
        }
        return true;
    });
    if (walkError) addIssue(out.issues, "part of the folder could not be read (" + walkError.message() + ")", true);
    out.ok = true;
}

}  // namespace

PreparedSource::PreparedSource(PreparedSource&& other) noexcept
    : folder(std::move(other.folder)),
      error(std::move(other.error)),
      issues(std::move(other.issues)),
      ok(other.ok),
      temporary(std::exchange(other.temporary, false)) {
    other.folder.clear();
}

PreparedSource& PreparedSource::operator=(PreparedSource&& other) noexcept {
    if (this != &other) {
        if (temporary) removeInstallTempFolder(folder);
        folder = std::move(other.folder);
        other.folder.clear();
        error = std::move(other.error);
        issues = std::move(other.issues);
        ok = other.ok;
        temporary = std::exchange(other.temporary, false);
    }
    return *this;
}

PreparedSource::~PreparedSource() {
    if (temporary && !folder.empty()) removeInstallTempFolder(folder);
}

PreparedSource prepareInstallSource(const fs::Path& source) {
    PreparedSource out;
    std::error_code ec;
    if (fs::status(source, ec).isDirectory() && !ec)
        prepareFolder(source, out);
    else
        prepareArchive(source, out);
    return out;
}

bool isRequiredBreedFile(std::string_view name) {
    const std::string ext = lowerExtension(name);
    if (ext.empty()) return false;
    return isSpriteExtension(ext) || isBodyDataExtension(ext) || ext == ".gen" || ext == ".gno" || ext == ".agent" ||
           ext == ".agents";
}

std::string requiredIssueRefusal(const PreparedSource& prepared, bool fromZip) {
    for (const SourceIssue& issue : prepared.issues) {
        if (!issue.required) continue;
        return std::string("Could not extract all required breed files.\n\n") +
               (fromZip ? "Extract the archive manually, then choose Install > From Folder."
                        : "Extract the archives inside the folder, then try installing the folder again.");
    }
    return {};
}

std::string agentTooLargeText(std::string_view agentName, std::string_view reason) {
    return std::string(agentName) + " cannot be read: " + std::string(reason);
}

bool extractZip(const fs::Path& archive, const fs::Path& destination, std::vector<SourceIssue>& issues) {
    ExtractionBudget budget;
    return extractZip(archive, destination, issues, budget);
}

bool extractZip(const fs::Path& archive, const fs::Path& destination, std::vector<SourceIssue>& issues,
                ExtractionBudget& budget) {
    std::error_code ec;
    fs::InputFile file;
    if (!file.open(archive, ec)) return false;
    // A damaged archive is reported through the issues, not through the toolkit's log windows.
    wxLogNull quiet;
    LayerInputStream stream(file);
    // Entry names are read as UTF-8 whatever the environment's locale names; its default
    // conversion would read them as Latin-1 when LANG is unset and write mangled file names.
    EntryNameWatch names(wxConvUTF8);
    wxZipInputStream zip(stream, names);
    if (!zip.IsOk()) return false;
    for (bool first = true;; first = false) {
        names.clear();
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        // The reader looks for the archive's directory only when asked for the first entry, so
        // that is where a file that is no ZIP archive shows; an empty archive ends cleanly.
        if (!entry && first && zip.GetLastError() != wxSTREAM_EOF) return false;
        // Past the first entry, a walk that ends in an error leaves entries unread: the package is
        // not whole, which a required issue says, so nothing installs as if it were.
        if (!entry && zip.GetLastError() != wxSTREAM_EOF)
            addIssue(issues, "the rest of the archive (it could not be read past this point)", true);
        if (!entry) break;
        if (entry->IsDir()) continue;
        extractEntry(zip, *entry, names.absoluteName(*entry), destination, issues, budget);
        // A wrong CRC leaves the reader in an error state that would fail every later entry; the
        // next entry is found afresh through the directory, so each is judged on its own. An error
        // of the file beneath ends the walk as before.
        if (zip.GetLastError() == wxSTREAM_READ_ERROR && stream.GetLastError() != wxSTREAM_READ_ERROR) zip.Reset();
    }
    return true;
}

}  // namespace qv
