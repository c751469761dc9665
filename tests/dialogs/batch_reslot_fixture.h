// A main window (without its widgets) over a Docking Station tree, settings pointing at it, and
// third-party breeds added slot by slot with a head sprite on disk and in their record (and, for
// the runs of the real reslot, a genome of their own).
#pragma once

#include <gtest/gtest.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "app/mainwindow/main_frame.h"
#include "dialogs/batch_reslot_dialog.h"
#include "formats/breed_file_name.h"
#include "formats/genome.h"
#include "gui_test_main.h"
#include "records/rollback_support.h"
#include "services/settings.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace qv::test {

class BatchReslotTest : public ::testing::Test {
protected:
    static fs::Path makeFolder(const fs::Path& path) {
        std::filesystem::create_directories(path);
        return path;
    }

    void SetUp() override {
        DialogRecorder::instance().reset();
        AppSettings& s = AppSettings::instance();
        s.backupEnabled = true;
        s.backupDirectory = dir / "backups";
        s.dsDirectory = ds.root();
        s.c3Directory.clear();
        frame = new MainFrame("Quorvane");
        frame->m_dsDirs = gameDirectoriesOf(ds);
        frame->AdoptScannedGrid(SlotGrid{});
    }
    void TearDown() override {
        setBatchReslotFunction(nullptr);
        DialogRecorder::instance().reset();
        frame->Destroy();
        waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);
    }

    // The head sprite of (g, slot) for a male baby, written to Images and set in the record.
    BreedInfo& addBreed(Genus g, std::uint8_t slot, const std::string& name, std::vector<std::uint8_t> links = {}) {
        BreedInfo breed;
        breed.genus = g;
        breed.slot = slot;
        breed.state = BreedState::ThirdParty;
        breed.name = name;
        breed.presentInDS = true;
        breed.files.sprites.set(spriteBit(0, 0, 0, 0));
        ds.add("Images", composeBreedFileName('a', g, 0, slot, "c16"), "head");
        for (std::uint8_t link : links) breed.linkSlot(g, link, false, true);
        frame->m_slotGrid.set(g, slot, breed);
        return *frame->m_slotGrid.at(g, slot);
    }

    // A breed the reslot can move: addBreed plus "<file>.gen" whose head and body genes use the slot.
    BreedInfo& addBreedWithGenome(std::uint8_t slot, const std::string& name, const std::string& file) {
        BreedInfo& breed = addBreed(genus::Norn, slot, name);
        const fs::Path genome =
            ds.add("Genetics", file + ".gen", genomeWithGenes({{region::Head, slot, 0}, {region::Body, slot, 0}}));
        breed.dsGenome = file + ".gen";
        breed.appearanceGenes = readGenomeFile(genome).genes;
        return breed;
    }

    // Every slot of the genus taken by a third-party record except the given ones.
    void fillGenusExcept(Genus g, const std::set<std::uint8_t>& freeSlots) {
        for (int slot = 0; slot < SlotCount; ++slot) {
            if (freeSlots.contains(static_cast<std::uint8_t>(slot))) continue;
            BreedInfo taken;
            taken.genus = g;
            taken.slot = static_cast<std::uint8_t>(slot);
            taken.state = BreedState::ThirdParty;
            frame->m_slotGrid.set(g, taken.slot, taken);
        }
    }

    TempDir dir;
    ScopedTempFolder temp{makeFolder(dir / "tmp")};
    GameTree ds{dir.path()};
    MainFrame* frame = nullptr;
};

// The labels of the static texts directly inside a window, in creation order.
inline std::vector<wxString> staticTexts(wxWindow* window) {
    std::vector<wxString> texts;
    for (wxWindow* child : window->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text->GetLabel());
    return texts;
}

}  // namespace qv::test
