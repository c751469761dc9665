/*
 * Assembles genome bytes by appending to one buffer. The calls return the builder so they can be
 * chained, and their order is the order in the file.
 */
#include "support/genome_builder.h"

namespace qv::test {

GenomeBuilder::GenomeBuilder() : bytes_{'d', 'n', 'a', '3'} {}

// A gene takes 12 bytes plus its data, so an appearance gene with three data bytes takes 15.
GenomeBuilder& GenomeBuilder::gene(std::uint8_t type, std::uint8_t subtype, std::initializer_list<std::uint8_t> data) {
    raw("gene");
    bytes_.push_back(type);
    bytes_.push_back(subtype);
    bytes_.insert(bytes_.end(), 6, 0);  // id, generation, switch-on time, flags, mutability, variant
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
}

GenomeBuilder& GenomeBuilder::genusGene(std::uint8_t genus) { return gene(2, 1, {genus, 0, 0, 0, 0}); }

GenomeBuilder& GenomeBuilder::appearanceGene(std::uint8_t region, std::uint8_t slot, std::uint8_t species) {
    return gene(2, 2, {region, slot, species});
}

// Checks nothing, so malformed genomes can be built too.
GenomeBuilder& GenomeBuilder::raw(std::string_view bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

GenomeBuilder& GenomeBuilder::end() { return raw("gend"); }

std::string genomeWithGenes(std::initializer_list<AppearanceGeneFields> genes, int declaredGenus) {
    GenomeBuilder b;
    // A negative genus leaves the genus gene out.
    if (declaredGenus >= 0) b.genusGene(static_cast<std::uint8_t>(declaredGenus));
    for (const AppearanceGeneFields& g : genes) b.appearanceGene(g.region, g.slot, g.species);
    return b.end().str();
}

}  // namespace qv::test
