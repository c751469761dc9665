// The texts and checks of a reslot run that need no window: the refusals of the rows' choices
// before anything is scanned, the failure message and the completion report of the result; and
// the warnings label that the single and the batch reslot reports share. Nothing here fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/genus.h"
#include "records/folder_keys.h"
#include "records/operation_result.h"

class wxSizer;
class wxWindow;

namespace qv {

// A row's choices as its two target choices hold them (item data genus + 1 and slot + 1).
struct ReslotRowChoice {
    Genus sourceGenus = genus::Norn;
    std::uint8_t sourceSlot = 0;
    bool genusChosen = false;
    bool slotChosen = false;
    long genusData = 0;
    long slotData = 0;
};

struct ReslotRowCheck {
    bool proceed = false;
    std::string message;  // the refusal to show; empty when the run stops silently or proceeds
};

// Stops at the first row without a target genus or slot, with item data 0, or whose target
// another row already chose.
ReslotRowCheck checkReslotRows(const std::vector<ReslotRowChoice>& rows);

// "Reslot failed: " with the reason and the first ten failures.
std::string reslotFailureText(const ReslotResult& result);
// A read before the run threw, so nothing moved: "The reslot stopped (<reason>)." and what stayed,
// "Reslot failed: " before it for one breed.
std::string reslotStoppedBeforeRunText(const std::string& reason, bool severalBreeds);
// The counts of the completion report.
std::string reslotCompletionSummary(const ReslotResult& result);
// "- " before each warning, joined by line breaks; empty without warnings.
std::string warningBulletLines(const std::vector<std::string>& warnings);
// The warnings as an orange label wrapped to the report's width, added to sizer; nothing without
// warnings.
void AddReslotWarningsLabel(wxWindow* dialog, wxSizer* sizer, const std::vector<std::string>& warnings);
// The renamed files, a "[folder]" section for every change of folder.
std::string renamedFilesText(const ReslotResult& result);

}  // namespace qv
