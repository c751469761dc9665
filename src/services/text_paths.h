// The one crossing between the program's texts (UTF-8 byte strings, paths as the system gives
// them) and the toolkit's wxString, in both directions. It never depends on the locale and never
// turns a non-empty text into an empty one: bytes that are not UTF-8 show as U+FFFD.
#pragma once

#include <wx/string.h>

#include <string>
#include <string_view>

#include "base/fs.h"
#include "base/paths.h"
#include "base/text.h"

namespace qv {

// The text up to its first NUL as UTF-8; a character UTF-8 cannot hold (a lone surrogate) becomes
// U+FFFD.
std::string toUtf8(const wxString& text);
// toUtf8 of the text as the path's bytes.
fs::Path toPath(const wxString& text);
// The bytes decoded as UTF-8; each invalid sequence shows as one U+FFFD.
wxString toWx(std::string_view bytes);
// toWx of the path's bytes.
wxString pathToWx(const fs::Path& path);
// Only A-Z change, whatever the locale, so UTF-8 sequences survive untouched.
inline std::string asciiLower(std::string_view bytes) { return toLowerAscii(bytes); }

// The text with every letter in lower case by Unicode's rules, whatever the locale; the search text
// and the names it is matched against are both folded this way. Bytes that are not UTF-8 fold as
// toWx shows them.
std::string foldForSearch(std::string_view bytes);

// Start-up: the C library's locale from the environment. wxGTK 3.2 stops GTK from doing this, and
// the toolkit's own conversions (environment, file names) follow that locale.
void selectUserLocale();

}  // namespace qv
