// Edits a PRAY archive on disk one block at a time, so an archive of any size costs at most one
// block's bytes in memory. Blocks that no edit changes go through with their stored bytes as they
// are. A read or write that fails ends the walk with ok false; the source file is never written.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/fs.h"
#include "formats/pray.h"

namespace qv {

// Picks, by position in the archive and type, the blocks whose data an edit is shown.
using PrayBlockSelect = std::function<bool(std::size_t index, std::string_view type)>;
// Changes one block in place; true when it changed it.
using PrayBlockEdit = std::function<bool(PrayBlock& block)>;

struct PrayBlockEditResult {
    bool ok = false;                   // every block was read, and written when there was an output
    std::vector<std::size_t> changed;  // positions of the blocks the edit changed, ascending
};

// Walks the archive at path; each selected block is inflated and handed to edit. With out given
// (already opened), the whole archive is written into it on the way: a changed block as
// writePrayBlock stores it, every other block with its header and stored bytes as read, the type
// field's bytes after its first zero cleared as writePrayBlock clears them. A block the archive
// reader would refuse (an uncompressed one whose sizes differ, one past its kind's cap, one that
// does not inflate) ends the walk. ec gets the file system's reason when a write failed.
PrayBlockEditResult editPrayBlocks(const fs::Path& path, const PrayBlockSelect& select, const PrayBlockEdit& edit,
                                   fs::ReplacementFile* out, std::error_code& ec);

}  // namespace qv
