// libFuzzer target: one input is read as a PRAY archive, as a tag block and as a genome, and the
// parsed archive is pushed through the tag readers and the archive rewriting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/archive_remap.h"
#include "formats/genome.h"
#include "formats/pray.h"
#include "formats/pray_tags.h"

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteView bytes(data, size);

    GenomeInfo genome = parseGenome(bytes);
    for (const AppearanceGene& g : genome.genes)
        if (g.offset + 1 >= size || g.region > 5 || g.genus > 3) std::abort();
    Bytes copy(bytes.begin(), bytes.end());
    remapAppearanceGenes(copy, {{0, 0, 1, 7, std::nullopt}, {1, 3, 2, 9, std::set<BodyRegion>{0, 2}}});

    TagBlock tags = parseTagBlock(bytes);
    if (tags.ok) {
        // Reading and writing a readable block reproduces its bytes, up to ignored trailing bytes.
        Bytes again = serializeTagBlock(tags);
        if (again.size() > size || !std::equal(again.begin(), again.end(), data)) std::abort();
    }

    PrayReadResult archive = parsePrayArchive(bytes);
    describeUnreadableBlocks(archive);
    for (const PrayBlock& b : archive.blocks) {
        eggFileNames(b);
        b.isFileWithExtension("gen");
        std::string name = blockName(b);
        encodeLike(name, b.name.substr(0, b.name.find('\0')));
    }
    std::vector<PrayBlock> blocks = archive.blocks;
    FileRenameTable table;
    table.renames["a00a.c16"] = "renamed.c16";
    table.renames["norn.gen"] = "p.norn.gen";
    table.genomePrefix = "p";
    std::vector<std::string> tooLong;
    remapAgentArchive(blocks, {{0, 0, 0, 27, std::nullopt}}, &table, tooLong);
    remapCreatureArchive(blocks, {{0, 0, 0, 27, std::nullopt}});
    return 0;
}
