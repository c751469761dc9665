// Undoes a reslot that failed part-way: every moved breed file gets its old name back (through a
// temporary ".qvn-moving" name per folder, so swapped slots come back too), and every rewritten
// file is put back from the undo folder. Nothing throws or stops early: each problem is a FileFailure.
#pragma once

#include <set>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/machine_config.h"
#include "records/operation_result.h"
#include "records/undo_folder.h"

namespace qv {

// genomes: the rewritten genome files (DS and C3); agents, exports, worlds: the rewritten agent
// archives, exported creatures and saved-world genome files, in the order they were rewritten.
void rollBackReslot(UndoFolder& undo, const std::vector<MovedFile>& moved, const std::set<fs::Path>& genomes,
                    const std::vector<fs::Path>& agents, const std::vector<fs::Path>& exports,
                    const std::vector<fs::Path>& worlds, const GameDirectories& ds, const GameDirectories* c3,
                    std::vector<FileFailure>& failures);

}  // namespace qv
