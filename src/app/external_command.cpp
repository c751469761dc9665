/*
 * Starts a program without waiting for it, either through a replacement starter, which then
 * decides the result alone, or through wxExecute after the program has been looked up.
 */
#include "app/external_command.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <utility>

#include "services/text_paths.h"

namespace qv {
namespace {

// Created on first use and empty until set, which selects the real start.
std::function<bool(const std::vector<std::string>&)>& starter() {
    static std::function<bool(const std::vector<std::string>&)> f;
    return f;
}

// An asynchronous start reports a program that is not there only on the child's stderr, so it
// is looked up first.
bool isStartable(const std::string& program) {
    const wxString name = pathToWx(fs::Path(program));
    const auto runnable = [](const wxString& path) {
        return wxFileName::FileExists(path) && wxFileName::IsFileExecutable(path);
    };
    if (name.empty()) return false;
    // A name with a slash is checked as a path, without a PATH search.
    if (name.Find('/') != wxNOT_FOUND) return runnable(name);
    wxString path;
    if (!wxGetEnv("PATH", &path)) return false;
    // An empty PATH entry is skipped, since joining it would test "/name" in the root folder.
    for (const wxString& folder : wxStringTokenize(path, ":"))
        if (!folder.empty() && runnable(folder + "/" + name)) return true;
    return false;
}

}  // namespace

bool startExternalCommand(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    if (starter()) return starter()(argv);
    if (!isStartable(argv[0])) return false;
    // These pointers borrow from argv, and the closing null marks the end for wxExecute.
    std::vector<const char*> args;
    for (const std::string& a : argv) args.push_back(a.c_str());
    args.push_back(nullptr);
    return wxExecute(args.data(), wxEXEC_ASYNC) > 0;
}

void setExternalCommandStarter(std::function<bool(const std::vector<std::string>&)> f) { starter() = std::move(f); }

}  // namespace qv
