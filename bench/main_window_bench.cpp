// Opening the main window on a large game tree against the breed scan it runs: the window may add
// at most half the scan's own time. Repainting a grid page after a resize must fit in one frame
// (16 ms).
// Needs an X display (scripts/bench runs under Xvfb); without one these benchmarks are skipped.
#include <fcntl.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/main_frame.h"
#include "app/quorvane_app.h"
#include "services/settings.h"
#include "formats/breed_file_name.h"
#include "ratio.h"
#include "scan/breed_scanner.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void touch(const stdfs::path& file) {
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
}

// Every extended slot of every genus filled in Docking Station (genome, sprites, body data), every
// other one in Creatures 3 as well, and an egg agent for every fourth Norn slot.
struct LargeTree {
    qv::test::TempDir dir;
    qv::test::GameTree ds{dir.path(), "Docking Station"};
    qv::test::GameTree c3{dir.path(), "Creatures 3"};

    LargeTree() {
        for (qv::Genus genus = 0; genus < qv::genus::Count; ++genus) {
            for (int s = 26; s < qv::SlotCount; ++s) {
                const auto slot = static_cast<std::uint8_t>(s);
                const std::string genome = qv::test::genomeWithGenes(
                    {{qv::region::Head, slot, genus}, {qv::region::Body, slot, genus}, {qv::region::Legs, slot, genus}},
                    genus);
                const std::string name = "breed-" + std::to_string(genus) + "-" + std::to_string(s) + ".gen";
                addBreed(ds, genus, slot, name, genome);
                if (s % 2 == 0) addBreed(c3, genus, slot, name, genome);
                if (genus == qv::genus::Norn && s % 4 == 0) {
                    const std::string egg = "Egg " + std::to_string(s);
                    ds.add("My Agents", "egg-" + std::to_string(s) + ".agents",
                           qv::test::PrayBuilder()
                               .block("FILE", "egg" + std::to_string(s) + ".gen", genome, true)
                               .block("EGGS", egg,
                                      qv::test::TagBlockBuilder().string("Genetics File", "egg" + std::to_string(s)).str())
                               .str());
                }
            }
        }
        qv::test::writeBytes(dir / "config" / "Quorvane" / "config.ini",
                             "[Directories]\nDS=" + ds.root().string() + "\nC3=" + c3.root().string() + "\n");
    }

    static void addBreed(qv::test::GameTree& tree, qv::Genus genus, std::uint8_t slot, const std::string& name,
                         const std::string& genome) {
        tree.add("Genetics", name, genome);
        for (char part : {'a', 'b', 'c', 'd', 'e', 'f'})
            for (std::uint8_t age = 0; age < 7; ++age)
                touch(tree.images() / qv::composeBreedFileName(part, genus, age, slot, "c16"));
        for (char part : {'a', 'b', 'c'}) touch(tree.bodyData() / qv::composeBreedFileName(part, genus, 4, slot, "att"));
    }

};

LargeTree& largeTree() {
    static LargeTree tree;
    return tree;
}

// Starts the toolkit once, with the tree's own configuration folder; false without a display.
bool startToolkit() {
    static const bool started = [] {
        const stdfs::path& base = largeTree().dir.path();
        setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (base / "state").c_str(), 1);
        setenv("GTK_THEME", "Adwaita", 1);
        wxApp::SetInstance(new BenchApp);
        static int argc = 1;
        static char name[] = "quorvane_bench";
        static char* argv[] = {name, nullptr};
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return false;
        wxSetAssertHandler(nullptr);
        qv::attachConfiguration();
        return true;
    }();
    return started;
}

// Pumps events, without sleeping, until pred holds (or two seconds pass).
template <class Pred>
void pumpUntil(const Pred& pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!pred() && std::chrono::steady_clock::now() < end) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

qv::SlotGridPanel* shownPanel(qv::MainFrame* frame) {
    return frame->m_gridPanels[static_cast<std::size_t>(frame->m_notebook->GetSelection())];
}

// Opens the window and waits until the visible grid page is laid out and painted.
qv::MainFrame* openAndPaint() {
    qv::MainFrame* frame = qv::createMainWindow();
    qv::SlotGridPanel* panel = shownPanel(frame);
    pumpUntil([panel] { return panel->IsShownOnScreen() && panel->GetClientSize().GetWidth() > 500; });
    panel->Refresh();
    panel->Update();
    return frame;
}

void closeWindows() {
    for (wxWindow* w : wxTopLevelWindows) w->Destroy();
    pumpUntil([] { return wxTopLevelWindows.IsEmpty(); });
}

void scanLargeTree(benchmark::State& state) {
    LargeTree& tree = largeTree();
    const qv::GameDirectories ds = qv::test::gameDirectoriesOf(tree.ds), c3 = qv::test::gameDirectoriesOf(tree.c3);
    for (auto _ : state) {
        qv::ScanResult result = qv::BreedScanner::scan(ds, &c3, {}, tree.ds.root() / "Backups");
        benchmark::DoNotOptimize(result.grid.referencedSlots.size());
    }
}

void openMainWindow(benchmark::State& state) {
    if (!startToolkit()) {
        state.SkipWithError("no X display");
        return;
    }
    for (auto _ : state) {
        qv::MainFrame* frame = openAndPaint();
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        closeWindows();
        state.ResumeTiming();
    }
}

void repaintAfterResize(benchmark::State& state) {
    if (!startToolkit()) {
        state.SkipWithError("no X display");
        return;
    }
    qv::MainFrame* frame = openAndPaint();
    qv::SlotGridPanel* panel = shownPanel(frame);
    const int widths[] = {1024, 1200};
    int turn = 0;
    double totalMs = 0;
    for (auto _ : state) {
        // The resize itself (the X server and GTK's layout) is not the panel's to speed up: the
        // figure is a full repaint of the page at its new size.
        state.PauseTiming();
        const int before = panel->GetClientSize().GetWidth();
        frame->SetSize(widths[turn ^= 1], 768);
        pumpUntil([&] { return panel->GetClientSize().GetWidth() != before; });
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        panel->Refresh();
        panel->Update();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    closeWindows();
    if (state.iterations() > 0)
        qv::bench::reportFigure("MainWindow/repaint after resize", totalMs / static_cast<double>(state.iterations()),
                                16.0, "ms");
}

QV_BASELINE(MainWindow, scanLargeTree);
QV_MEASURED(MainWindow, openMainWindow, openMainWindow, 1.5);
BENCHMARK(repaintAfterResize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
