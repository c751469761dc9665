// Writes the sample game tree of `scripts/run --demo` into the folder given, and the configuration
// file that points the program at it into <folder>/config/Quorvane.
#include <exception>
#include <filesystem>
#include <iostream>

#include "support/sample_games.h"
#include "support/temp_dir.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_demo_tree <empty folder>\n";
        return 2;
    }
    try {
        const std::filesystem::path base = std::filesystem::absolute(argv[1]);
        const qv::test::SampleGames games = qv::test::writeSampleGames(base / "games");
        qv::test::writeBytes(base / "config" / "Quorvane" / "config.ini",
                             "[Directories]\nDS=" + games.ds.string() + "\nC3=" + games.c3.string() + "\n");
        std::filesystem::create_directories(base / "state");
    } catch (const std::exception& e) {
        std::cerr << "make_demo_tree: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
