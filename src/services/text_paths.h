// The crossings between the program's byte strings and paths and the toolkit's wxString.
// Input that does not convert gives an empty result, never an exception.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

#include "base/fs.h"
#include "base/paths.h"
#include "base/text.h"

namespace qv {

// Strict UTF-8 encoding of the text as the path's bytes; empty when it cannot be encoded.
fs::Path toPath(const wxString& text);
// The same encoding as a byte string.
std::string toUtf8(const wxString& text);
// The path's bytes decoded as UTF-8; empty when they are not valid UTF-8.
wxString pathToWx(const fs::Path& path);
// Bytes decoded with the current locale's conversion; empty when they do not decode.
wxString toWx(std::string_view bytes);
// Only A-Z change, whatever the locale, so UTF-8 sequences survive untouched.
inline std::string asciiLower(std::string_view bytes) { return toLowerAscii(bytes); }

}  // namespace qv
