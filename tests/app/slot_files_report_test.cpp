/*
 * Checks the text report of the files belonging to one breed slot, and the dialog that shows it.
 * The text tests fill a BreedInfo by hand and compare the whole string, so section order, blank
 * lines and file name spelling all count. Sprites and body data are held as bits from which names
 * are built using genus and slot, while other files carry their names as strings. The window test
 * goes through a SlotGrid and reads the dialog's controls from a recorder callback while the
 * dialog is open.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "app/slot_files_report.h"
#include "formats/breed_file_set.h"
#include "gui_test_main.h"

namespace qv {
namespace {

using test::DialogRecorder;

// Sex and format are passed to the bit functions as plain indexes. Format 2, used further down,
// gives the .s32 extension.
constexpr int Male = 0, Female = 1;
constexpr int C16 = 0, S16 = 1;

BreedInfo withFlags(bool inDS, bool inC3) {
    BreedInfo info;
    info.state = BreedState::ThirdParty;
    info.presentInDS = inDS;
    info.presentInC3 = inC3;
    return info;
}

// Built names consist of part letter, genus digit (plus 4 for females), age and slot. For Grendel
// slot 2, part 1, age 4, female gives b54c, and part 0, age 0, male gives a10c.
TEST(SlotFilesReport, ListsEverySectionInOrder) {
    BreedInfo info = withFlags(true, true);
    info.dsGenome = "Moss.gen";
    info.dsGenomeNotes = "Moss.gno";
    // Because this name equals dsGenome, the C3 notes are left out along with it: Moss-c3.gno does
    // not appear in the expected text.
    info.c3Genome = "Moss.gen";  // the same file name in both games: listed once
    info.c3GenomeNotes = "Moss-c3.gno";
    // The flag picks the label, false for (C3) and true for (DS). Empty notes, as for Moss3.gen,
    // add no line.
    info.extraGenomes = {{"Moss2.gen", "Moss2.gno", false}, {"Moss3.gen", "", true}};
    // Bits out of index order on purpose; the report goes by index.
    info.files.sprites.set(spriteBit(1, 4, Female, C16));
    info.files.sprites.set(spriteBit(0, 0, Male, S16));
    info.files.sprites.set(spriteBit(0, 0, Male, C16));
    // Names held as strings keep their spelling and follow the built ones, so B54C.C16 is listed
    // as well as b54c.c16.
    info.files.otherSpriteNames = {"B54C.C16"};
    info.files.overlayNames = {"over_a10c.c16"};
    info.files.bodyData.set(bodyDataBit(2, 3, Female));
    info.files.bodyData.set(bodyDataBit(0, 4, Male));
    info.files.otherBodyDataNames = {"a41c.ATT"};
    info.agentFiles = {{"moss.agents", "Moss Egg", true, true}};
    info.creatureFiles = {"Moss.creature", "Moss2.exp"};

    EXPECT_EQ(slotFilesReportText(info, genus::Grendel, 2),
              "[Genetics]\n"
              "  Moss.gen (DS)\n"
              "  Moss.gno (DS)\n"
              "  Moss2.gen (C3)\n"
              "  Moss2.gno (C3)\n"
              "  Moss3.gen (DS)\n"
              "\n[Images (DS & C3)]\n"
              "  a10c.c16\n"
              "  a10c.s16\n"
              "  b54c.c16\n"
              "  B54C.C16\n"
              "\n[Overlays (DS & C3)]\n"
              "  over_a10c.c16\n"
              "\n[Body Data (DS & C3)]\n"
              "  a14c.att\n"
              "  c53c.att\n"
              "  a41c.ATT\n"
              "\n[My Agents]\n"
              "  moss.agents\n"
              "\n[My Creatures]\n"
              "  Moss.creature\n"
              "  Moss2.exp\n");
}

TEST(SlotFilesReport, DifferentGenomesOfTheTwoGamesAreBothListed) {
    // dsGenome stays empty, which yields no DS line even though the DS flag is set; the C3 genome
    // and its notes stand alone.
    BreedInfo info = withFlags(true, true);
    info.c3Genome = "c3.gen";
    info.c3GenomeNotes = "c3.gno";
    EXPECT_EQ(slotFilesReportText(info, genus::Norn, 0), "[Genetics]\n  c3.gen (C3)\n  c3.gno (C3)\n");
}

TEST(SlotFilesReport, HeadingsFollowTheGameFlags) {
    struct Case {
        bool inDS, inC3;
        const char* images;
        const char* overlays;
        const char* bodyData;
    };
    // With neither flag set the headings are the C3 ones, so the last two rows expect the same
    // text.
    const Case cases[] = {
        {true, true, "[Images (DS & C3)]", "[Overlays (DS & C3)]", "[Body Data (DS & C3)]"},
        {true, false, "[DS Images]", "[DS Overlays]", "[DS Body Data]"},
        {false, true, "[C3 Images]", "[C3 Overlays]", "[C3 Body Data]"},
        {false, false, "[C3 Images]", "[C3 Overlays]", "[C3 Body Data]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.images));
        BreedInfo info = withFlags(c.inDS, c.inC3);
        info.files.sprites.set(spriteBit(0, 4, Male, C16));
        info.files.overlayNames = {"o.c16"};
        info.files.bodyData.set(bodyDataBit(0, 4, Male));
        // From slot 26 on, the slot is written as two hex digits instead of a letter: 26 is 1a,
        // hence a041a. The images heading comes first here and has no blank line before it.
        EXPECT_EQ(slotFilesReportText(info, genus::Norn, 26), std::string(c.images) + "\n  a041a.c16\n\n" + c.overlays +
                                                                  "\n  o.c16\n\n" + c.bodyData + "\n  a041a.att\n");
    }
}

// The overlay and body data headings bring their blank line with them, even when nothing precedes
// them. The game flags alone do not count as content, so a record without files gives the "No
// files found." text.
TEST(SlotFilesReport, StartsWithAnEmptyLineWithoutGenomesOrImagesAndSaysWhenEmpty) {
    BreedInfo overlaysOnly = withFlags(true, false);
    overlaysOnly.files.overlayNames = {"x_a04a.c16"};
    EXPECT_EQ(slotFilesReportText(overlaysOnly, genus::Norn, 0), "\n[DS Overlays]\n  x_a04a.c16\n");

    BreedInfo bodyOnly = withFlags(false, true);
    bodyOnly.files.otherBodyDataNames = {"z04a.att"};
    EXPECT_EQ(slotFilesReportText(bodyOnly, genus::Norn, 0), "\n[C3 Body Data]\n  z04a.att\n");

    EXPECT_EQ(slotFilesReportText(withFlags(true, true), genus::Norn, 0), "No files found.");
}

TEST(SlotFilesReport, HighestSlotAndFemaleGeatSpriteNames) {
    BreedInfo info = withFlags(true, false);
    // Part 25 is z, Geat female is 3 + 4 = 7, age is 9 and slot 254 is fe in hex, which makes
    // z79fe.
    info.files.sprites.set(spriteBit(25, 9, Female, 2));
    EXPECT_EQ(slotFilesReportText(info, genus::Geat, 254), "[DS Images]\n  z79fe.s32\n");
}

// The recorder is shared by the whole process, and the test hangs a callback on it that refers to
// its own local variables, so it is reset both before and after.
class SlotFilesReportWindow : public ::testing::Test {
protected:
    void SetUp() override { DialogRecorder::instance().reset(); }
    void TearDown() override { DialogRecorder::instance().reset(); }
};

TEST_F(SlotFilesReportWindow, ShowsTheReportOfAnExistingRecordOnly) {
    SlotGrid grid;
    BreedInfo info = withFlags(true, false);
    info.name = "Spotty";
    info.dsGenome = "spotty\xc3\xa9.gen";
    grid.set(genus::Ettin, 40, info);

    wxString value, closeLabel;
    wxSize size;
    long style = 0;
    // Runs while the dialog is open and copies out what the later checks need, as the controls may
    // not outlive the call. The returned id stands for the button that closes the dialog.
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        size = d->GetSize();
        style = d->GetWindowStyleFlag();
        for (wxWindow* child : d->GetChildren()) {
            if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
                value = text->GetValue();
                EXPECT_FALSE(text->IsEditable());
                EXPECT_TRUE(text->IsMultiLine());
            } else if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetId() == wxID_OK) {
                closeLabel = button->GetLabel();
            }
        }
        return wxID_OK;
    };

    // A slot without a record, a negative slot and 255, one past the highest slot, must all return
    // without opening a dialog. This is checked before the valid call, so the single title
    // recorded later belongs to slot 40.
    ShowSlotFilesReport(nullptr, grid, genus::Ettin, 41);  // no record there
    ShowSlotFilesReport(nullptr, grid, genus::Ettin, -1);
    ShowSlotFilesReport(nullptr, grid, genus::Ettin, 255);
    EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());

    ShowSlotFilesReport(nullptr, grid, genus::Ettin, 40);
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles, std::vector<wxString>{"Files for Spotty"});
    // The expected text is decoded from UTF-8, so the é in the genome name must arrive in the
    // control as one character, not as two bytes.
    EXPECT_EQ(value, wxString::FromUTF8("[Genetics]\n  spotty\xc3\xa9.gen (DS)\n"));
    EXPECT_EQ(closeLabel, "Close");
    EXPECT_EQ(size, wxSize(500, 400));
    EXPECT_TRUE(style & wxRESIZE_BORDER);
}

}  // namespace
}  // namespace qv
