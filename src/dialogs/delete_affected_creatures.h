// The confirmation shown before a breed's slots are deleted or moved: which saved-world genomes
// and exported creatures draw on those slots, what could not be checked, and (for a reslot) whether
// the saved creatures' genomes are to follow. It changes no file; unreadable sources are listed,
// never treated as errors.
#pragma once

#include <string>
#include <vector>

#include "formats/exported_creature_scan.h"
#include "formats/genus.h"

class wxWindow;

namespace qv {

enum class ConfirmMode { Delete, Reslot };

// The exported-creatures part of the message.
struct ExportsSection {
    std::vector<std::string> affected;    // export names whose genomes draw on the slots
    std::vector<std::string> unreadable;  // exports (and export folders) that could not be read whole
    bool updated = false;                 // the operation rewrites the exports (a reslot)
};

void AppendExportsSection(const ExportsSection& section, std::string& message);

// What the confirmation would show. needed false: nothing to report, go on without asking.
struct AffectedCreaturesPrompt {
    bool needed = false;
    bool withCheckbox = false;  // ask whether to update the saved creatures' genomes
    std::string title;
    std::string message;  // UTF-8
};

AffectedCreaturesPrompt composeAffectedCreaturesPrompt(const GenomeSourceScan& worlds,
                                                       const std::vector<SlotKey>& slots, ConfirmMode mode,
                                                       bool withAnswer, const GenomeSourceScan* exports);

// True to go on. answer (may be null) is set false first and, when the checkbox was shown and the
// user went on, receives its state. exports may be null.
bool ConfirmAffectedCreatures(wxWindow* parent, const GenomeSourceScan& worlds, const std::vector<SlotKey>& slots,
                              ConfirmMode mode, bool* answer, bool backupsOn, const GenomeSourceScan* exports);

}  // namespace qv
