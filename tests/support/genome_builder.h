// Builds genome bytes gene by gene: "dna3", genes ("gene", type, subtype, six header bytes, data)
// and the closing "gend". offset() tells where the next gene will start.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "formats/bytes.h"

namespace qv::test {

class GenomeBuilder {
public:
    GenomeBuilder();  // starts with "dna3"
    GenomeBuilder& gene(std::uint8_t type, std::uint8_t subtype, std::initializer_list<std::uint8_t> data = {});
    GenomeBuilder& genusGene(std::uint8_t genus);
    // Appearance gene: data bytes region, breed slot, species.
    GenomeBuilder& appearanceGene(std::uint8_t region, std::uint8_t slot, std::uint8_t species);
    GenomeBuilder& raw(std::string_view bytes);
    GenomeBuilder& end();  // "gend"
    std::uint64_t offset() const { return bytes_.size(); }
    const Bytes& bytes() const { return bytes_; }
    std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    Bytes bytes_;
};

// A one-gene-per-entry genome of the given appearance genes (region, slot, species), closed by "gend".
struct AppearanceGeneFields {
    std::uint8_t region, slot, species;
};
std::string genomeWithGenes(std::initializer_list<AppearanceGeneFields> genes, int declaredGenus = -1);

}  // namespace qv::test
