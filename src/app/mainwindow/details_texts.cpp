/*
 * Turns one slot grid cell into the strings of the details panel, and works out which slots a
 * command or a stored name applies to. detailsTexts starts from the struct's "-" defaults and
 * overwrites what the cell can answer, so a field left alone reads as a dash. The functions take
 * the grid by const reference and keep no state between calls, so they can run in any order.
 */
#include "app/mainwindow/details_texts.h"

#include <algorithm>

#include "formats/breed_file_name.h"
#include "formats/name_helpers.h"
#include "services/text_paths.h"

namespace qv {

namespace {

wxString countText(std::size_t n) { return wxString::Format("%zu %s", n, n == 1 ? "file" : "files"); }

wxString genusText(Genus genus) { return toWx(genusName(genus)); }

}  // namespace

DetailsTexts detailsTexts(const SlotGrid& grid, Genus genus, unsigned char slot, std::size_t selectionSize) {
    DetailsTexts t;
    const SlotGrid::Cell& info = grid.at(genus, slot);

    std::string slotText = slotDisplayText(slot);
    // An empty cell has no links to list. A linked slot is written with its genus because it may
    // lie under another genus than the shown one.
    if (info) {
        for (const LinkedSlot& r : info->linkedSlots) slotText += ", " + genusName(r.genus) + " " + slotDisplayText(r.slot);
    }
    t.slot = toWx(slotText);
    // selectionSize counts the shown slot too: 3 gives " (+2 more)". Sizes 0 and 1 add nothing,
    // which also keeps the unsigned subtraction from wrapping.
    if (selectionSize > 1) t.slot += wxString::Format(" (+%zu more)", selectionSize - 1);

    t.genus = genusText(genus);
    if (info && info->hasDeclaredGenus && info->declaredGenus != genus) {
        t.genus += wxString::Format(" (genetically %s)", genusText(info->declaredGenus));
        t.genusTooltip = wxString::Format(
            "This breed uses artwork from %s slots. Its genus in Creatures is %s, even after reslotting.",
            genusText(genus), genusText(info->declaredGenus));
    }

    // The code below dereferences info without testing it again, so an empty cell has to leave
    // here.
    if (!info) {
        t.type = "Available";
        return t;
    }
    t.type = toWx(breedStateLabel(info->state));

    // The other states keep "-" as their status and get no tooltip.
    if (info->state == BreedState::ThirdParty) {
        const bool files = !info->dsGenome.empty() || !info->c3Genome.empty() || !info->extraGenomes.empty() ||
                           hasBodyPartFiles(info->files);
        const bool agent = !info->agentFiles.empty();
        if (files && agent) {
            t.status = "Agent and Breed Files";
            t.statusTooltip = "The agent and breed files are installed.";
        } else if (!files && agent) {
            t.status = "Agent Only";
            t.statusTooltip = "Creatures will extract the breed files when you first use the egg.";
        } else {
            t.status = "Breed Files Only";
            t.statusTooltip = "Breed files are installed without an agent.";
        }
    }

    // The field is saved back as UTF-8, so it is filled from UTF-8 too: a locale decoding would
    // turn a non-ASCII name into other characters that the first keystroke then stores.
    t.name = toWx(displayNameOf(*info));
    t.nameEnabled = info->state != BreedState::Official;

    std::vector<std::string> names;
    if (!info->dsGenome.empty()) names.push_back(info->dsGenome);
    // At most one name is in the list at this point, so comparing with front() is enough to drop a
    // duplicate.
    if (!info->c3Genome.empty() && (names.empty() || names.front() != info->c3Genome)) names.push_back(info->c3Genome);
    // Extras follow in their own order, each name once. With "a.gen" for both games and extras
    // "a.gen" and "b.gen", the label reads "a.gen, b.gen".
    for (const GenomeFileEntry& extra : info->extraGenomes) {
        if (std::find(names.begin(), names.end(), extra.fileName) == names.end()) names.push_back(extra.fileName);
    }
    if (!names.empty()) {
        std::string joined, lines;
        for (std::size_t i = 0; i < names.size(); ++i) {
            joined += (i ? ", " : "") + names[i];
            lines += (i ? "\n" : "") + names[i];
        }
        t.genome = toWx(joined);
        t.genomeFull = toWx(lines);
    }

    t.sprites = countText(info->files.sprites.count() + info->files.otherSpriteNames.size());
    t.attachments = countText(info->files.bodyData.count() + info->files.otherBodyDataNames.size());
    t.overlays = countText(info->files.overlayNames.size());
    t.agents = countText(info->agentFiles.size());
    return t;
}

std::vector<int> thirdPartySlots(const SlotGrid& grid, Genus genus, const std::set<int>& selection) {
    std::vector<int> slots;
    for (int s : selection) {
        // The range is tested before the cast, since 256 would otherwise wrap to slot 0 and -1 to
        // 255.
        if (s < 0 || s > 254) continue;
        const SlotGrid::Cell& info = grid.at(genus, static_cast<unsigned char>(s));
        if (info && info->state == BreedState::ThirdParty) slots.push_back(s);
    }
    return slots;
}

wxString reslotButtonLabel(std::size_t breeds) {
    return breeds < 2 ? wxString("Reslot...") : wxString::Format("Reslot %zu Breeds...", breeds);
}

SlotKey nameKeySlot(const SlotGrid& grid, Genus genus, unsigned char slot) {
    const SlotGrid::Cell& info = grid.at(genus, slot);
    // Slots without links return before the search below.
    if (!info || info->isPrimarySlot || info->linkedSlots.empty()) return {genus, slot};
    for (const LinkedSlot& r : info->linkedSlots) {
        const SlotGrid::Cell& other = grid.at(r.genus, r.slot);
        if (other && other->isPrimarySlot) return {r.genus, r.slot};
    }
    return {genus, slot};
}

}  // namespace qv
