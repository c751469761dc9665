/*
 * Decides whether one path lies under another by comparing normalised components, and splits or
 * extends names as plain text. The lexical check asks nothing of the disk; the resolving one
 * canonicalises both sides and hands them to it, so the two share one set of component rules.
 */
#include "base/paths.h"

namespace qv {

bool isWithinFolder(const fs::Path& root, const fs::Path& path, bool allowRoot) {
    if (root.empty() || path.empty()) return false;
    if (root.is_absolute() != path.is_absolute()) return false;
    fs::Path r = root.lexically_normal();
    fs::Path p = path.lexically_normal();
    auto ri = r.begin(), re = r.end();
    auto pi = p.begin(), pe = p.end();
    // A trailing separator normalises to an empty last element; ignore it.
    while (ri != re && pi != pe && *ri == *pi) {
        ++ri;
        ++pi;
    }
    // The root must be used up, save for the empty element of a trailing separator: "/a/b/"
    // against "/a/b/c" stops there and passes, while "/a/b" against "/a/bc" stops at "b" and
    // fails.
    if (ri != re && !(std::next(ri) == re && ri->empty())) return false;
    bool any = false;
    for (; pi != pe; ++pi) {
        if (pi->empty()) continue;
        // Normalising can leave leading ".." elements in a relative path: root ".." with path
        // "../.." gets here.
        if (*pi == "..") return false;
        any = true;
    }
    return any || allowRoot;
}

bool resolvesWithinFolder(const fs::Path& root, const fs::Path& path, bool allowRoot) {
    std::error_code ec1, ec2;
    fs::Path r = fs::weaklyCanonical(root, ec1);
    fs::Path p = fs::weaklyCanonical(path, ec2);
    if (ec1 || ec2) return false;
    return isWithinFolder(r, p, allowRoot);
}

std::string lastPathComponent(const fs::Path& p) {
    const std::string_view path(p.native());
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    if (end == 0) return {};
    // Searching from end - 1 skips the trailing separators: "a/b//" has end 3, finds the slash at
    // 1 and yields "b".
    std::size_t slash = path.rfind('/', end - 1);
    std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(path.substr(start, end - start));
}

fs::Path suffixedPath(const fs::Path& base, std::string_view suffix, std::uint64_t n) {
    std::string name = base.native();
    name += suffix;
    if (n > 1) {
        name += '-';
        name += std::to_string(n);
    }
    return fs::Path(name);
}

}  // namespace qv
