// Temporary names beside a game file: the whole name with a suffix appended (".qvn-removing"),
// then "-2", "-3" ... on the suffix while the name is taken. Moving onto such a name never replaces
// a file that appeared there in between: the rename refuses, and the next number is tried.
#pragma once

#include <cstdint>
#include <string_view>
#include <system_error>

#include "base/fs.h"
#include "base/paths.h"

namespace qv {


// Renames from to the first free suffixed name of base and hands it back in chosen. A status
// that cannot be read counts as free; the no-replace rename then decides. False with ec set when
// the rename fails for any reason but the name being taken.
[[nodiscard]] bool renameToFreeName(const fs::Path& from, const fs::Path& base, std::string_view suffix,
                                    fs::Path& chosen, std::error_code& ec);

}  // namespace qv
