#include "app/external_command.h"

#include <wx/utils.h>

#include <utility>

namespace qv {
namespace {

std::function<bool(const std::vector<std::string>&)>& starter() {
    static std::function<bool(const std::vector<std::string>&)> f;
    return f;
}

}  // namespace

bool startExternalCommand(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    if (starter()) return starter()(argv);
    std::vector<const char*> args;
    for (const std::string& a : argv) args.push_back(a.c_str());
    args.push_back(nullptr);
    return wxExecute(args.data(), wxEXEC_ASYNC) > 0;
}

void setExternalCommandStarter(std::function<bool(const std::vector<std::string>&)> f) { starter() = std::move(f); }

}  // namespace qv
