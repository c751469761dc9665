// Byte-wise text helpers shared by every subsystem. File names are compared ignoring ASCII
// case only: A-Z to a-z, every other byte unchanged, never through a locale.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline char toLowerAsciiChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char toUpperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string toLowerAscii(std::string_view s);
std::string toUpperAscii(std::string_view s);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool startsWithIgnoringAsciiCase(std::string_view s, std::string_view prefix);

// A name that can stand as one file-name component inside a folder: not empty, not "." or "..",
// and free of "/", "\" and NUL. Names taken from archives, manifests and tags must pass this
// before they reach a path.
bool isPlainFileName(std::string_view name);

// Removes every name equal to an earlier one ignoring ASCII case; keeps the order.
void RemoveDuplicateNames(std::vector<std::string>& names);

// Inside a catch block: the text of the exception being handled, "not enough memory" for std::bad_alloc.
std::string currentExceptionText();

}  // namespace qv
