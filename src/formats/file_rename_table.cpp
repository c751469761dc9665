/*
 * Looks a name up in lower case; one without an entry keeps its own case.
 */
#include "formats/file_rename_table.h"

#include "base/text.h"

namespace qv {

std::string applyRenameTable(const FileRenameTable& table, std::string_view name) {
    auto it = table.renames.find(toLowerAscii(name));
    return it != table.renames.end() ? it->second : std::string(name);
}

}  // namespace qv
