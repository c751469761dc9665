/*
 * Holds the fixed tables of stock breeds and overlay names and answers lookups from them. The
 * breed lookups go through stockBreedTable, which picks a table by genus, and the overlay test
 * lower-cases a name and looks it up in a set built once.
 */
#include "formats/stock_breeds.h"

#include <array>

#include "base/text.h"
#include "formats/breed_file_name.h"

namespace qv {
namespace {

using BreedTable = std::map<std::uint8_t, std::string>;

// Built on first use: thread-safe, and free of static initialisation order.
const std::array<BreedTable, genus::Count>& stockTables() {
    // The genus value is the index, so the tables must stand in the order of the genus constants.
    // Slots may have gaps: the first table has no slot 6, which is therefore no stock slot.
    static const std::array<BreedTable, genus::Count> tables = {
        BreedTable{{0, "Bruin"},
                   {1, "Bengal"},
                   {2, "Civet"},
                   {3, "ChiChi"},
                   {4, "Magma"},
                   {5, "Bondi"},
                   {7, "Treehugger"},
                   {8, "Zebra"},
                   {9, "Toxic"},
                   {10, "Fallow"},
                   {11, "Siamese"},
                   {12, "Astro"},
                   {13, "Hardman"},
                   {14, "Harlequin"}},
        BreedTable{{0, "Jungle"}, {1, "Banshee"}},
        BreedTable{{0, "Desert Ettin"}},
        BreedTable{},
    };
    return tables;
}

}  // namespace

const std::map<std::uint8_t, std::string>& stockBreedTable(Genus genus) {
    // Gives an unknown genus an empty table that outlives the call, since the function returns a
    // reference.
    static const BreedTable none;
    return genus < genus::Count ? stockTables()[genus] : none;
}

bool isStockBreedSlot(Genus genus, std::uint8_t slot) { return stockBreedTable(genus).contains(slot); }

std::string stockBreedName(Genus genus, std::uint8_t slot) {
    const BreedTable& table = stockBreedTable(genus);
    const auto it = table.find(slot);
    return it == table.end() ? std::string() : it->second;
}

const std::set<std::string>& stockOverlayNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> out;
        // The std::string comes first so that + appends the letter; a bare literal plus a char
        // would only move a pointer.
        for (char part = 'a'; part <= 'q'; ++part) out.insert(std::string("over_") + part + "00a.c16");
        return out;
    }();
    return names;
}

bool isStockOverlayName(std::string_view name) { return stockOverlayNames().contains(toLowerAscii(name)); }

std::string describeSlotReferences(const std::set<SlotKey>& slots) {
    if (slots.empty()) return "no breed slot";
    std::string out;
    for (const auto& [genus, slot] : slots) {
        if (!out.empty()) out += ", ";
        out += genusName(genus) + " " + slotDisplayText(slot);
    }
    return out;
}

}  // namespace qv
