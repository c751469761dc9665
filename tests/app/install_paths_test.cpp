/*
 * Checks how classifyInstallPath sorts a path into an install kind and which caption, text and
 * icon go with a refusal. It creates real files and a folder in a temporary directory, runs a
 * table of names through the function, then compares the full messages. The last part repeats the
 * call with the second argument false, where the missing configuration outranks all else.
 */
#include "app/mainwindow/install_paths.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include "support/temp_dir.h"

namespace qv {
namespace {

TEST(InstallPaths, Classification) {
    test::TempDir dir;
    // The mixed-case names show that the extension is matched without regard to case.
    for (const char* name : {"Breed.AGENTS", "b.agent", "b.Zip", "b.rar", "b.txt", "noextension"}) {
        // One byte of content is no valid agent or archive, so the kinds expected below cannot
        // depend on what the files hold.
        test::writeBytes(dir / name, "x");
    }
    std::filesystem::create_directories(dir / "package.zip");  // a folder whatever its name says

    struct Case {
        std::string name;
        InstallPathKind kind;
        bool opens;
        bool pray;
        const char* caption;
    };
    // "gone.agent" is never created: it has an accepted extension, yet the failed read decides.
    const Case cases[] = {
        {"Breed.AGENTS", InstallPathKind::PrayFile, true, true, ""},
        {"b.agent", InstallPathKind::PrayFile, true, true, ""},
        {"b.Zip", InstallPathKind::ZipArchive, true, false, ""},
        {"package.zip", InstallPathKind::Folder, true, false, ""},
        {"b.rar", InstallPathKind::RarArchive, false, false, "RAR Archive"},
        {"b.txt", InstallPathKind::Unsupported, false, false, "Unsupported File"},
        {"noextension", InstallPathKind::Unsupported, false, false, "Unsupported File"},
        {"gone.agent", InstallPathKind::CannotRead, false, false, "Cannot Read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InstallPathDecision d = classifyInstallPath(dir / c.name, true);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.opensDialog(), c.opens);
        EXPECT_EQ(d.isPray(), c.pray);
        EXPECT_EQ(d.caption, c.caption);
    }

    const InstallPathDecision rar = classifyInstallPath(dir / "b.rar", true);
    EXPECT_EQ(rar.text, "Extract the RAR archive, then choose Install > From Folder.");
    EXPECT_EQ(rar.style, wxOK | wxICON_INFORMATION);
    const InstallPathDecision txt = classifyInstallPath(dir / "b.txt", true);
    EXPECT_EQ(txt.text, "Choose an .agent, .agents, or .zip file, or a folder.");
    EXPECT_EQ(txt.style, wxOK | wxICON_WARNING);
    EXPECT_EQ(classifyInstallPath(dir / "gone.agent", true).text,
              "gone.agent could not be read: No such file or directory.");
    // A path through a regular file fails with the system's words for that.
    EXPECT_EQ(classifyInstallPath(dir / "b.txt" / "inner.agent", true).kind, InstallPathKind::CannotRead);

    // Before the Docking Station folders are known nothing else is looked at.
    for (const char* name : {"b.agent", "gone.agent", "b.rar"}) {
        // A usable file, a missing one and a RAR archive would give three different kinds with
        // true; here they must all give the same one.
        const InstallPathDecision d = classifyInstallPath(dir / name, false);
        EXPECT_EQ(d.kind, InstallPathKind::ConfigurationRequired);
        EXPECT_EQ(d.caption, "Configuration Required");
        EXPECT_EQ(d.text, "Configure game directories in Settings first.");
        EXPECT_EQ(d.style, wxOK | wxICON_WARNING);
    }
}

}  // namespace
}  // namespace qv
