/*
 * Folds, compares and checks names byte by byte, and puts the exception being handled into words.
 * The comparisons and the duplicate removal share the header's ASCII folding, so they agree on
 * which names are equal; the bytes of accented UTF-8 letters must match exactly.
 */
#include "base/text.h"

#include <exception>
#include <new>
#include <set>

namespace qv {

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = toLowerAsciiChar(c);
    return out;
}

std::string toUpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = toUpperAsciiChar(c);
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toLowerAsciiChar(a[i]) != toLowerAsciiChar(b[i])) return false;
    return true;
}

bool startsWithIgnoringAsciiCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsIgnoringAsciiCase(s.substr(0, prefix.size()), prefix);
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

std::string currentExceptionText() {
    try {
        // Rethrowing lets the handlers below sort the exception by type. With none being handled,
        // this bare throw would end the program.
        throw;
    } catch (const std::bad_alloc&) {
        // Said in words: "std::bad_alloc" means nothing to a user.
        return "not enough memory";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

void RemoveDuplicateNames(std::vector<std::string>& names) {
    std::set<std::string> seen;
    // insert reports false for a folded name already seen: of "A.gen" and "a.GEN" the first stays.
    std::erase_if(names, [&](const std::string& n) { return !seen.insert(toLowerAscii(n)).second; });
}

}  // namespace qv
