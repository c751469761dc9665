// The egg agents' hold on genome file names, and the name checks an install's genome rename plan
// runs with it. The egg agents are read once per lookup, at its first question; folders and
// archives that cannot be read contribute nothing, and nothing here reports an error.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "plan/genome_names_free.h"
#include "records/install_records.h"

namespace qv {

// Which genome file names the egg agents in some folders can select.
struct EggGenomeLookup {
    std::vector<fs::Path> folders;   // the games' agent folders, in order
    bool scanned = false;            // the patterns have been collected
    std::set<std::string> patterns;  // lower-case genome name patterns without extension, with ? and *

    // True when an egg agent in the folders can select a genome file of this name.
    bool namesGenome(const std::string& genomeName);
};

// genomeNamesFree, with the egg-agent step only when checkEggAgents is set.
bool genomeNamesFreeLoose(const std::vector<std::string>& candidates, const GenomeNameContext& context,
                          EggGenomeLookup& lookup, bool checkEggAgents);

// The name checks the genome rename plan asks for, over the egg agents of the given folders.
class EggAwareGenomeNameChecks : public GenomeNameChecks {
public:
    explicit EggAwareGenomeNameChecks(std::vector<fs::Path> agentFolders);
    bool namesFree(const GenomeNameContext& context, const std::vector<std::string>& candidates,
                   bool checkEggs) override;
    bool eggSelectsGenome(const std::string& name) override;

private:
    EggGenomeLookup lookup_;
};

}  // namespace qv
