// NCBI's translation tables 1-6, 9-16 and 21-33 (NCBI's list as of its version 4.6), as NCBI
// writes them: the amino acids and the start/stop marks of the 64 codons in TCAG order (TTT TTC
// TTA TTG TCT ... GGG).
#include <algorithm>

#include "sequence/genetic_code.h"

namespace mirelta {
namespace {

// Builds one table entry from NCBI's two lines and derives the kernels' lookup form from the amino
// acid line, so the two cannot disagree. The views keep pointing at the caller's characters, which
// the string literals below keep alive for the whole run. Both lines have the same type, so
// swapping them would still compile.
constexpr GeneticCode Code(int id, std::string_view name, std::string_view aminoAcids,
                           std::string_view marks) {
  return {id, name, aminoAcids, marks, MakeCodonLetters(aminoAcids)};
}

// The order of the entries matters: StandardCode takes the first one, and GeneticCodeNumbers joins
// neighbours whose numbers follow each other, so a new table belongs at its place by number. Each
// line needs its full 64 letters, because Marked reads all 64 places without checking the length.
// The array is a compile-time constant, so it can be used even while other static objects are
// being constructed.
constexpr GeneticCode kCodes[] = {
    Code(1, "Standard",
         "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "---M------**--*----M---------------M----------------------------"),
    Code(2, "Vertebrate Mitochondrial",
         "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSS**VVVVAAAADDEEGGGG",
         "----------**--------------------MMMM----------**---M------------"),
    Code(3, "Yeast Mitochondrial",
         "FFLLSSSSYY**CCWWTTTTPPPPHHQQRRRRIIMMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**----------------------MM---------------M------------"),
    Code(4, "Mold, Protozoan and Coelenterate Mitochondrial; Mycoplasma; Spiroplasma",
         "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "--MM------**-------M------------MMMM---------------M------------"),
    Code(5, "Invertebrate Mitochondrial",
         "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSSSVVVVAAAADDEEGGGG",
         "---M------**--------------------MMMM---------------M------------"),
    Code(6, "Ciliate Nuclear; Dasycladacean Nuclear; Hexamita Nuclear",
         "FFLLSSSSYYQQCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "--------------*--------------------M----------------------------"),
    Code(9, "Echinoderm Mitochondrial; Flatworm Mitochondrial",
         "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
         "----------**-----------------------M---------------M------------"),
    Code(10, "Euplotid Nuclear",
         "FFLLSSSSYY**CCCWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**-----------------------M----------------------------"),
    Code(11, "Bacterial, Archaeal and Plant Plastid",
         "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "---M------**--*----M------------MMMM---------------M------------"),
    Code(12, "Alternative Yeast Nuclear",
         "FFLLSSSSYY**CC*WLLLSPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**--*----M---------------M----------------------------"),
    Code(13, "Ascidian Mitochondrial",
         "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNKKSSGGVVVVAAAADDEEGGGG",
         "---M------**----------------------MM---------------M------------"),
    Code(14, "Alternative Flatworm Mitochondrial",
         "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
         "-----------*-----------------------M----------------------------"),
    Code(15, "Blepharisma Macronuclear",
         "FFLLSSSSYY*QCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------*---*--------------------M----------------------------"),
    Code(16, "Chlorophycean Mitochondrial",
         "FFLLSSSSYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------*---*--------------------M----------------------------"),
    Code(21, "Trematode Mitochondrial",
         "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIMMTTTTNNNKSSSSVVVVAAAADDEEGGGG",
         "----------**-----------------------M---------------M------------"),
    Code(22, "Scenedesmus obliquus Mitochondrial",
         "FFLLSS*SYY*LCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "------*---*---*--------------------M----------------------------"),
    Code(23, "Thraustochytrium Mitochondrial",
         "FF*LSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "--*-------**--*-----------------M--M---------------M------------"),
    Code(24, "Pterobranchia Mitochondrial",
         "FFLLSSSSYY**CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG",
         "---M------**-------M---------------M---------------M------------"),
    Code(25, "Candidate Division SR1 and Gracilibacteria",
         "FFLLSSSSYY**CCGWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "---M------**-----------------------M---------------M------------"),
    Code(26, "Pachysolen tannophilus Nuclear",
         "FFLLSSSSYY**CC*WLLLAPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**--*----M---------------M----------------------------"),
    Code(27, "Karyorelict Nuclear",
         "FFLLSSSSYYQQCCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "--------------*--------------------M----------------------------"),
    Code(28, "Condylostoma Nuclear",
         "FFLLSSSSYYQQCCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**--*--------------------M----------------------------"),
    Code(29, "Mesodinium Nuclear",
         "FFLLSSSSYYYYCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "--------------*--------------------M----------------------------"),
    Code(30, "Peritrich Nuclear",
         "FFLLSSSSYYEECC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "--------------*--------------------M----------------------------"),
    Code(31, "Blastocrithidia Nuclear",
         "FFLLSSSSYYEECCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "----------**-----------------------M----------------------------"),
    Code(32, "Balanophoraceae Plastid",
         "FFLLSSSSYY*WCC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG",
         "---M------*---*----M------------MMMM---------------M------------"),
    Code(33, "Cephalodiscidae Mitochondrial",
         "FFLLSSSSYYY*CCWWLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSSKVVVVAAAADDEEGGGG",
         "---M-------*-------M---------------M---------------M------------"),
};

/// The codons whose letter in `line` is `mark`.
CodonSet Marked(std::string_view line, char mark) {
  // NCBI's order of the bases, which differs from the A, C, T, G order of the codon index; a place
  // in a line therefore cannot serve as a bit number directly.
  static constexpr char kTcag[] = "TCAG";
  CodonSet set = 0;
  for (int place = 0; place < 64; ++place) {
    if (line[place] != mark) continue;
    // A place is a three-digit number in base 4, the first base its highest digit. Place 35 gives
    // the digits 2, 0, 3 and so A, T, G.
    const char codon[] = {kTcag[place >> 4], kTcag[(place >> 2) & 3], kTcag[place & 3]};
    // ATG has the codon index 0 << 4 | 2 << 2 | 3 = 11, so place 35 sets bit 11. The one is 64
    // bits wide because indices run up to 63 (GGG). The length is given because the array has no
    // terminating zero.
    set |= CodonSet{1} << CodonIndex(std::string_view(codon, 3));
  }
  return set;
}

}  // namespace

std::span<const GeneticCode> GeneticCodes() { return kCodes; }

// The numbers have gaps (6 to 9, 16 to 21), so an id is searched for rather than used as an index.
// The pointer leads into the constant array and stays valid; the caller does not own it.
const GeneticCode* FindGeneticCode(int id) {
  const auto found = std::ranges::find(kCodes, id, &GeneticCode::id);
  return found == std::end(kCodes) ? nullptr : found;
}

const GeneticCode& StandardCode() { return kCodes[0]; }

std::string GeneticCodeNumbers() {
  std::string numbers;
  // Each round handles one run of consecutive numbers, from index `at` to index `last`. The first
  // covers indices 0 to 5 and writes "1-6"; the next starts at index 6, which is table 9.
  for (std::size_t at = 0; at < std::size(kCodes);) {
    std::size_t last = at;
    while (last + 1 < std::size(kCodes) && kCodes[last + 1].id == kCodes[last].id + 1) ++last;
    if (!numbers.empty()) numbers += ", ";
    numbers += std::to_string(kCodes[at].id);
    // A run of a single table is written as its number alone, without a dash.
    if (last > at) numbers += "-" + std::to_string(kCodes[last].id);
    at = last + 1;
  }
  return numbers;
}

// Both lines are needed: table 27 reads TGA as W in the amino acid line and has "*" for it only in
// the marks, so the first set alone would miss bit 44.
CodonSet StopCodons(const GeneticCode& code) {
  return Marked(code.aminoAcids, '*') | Marked(code.marks, '*');
}

// Only the marks count here, since an M among the amino acids merely says that the codon is read
// as methionine. In table 1, TTG and CTG are read as L yet are marked as starts beside ATG, giving
// bits 43, 27 and 11.
CodonSet StartCodons(const GeneticCode& code) { return Marked(code.marks, 'M'); }

}  // namespace mirelta
