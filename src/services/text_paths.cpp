#include "services/text_paths.h"

#include <wx/strconv.h>

#include <cstdint>

namespace qv {

std::string toUtf8(const wxString& text) {
    if (text.empty()) return {};
    wxMBConvStrictUTF8 conv;
    const wxWCharBuffer wide = text.wc_str();
    // With a 32-bit wchar_t the converter encodes surrogates as if they were characters.
    for (size_t i = 0; i < wide.length(); ++i) {
        const auto c = static_cast<std::uint32_t>(wide.data()[i]);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return {};
    }
    size_t len = conv.FromWChar(nullptr, 0, wide.data(), wide.length());
    if (len == wxCONV_FAILED) return {};
    std::string bytes(len, '\0');
    if (conv.FromWChar(bytes.data(), len, wide.data(), wide.length()) == wxCONV_FAILED) return {};
    return bytes;
}

fs::Path toPath(const wxString& text) { return fs::Path(toUtf8(text)); }

wxString pathToWx(const fs::Path& path) {
    const std::string& bytes = path.native();
    if (bytes.empty()) return {};
    return wxString(bytes.data(), wxConvUTF8, bytes.size());
}

wxString toWx(std::string_view bytes) {
    if (bytes.empty()) return {};
    return wxString(bytes.data(), wxConvLibc, bytes.size());
}

}  // namespace qv
