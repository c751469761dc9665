/*
 * Looks up the lower-cased file name in the selection: a name not listed passes from any folder, a
 * listed one just from its recorded folders.
 */
#include "plan/variant_order.h"

#include "base/text.h"

namespace qv {

bool containsNoCase(const VariantSelection& selection, std::string_view fileName, const fs::Path& folder) {
    auto entry = selection.locationsByName.find(toLowerAscii(fileName));
    if (entry == selection.locationsByName.end()) return true;
    const fs::Path where = folder == "." ? fs::Path() : folder;
    return entry->second.count(where) > 0;
}

}  // namespace qv
