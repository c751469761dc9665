// Starts desktop helpers (xdg-open) from an argument vector, never through a shell, without
// waiting. A failed start is reported by the result only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv {

// Starts argv[0] with the other entries as its arguments; false when it could not be started.
bool startExternalCommand(const std::vector<std::string>& argv);
// Replaces the starter (tests record the calls instead); an empty function restores the real one.
void setExternalCommandStarter(std::function<bool(const std::vector<std::string>&)> starter);

}  // namespace qv
