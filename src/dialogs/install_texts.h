// The texts and small choices of the install dialog that need no window: grouped name lists,
// the notes of the summary, the labels of the version and slot choices and the result report.
// Pure functions over UTF-8 byte strings; nothing here touches the disk or fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/genus.h"
#include "install/install_result.h"
#include "plan/target_slots.h"
#include "plan/variant_order.h"

namespace qv {

// "%s %s": genus name and slot label, such as "Norn B (1)".
std::string slotReference(Genus genus, std::uint8_t slot);

// The line goes in front of the text, separated by "\n"; an empty line changes nothing.
std::string PrependLine(const std::string& text, const std::string& line);

// Entries are (name, group label); groups in byte order of the label, at most four names each.
std::string FormatGroupedNames(const std::vector<std::pair<std::string, std::string>>& entries);

// The count line, the first five failures and how many more there are; empty for none.
std::string FormatUnpackFailures(const std::vector<std::string>& failures);


// A failure text names a breed file when one of the breed extensions ends the text or is
// followed by a blank (the reason follows the name).
bool namesRequiredBreedFile(const std::string& failureText);

// The label of a version group (with ":") and the text of one of its alternatives.
std::string variantGroupLabel(const std::vector<std::string>& names);
std::string variantGroupTooltip(const std::vector<std::string>& names);
std::string variantAlternativeText(const Variant& variant);

// The item text of one target slot; occupantName is the display name of the breed there, cut
// to a few dozen letters unless the whole text is asked for (the chosen item's tooltip).
std::string targetSlotItemText(const TargetSlotCandidate& candidate, const std::string& occupantName,
                               bool whole = false);

// The index of the candidate to select, or -1: the previous slot, the preferred slot, the
// row's own slot when free and unreferenced (ownSlot -1 when the genus differs), then the first
// free unreferenced slot, then the first free referenced slot.
int chooseTargetSlot(const std::vector<TargetSlotCandidate>& candidates, int previousSlot, int preferredSlot,
                     int ownSlot);

// The summary's notes; each is empty when it has nothing to say.
std::string packageWarningsNote(const std::vector<std::string>& warnings);
std::string officialSlotNote(const std::vector<std::string>& references);
std::string alreadyInstalledNote(const std::vector<std::string>& references);
std::string emptySlotNote(const std::vector<std::string>& items);
std::string replaceFilesNote(const std::vector<std::string>& items, bool backupsEnabled);
// replaced and overrides are (name, group label) entries.
std::string sharedFilesNote(const std::vector<std::pair<std::string, std::string>>& replaced,
                            const std::vector<std::pair<std::string, std::string>>& overrides, bool agentOnly,
                            bool backupsEnabled);
// Body regions in ascending order as "Head, Legs".
std::string regionList(const std::set<BodyRegion>& regions);

// The install run's texts.
std::string installFailedText(const InstallResult& result);
std::string agentOnlyFailedText(const InstallResult& result);
std::string agentOnlySucceededText(const InstallResult& result);
std::string installSummaryText(const InstallResult& result);
std::string genomeRenamesText(const InstallResult& result);
std::string skippedFilesSentence(std::size_t count);
std::string skippedFilesList(const std::vector<std::string>& names);
std::string installedFilesList(const std::vector<InstalledFileName>& files);
std::string replaceAgentQuestion(const MyAgentsConflict& conflict, bool backupsWork);
std::string eggAgentConflictText(const MyAgentsConflict& conflict, const std::vector<GenusSlotMapping>& mappings);
std::string unrelatedAgentConflictText(const MyAgentsConflict& conflict);

}  // namespace qv
