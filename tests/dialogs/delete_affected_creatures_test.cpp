/*
 * Checks the question put before a delete or a reslot when genomes in saved worlds, or exported
 * creatures, draw from the slots being changed. Small builders make the scan results in memory, so
 * no world or export is read from disk. The first two tests compare composed titles and texts
 * without opening a window. The fixture tests then run the whole question, with DialogRecorder
 * giving the button pressed and keeping message boxes apart from other dialogs.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include "dialogs/delete_affected_creatures.h"
#include "gui_test_main.h"

namespace qv {
namespace {

using test::DialogRecorder;

// Spotty is the slot that the tests delete or reslot. Other is never acted on, so a genome that
// draws only from it must not count as affected.
constexpr SlotKey Spotty{genus::Norn, 26};
constexpr SlotKey Other{genus::Grendel, 3};

// The body gene points at Norn slot 0, which is neither Spotty nor Other, so the head gene alone
// decides whether the genome matches.
GenomeAppearance genomeDrawingFrom(SlotKey key) {
    return {"moniker", "g.gen", {{region::Head, key.first, key.second}, {region::Body, genus::Norn, 0}}};
}

// A readable world or export whose genomes draw from the given slots.
GenomeSource source(const std::string& name, std::vector<SlotKey> drawsFrom, std::size_t unreadable = 0) {
    // One genome is made per entry, so a repeated slot counts twice: {Spotty, Spotty} leads to
    // "Albia: 2" below. The unreadable count sits beside the genomes that were read, and the
    // source still counts as ok.
    GenomeSource s;
    s.name = name;
    s.ok = true;
    for (SlotKey key : drawsFrom) s.genomes.push_back(genomeDrawingFrom(key));
    s.unreadableGenomes = unreadable;
    return s;
}

// Stands for a source that failed as a whole. It carries no count of unreadable genomes, which is
// why one expected text says "0 genome files" and still lists the world.
GenomeSource unreadableSource(const std::string& name) {
    GenomeSource s;
    s.name = name;
    s.error = "World has no Genetics directory";
    return s;
}

// Warnings name folders that could not be read at all, so they belong to the scan and not to one
// of its sources.
GenomeSourceScan scanOf(std::vector<GenomeSource> sources, std::vector<std::string> warnings = {}) {
    GenomeSourceScan scan;
    scan.sources = std::move(sources);
    scan.warnings = std::move(warnings);
    return scan;
}

// Each case fixes the whole text, so singular and plural forms, the order of the sections and the
// blank lines between them are checked too.
TEST(AffectedCreaturesPrompt, DeleteMessages) {
    const std::vector<SlotKey> slots{Spotty};
    struct Case {
        const char* name;
        GenomeSourceScan worlds;
        std::optional<GenomeSourceScan> exports;
        std::string title;
        std::string message;
    };
    // In the second case Albia gives 2 genomes and Eden 1, hence "3 genomes". The 2 unreadable
    // files are Eden's; Broken is listed with it but adds nothing to the number. One matching
    // genome or export is enough for the title "Creatures Will Be Affected"; the "Could Not Be
    // Checked" titles appear only when nothing matched.
    const Case cases[] = {
        {"one affected genome", scanOf({source("Eden", {Other}), source("Albia", {Spotty, Other})}), std::nullopt,
         "Creatures Will Be Affected",
         "1 genome in saved worlds references this breed slot. It may belong to a creature, an egg, or an unborn "
         "creature.\n\nThis creature will remain in its world and use fallback artwork.\n\nAffected worlds:\n"
         "  - Albia: 1\n\nContinue with deleting this breed?"},
        {"affected genomes and a world without genetics",
         scanOf({source("Albia", {Spotty, Spotty}), source("Eden", {Spotty}, 2), unreadableSource("Broken")},
                {"/w/Locked (Permission denied)"}),
         scanOf({source("Bob.creature", {Spotty})}), "Creatures Will Be Affected",
         "3 genomes in saved worlds reference this breed slot. They may belong to creatures, eggs, or unborn "
         "creatures.\n\nThese creatures will remain in their worlds and use fallback artwork.\n\nAffected worlds:\n"
         "  - Albia: 2\n  - Eden: 1\n\n2 genome files could not be read in these worlds:\n  - Eden\n  - Broken\n"
         "\nA saved-worlds folder could not be read, so its worlds were not checked:\n  - /w/Locked (Permission "
         "denied)\n\n1 exported creature in My Creatures also uses this breed:\n  - Bob.creature\nThese exports "
         "will remain unchanged and may use different artwork when imported.\n\nContinue with deleting this breed?"},
        {"affected genomes and only a world without genetics",
         scanOf({source("Albia", {Spotty}), unreadableSource("Broken")}), std::nullopt, "Creatures Will Be Affected",
         "1 genome in saved worlds references this breed slot. It may belong to a creature, an egg, or an unborn "
         "creature.\n\nThis creature will remain in its world and use fallback artwork.\n\nAffected worlds:\n"
         "  - Albia: 1\n\n0 genome files could not be read in this world:\n  - Broken\n\nContinue with deleting this "
         "breed?"},
        {"only a world without genetics", scanOf({unreadableSource("Broken")}), std::nullopt,
         "Some Worlds Could Not Be Checked",
         "The scan found no affected creatures in the worlds it could check.\n\nSome worlds could not be checked:\n"
         "  - Broken\n\nContinue with deleting this breed?"},
        {"only exports that could not be read whole", scanOf({source("Albia", {Other})}),
         scanOf({source("Ann.creature", {Other}, 1), unreadableSource("Bad.exp"), source("Fine.exp", {Other})},
                {"/e/Sub (Input/output error)"}),
         "Some Files Could Not Be Checked",
         "The scan found no affected creatures in the worlds it could check.\n\nMy Creatures could not be fully "
         "read. Some affected exports may not be listed.\n  - Ann.creature\n  - Bad.exp\n  - /e/Sub (Input/output "
         "error)\n\nContinue with deleting this breed?"},
        {"two affected exports", scanOf({}),
         scanOf({source("Ann.creature", {Other, Spotty}, 1), source("Bob.exp", {Spotty})}),
         "Creatures Will Be Affected",
         "The scan found no affected creatures in the worlds it could check.\n\n2 exported creatures in My "
         "Creatures also use this breed:\n  - Ann.creature\n  - Bob.exp\nThese exports will remain unchanged and may "
         "use different artwork when imported.\n\nContinue with deleting this breed?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without exports passes a null pointer, which is not the same as a scan that has
        // no sources.
        const AffectedCreaturesPrompt p = composeAffectedCreaturesPrompt(c.worlds, slots, ConfirmMode::Delete, false,
                                                                         c.exports ? &*c.exports : nullptr);
        // The question is needed even where no creature matched, because an unread world or export
        // leaves the result uncertain.
        EXPECT_TRUE(p.needed);
        EXPECT_FALSE(p.withCheckbox);
        EXPECT_EQ(p.title, c.title);
        EXPECT_EQ(p.message, c.message);
    }

    // Everything is readable and nothing draws from Spotty, so there is nothing to ask. The same
    // scan is used for worlds and exports to cover both sides.
    const GenomeSourceScan quiet = scanOf({source("Albia", {Other})});
    EXPECT_FALSE(composeAffectedCreaturesPrompt(quiet, slots, ConfirmMode::Delete, false, &quiet).needed);
}

TEST(AffectedCreaturesPrompt, ReslotAsksAboutTheGenomesOnlyWithAnAnswer) {
    const GenomeSourceScan worlds = scanOf({source("Albia", {Spotty})});
    const AffectedCreaturesPrompt asked =
        composeAffectedCreaturesPrompt(worlds, {Spotty}, ConfirmMode::Reslot, true, nullptr);
    EXPECT_TRUE(asked.withCheckbox);
    EXPECT_EQ(asked.message,
              "1 genome in saved worlds references this breed slot. It may belong to a creature, an egg, or an unborn "
              "creature.\n\nThe genome will point to the new slot so the creature keeps its appearance. Clear the "
              "checkbox to keep the old slot and use fallback artwork.\n\nAffected worlds:\n  - Albia: 1\n\nContinue "
              "with reslotting?");
    // Without the checkbox the user cannot choose to keep the old slot, so the sentence about
    // fallback artwork must be gone as well.
    const AffectedCreaturesPrompt plain =
        composeAffectedCreaturesPrompt(worlds, {Spotty}, ConfirmMode::Reslot, false, nullptr);
    EXPECT_FALSE(plain.withCheckbox);
    EXPECT_EQ(plain.message.find("fallback"), std::string::npos);

    // The true at the end selects the closing sentence that the exports will be updated; the
    // delete cases above end with the one that they stay unchanged. The section brings its own
    // leading line break and is appended to the text passed in.
    ExportsSection section{{"Bob.exp"}, {}, true};
    std::string text;
    AppendExportsSection(section, text);
    EXPECT_EQ(text,
              "\n1 exported creature in My Creatures also uses this breed:\n  - Bob.exp\nThese exports will be "
              "updated to the new slot.\n");
}

// Sees each message box before the recorder answers it.
class LabelHook : public wxModalDialogHook {
public:
    // Holds the labels of the last message box seen; a later box overwrites them.
    wxString yes, no;

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            yes = box->GetYesLabel();
            no = box->GetNoLabel();
        }
        // wxID_NONE lets the dialog go on to whatever answers it next. Another value would end it
        // here with that code.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// The recorder is one object shared by the whole test program, so it is reset on both sides of a
// test to keep messages and answers from leaking into the next.
class ConfirmAffectedCreaturesTest : public ::testing::Test {
protected:
    void SetUp() override { DialogRecorder::instance().reset(); }
    void TearDown() override { DialogRecorder::instance().reset(); }
};

TEST_F(ConfirmAffectedCreaturesTest, NothingToReportAsksNothing) {
    bool answer = true;
    EXPECT_TRUE(ConfirmAffectedCreatures(nullptr, scanOf({source("Albia", {Other})}), {Spotty}, ConfirmMode::Reslot,
                                         &answer, true, nullptr));
    // The answer started as true, so the call itself must have written false: no genome needs
    // updating. The return value is still true, since the reslot may go on.
    EXPECT_FALSE(answer);
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
    EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());
}

TEST_F(ConfirmAffectedCreaturesTest, DeleteAsksYesOrCancelWithCancelAsDefault) {
    LabelHook labels;
    labels.Register();
    DialogRecorder& r = DialogRecorder::instance();
    const GenomeSourceScan worlds = scanOf({source("Albia", {Spotty})});
    // The answers are used in order: the first call gets No and returns false, the second gets Yes
    // and returns true.
    r.messageAnswers = {wxID_NO, wxID_YES};
    EXPECT_FALSE(ConfirmAffectedCreatures(nullptr, worlds, {Spotty}, ConfirmMode::Delete, nullptr, true, nullptr));
    EXPECT_TRUE(ConfirmAffectedCreatures(nullptr, worlds, {Spotty}, ConfirmMode::Delete, nullptr, true, nullptr));
    labels.Unregister();

    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].caption, "Creatures Will Be Affected");
    EXPECT_TRUE(r.messages[0].text.StartsWith("1 genome in saved worlds"));
    const long style = r.messages[0].style;
    // wxYES_NO is made of two bits, so the masked value is compared with the whole constant; a
    // plain test for non-zero would accept either button alone.
    EXPECT_TRUE((style & wxYES_NO) == wxYES_NO && (style & wxNO_DEFAULT) && (style & wxICON_WARNING));
    EXPECT_EQ(labels.yes, "Delete");
    EXPECT_EQ(labels.no, "Cancel");
}

TEST_F(ConfirmAffectedCreaturesTest, ReslotCheckboxGivesTheAnswer) {
    // In a label a single & marks a shortcut key and is not displayed, so this name shows whether
    // the text was escaped.
    const GenomeSourceScan worlds = scanOf({source("Albia & Co", {Spotty})});
    struct Case {
        const char* name;
        bool uncheck;
        int button;
        bool result;
        bool answer;
    };
    // The result says whether to go on, the answer whether to update the genomes. Cancelling gives
    // false for both, though the box was still checked.
    const Case cases[] = {
        {"kept checked", false, wxID_OK, true, true},
        {"unchecked", true, wxID_OK, true, false},
        {"cancelled", false, wxID_CANCEL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxString checkboxLabel, okLabel, text;
        // Acts as the user while the dialog exists, and its return value is the code the dialog
        // ends with. The checkbox is tested before it is changed, so it has to start checked.
        DialogRecorder::instance().onDialog = [&](wxDialog* d) {
            for (wxWindow* child : d->GetChildren()) {
                if (auto* box = dynamic_cast<wxCheckBox*>(child)) {
                    checkboxLabel = box->GetLabel();
                    EXPECT_TRUE(box->GetValue());
                    if (c.uncheck) box->SetValue(false);
                } else if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetId() == wxID_OK) {
                    okLabel = button->GetLabel();
                } else if (auto* label = dynamic_cast<wxStaticText*>(child)) {
                    // Each static text replaces the one before, so the last one directly inside
                    // the dialog is checked. GetLabelText drops shortcut marks and turns && back
                    // into &.
                    text = label->GetLabelText();
                }
            }
            return c.button;
        };
        bool answer = true;
        EXPECT_EQ(ConfirmAffectedCreatures(nullptr, worlds, {Spotty}, ConfirmMode::Reslot, &answer, false, nullptr),
                  c.result);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(checkboxLabel, "Update saved creatures' genomes (no backups)");
        EXPECT_EQ(okLabel, "Reslot");
        EXPECT_TRUE(text.Contains("Albia & Co: 1")) << text;
    }
    // With a checkbox the question is not a message box, so its title is found among the other
    // dialogs.
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles.front(), "Creatures Will Be Affected");
}

}  // namespace
}  // namespace qv
