/*
 * Predicts which installed breeds would draw or position body parts from different art once slots
 * are moved. appearanceFallbacks compares the inventory as it is with the one artAfterMove builds,
 * breed by breed as breedsOf joins them from the grid. For each slot that sourcesOf says a breed
 * asks for, nearestSlotWithPart is run on both inventories, and a part is reported when the art
 * found is not simply the old art at its new place. fallbackDescription turns the result into
 * sentences. Throughout, kind 0 means sprites and kind 1 means body data.
 */
#include "plan/appearance_fallbacks.h"

#include <map>
#include <set>
#include <tuple>

#include "formats/stock_breeds.h"
#include "plan/body_parts.h"
#include "plan/slot_mappings.h"

namespace qv {
namespace {

// When several mappings share a source the first one wins. The pointer leads into the given vector
// and is null when the slot is not mapped.
const GenusSlotMapping* firstMappingFrom(const std::vector<GenusSlotMapping>& mappings, SlotKey source) {
    for (const GenusSlotMapping& m : mappings)
        if (m.source() == source) return &m;
    return nullptr;
}

SlotKey movedTo(const std::vector<GenusSlotMapping>& mappings, SlotKey key) {
    const GenusSlotMapping* m = firstMappingFrom(mappings, key);
    return m ? m->target() : key;
}

// Builds a separate inventory instead of moving entries in place, so a swap such as 3 to 7 and 7
// to 3 works in any order. Entries that end in one slot are merged: if 3 moves to 7 and 7 stays,
// slot 7 then holds the parts of both and the sum of their file counts.
SlotInventory artAfterMove(const SlotInventory& current, const std::vector<GenusSlotMapping>& mappings) {
    SlotInventory after;
    for (const auto& [key, entry] : current) {
        SlotInventoryEntry& moved = after[movedTo(mappings, key)];
        moved.spriteRegions.insert(entry.spriteRegions.begin(), entry.spriteRegions.end());
        moved.bodyDataRegions.insert(entry.bodyDataRegions.begin(), entry.bodyDataRegions.end());
        moved.spriteParts.insert(entry.spriteParts.begin(), entry.spriteParts.end());
        moved.bodyDataParts.insert(entry.bodyDataParts.begin(), entry.bodyDataParts.end());
        moved.fileCount += entry.fileCount;
    }
    return after;
}

bool holdsBreed(const SlotGrid& grid, SlotKey key) { return grid.at(key.first, key.second).has_value(); }

// One breed as the grid spreads it over slots: its member slots joined through their links.
struct BreedGroup {
    SlotKey representative;
    // True when at least one member slot is the source of a mapping that really moves something.
    bool moved = false;
    std::vector<AppearanceGene> genes;
    std::optional<Genus> genomeGenus;
};

// Groups the slots by a depth-first walk along their links. The visited set is shared by all
// walks, so a slot joins one breed only, the first whose walk reaches it, and links that form a
// circle end.
std::vector<BreedGroup> breedsOf(const SlotGrid& grid, const std::set<SlotKey>& movedSources) {
    std::vector<BreedGroup> breeds;
    std::set<SlotKey> visited;
    for (Genus g = 0; g < genus::Count; ++g) {
        for (int n = 0; n < SlotCount; ++n) {
            const SlotKey start{g, static_cast<std::uint8_t>(n)};
            if (!holdsBreed(grid, start) || !visited.insert(start).second) continue;
            std::vector<SlotKey> members, stack = {start};
            while (!stack.empty()) {
                const SlotKey key = stack.back();
                stack.pop_back();
                members.push_back(key);
                for (const LinkedSlot& link : grid.at(key.first, key.second)->linkedSlots) {
                    const SlotKey linked{link.genus, link.slot};
                    // The breed test has to come first: members are dereferenced without a further
                    // check, so an empty cell must never get onto the stack.
                    if (holdsBreed(grid, linked) && visited.insert(linked).second) stack.push_back(linked);
                }
            }
            BreedGroup breed;
            // The first member is the start slot, so representative and rep name the same slot
            // until the loop below replaces both together.
            breed.representative = members.front();
            const BreedInfo* rep = &*grid.at(start.first, start.second);
            for (const SlotKey& key : members) {
                const BreedInfo& b = *grid.at(key.first, key.second);
                if (movedSources.contains(key)) breed.moved = true;
                for (const AppearanceGene& gene : b.appearanceGenes) {
                    bool known = false;
                    // Two genes are the same here if region, slot and genus agree. Linked slots
                    // often repeat each other's genes, and each source needs checking only once.
                    for (const AppearanceGene& have : breed.genes)
                        known =
                            known || (have.region == gene.region && have.slot == gene.slot && have.genus == gene.genus);
                    if (!known) breed.genes.push_back(gene);
                }
                if (!breed.genomeGenus && b.hasDeclaredGenus) breed.genomeGenus = b.declaredGenus;
                // Prefer the slot whose genome is the breed's own over one that borrows it.
                if (b.isPrimarySlot && !b.appearanceGenes.empty() &&
                    (!rep->isPrimarySlot || rep->appearanceGenes.empty())) {
                    rep = &b;
                    breed.representative = key;
                }
            }
            // Without genes there is no slot the breed is known to ask for, so such a group is
            // left out.
            if (!breed.genes.empty()) breeds.push_back(std::move(breed));
        }
    }
    return breeds;
}

using Source = std::tuple<BodyRegion, Genus, std::uint8_t>;

// Lists the slots a breed asks for in each region. Regions with a usable gene use it, a missing
// tail or hair takes every head slot, and whatever is still uncovered falls to slot 0 of the
// declared genus, if there is one.
std::set<Source> sourcesOf(const BreedGroup& breed) {
    std::set<Source> sources;
    std::set<BodyRegion> covered;
    for (const AppearanceGene& gene : breed.genes) {
        // Skipped before the region is marked as covered, so a region whose only gene names the
        // reserved slot gets the same defaults as one without a gene.
        if (gene.slot == ReservedSlot) continue;
        sources.insert({gene.region, gene.genus, gene.slot});
        covered.insert(gene.region);
    }
    // The games draw a missing tail or hair from the head's slot.
    std::vector<Source> heads;
    for (const Source& s : sources)
        if (std::get<0>(s) == region::Head) heads.push_back(s);
    for (BodyRegion r : {region::Tail, region::Hair}) {
        if (covered.contains(r) || heads.empty()) continue;
        for (const Source& h : heads) sources.insert({r, std::get<1>(h), std::get<2>(h)});
        covered.insert(r);
    }
    if (breed.genomeGenus)
        for (BodyRegion r = 0; r < region::Count; ++r)
            if (!covered.contains(r)) sources.insert({r, *breed.genomeGenus, 0});
    return sources;
}

}  // namespace

std::optional<SlotKey> nearestSlotWithPart(const SlotInventory& inventory, Genus genus, std::uint8_t slot, char part,
                                           std::int32_t kind) {
    std::optional<SlotKey> best;
    int bestScore = 0;
    for (const auto& [key, entry] : inventory) {
        if (!(kind == 0 ? entry.spriteParts : entry.bodyDataParts).contains(part)) continue;
        const auto [eg, es] = key;
        const int genusTerm = eg > genus ? eg : genus - eg;
        const int slotTerm = es > slot ? es : slot - es;
        // One genus step outweighs any slot distance, which is at most 255. Asked for genus 1 slot
        // 4, an entry in genus 1 slot 9 scores 5 and one in genus 0 slot 4 scores 256, so the
        // first is chosen. On a tie the entry met first stays.
        const int score = genusTerm * 256 + slotTerm;
        if (!best || score < bestScore) {
            best = key;
            bestScore = score;
        }
    }
    return best;
}

std::vector<AffectedBreed> appearanceFallbacks(const SlotGrid& grid, const SlotInventory& current,
                                               const std::vector<GenusSlotMapping>& mappings) {
    std::set<SlotKey> movedSources;
    for (const GenusSlotMapping& m : mappings)
        if (!m.isIdentity()) movedSources.insert(m.source());
    // Mappings of a slot onto itself change nothing, so with only those the inventories are not
    // compared at all.
    if (movedSources.empty()) return {};
    const SlotInventory after = artAfterMove(current, mappings);

    std::vector<AffectedBreed> affected;
    for (const BreedGroup& breed : breedsOf(grid, movedSources)) {
        std::vector<PartFallback> fallbacks;
        for (const auto& [region, g, s] : sourcesOf(breed)) {
            SlotKey asked{g, s};
            // The breed's own request follows the move only if the mapping covers this region; a
            // mapping without a region list covers them all. Otherwise the breed goes on asking
            // for the old slot.
            if (const GenusSlotMapping* m = firstMappingFrom(mappings, asked);
                m && (!m->regions || m->regions->contains(region)))
                asked = m->target();
            for (char part : partLettersOfRegion(region)) {
                for (std::int32_t kind : {0, 1}) {
                    const std::optional<SlotKey> was = nearestSlotWithPart(current, g, s, part, kind);
                    const std::optional<SlotKey> will =
                        nearestSlotWithPart(after, asked.first, asked.second, part, kind);
                    // Art that moved along is no change. With art in slots 3 and 8 of one genus
                    // and a gene asking for 5, slot 3 is nearest; after moving 3 to 9 the nearest
                    // is 8, not 9, so the part is recorded as going from 3 to 8.
                    if (was && will && *will == movedTo(mappings, *was)) continue;
                    // A part found neither before nor after is left out, so every recorded
                    // fallback has at least one of the two slots.
                    if (was || will) fallbacks.push_back({part, kind, was, will});
                }
            }
        }
        if (fallbacks.empty()) continue;
        const BreedInfo& rep = *grid.at(breed.representative.first, breed.representative.second);
        affected.push_back({breed.representative.first, breed.representative.second, displayNameOf(rep), breed.moved,
                            std::move(fallbacks)});
    }
    return affected;
}

std::string fallbackDescription(const AffectedBreed& breed, const SlotGrid& grid) {
    using Group = std::tuple<std::int32_t, std::optional<SlotKey>, std::optional<SlotKey>>;
    // Parts with the same kind, old slot and new slot share one sentence. The set also drops
    // repeats, which arise when several sources of a breed lead to the same change.
    std::map<Group, std::set<char>> groups;
    for (const PartFallback& f : breed.fallbacks) groups[{f.kind, f.before, f.after}].insert(f.part);
    std::string text;
    for (const auto& [group, parts] : groups) {
        const auto& [kind, before, after] = group;
        std::vector<std::string> names;
        for (char part : parts)
            if (!partName(part).empty()) names.emplace_back(partName(part));
        text += "\nThe " + joinWithAnd(names);
        // Without an old slot the part gains art it did not have, so the "instead of" half is left
        // out. Without a new slot the old one must have existed, which is why the text can speak
        // of a loss.
        if (after) {
            text +=
                (kind == 0 ? " will use artwork from " : " will use positioning from ") + slotBreedLabel(*after, grid);
            if (before) text += " instead of " + slotBreedLabel(*before, grid);
        } else {
            text += kind == 0 ? " will no longer be drawn" : " will have no attachment data";
        }
        text += ".";
    }
    return text;
}

std::string slotBreedLabel(SlotKey key, const SlotGrid& grid) {
    std::string name;
    if (const SlotGrid::Cell& cell = grid.at(key.first, key.second)) name = displayNameOf(*cell);
    // The grid's name comes first, then the stock name for a slot that has none there; if both are
    // empty the bare slot label is returned without brackets.
    if (name.empty()) name = stockBreedName(key.first, key.second);
    const std::string label = genusSlotLabel(key);
    return name.empty() ? label : name + " (" + label + ")";
}

}  // namespace qv
