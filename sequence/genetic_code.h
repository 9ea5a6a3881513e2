// The genetic codes of NCBI's list of translation tables: the amino acid of every codon, and
// which codons start and end a protein.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sequence/codon_letters.h"

namespace mirelta {

struct GeneticCode {
  int id;                  // NCBI's table number
  std::string_view name;
  // NCBI's two lines of 64 letters, the codons in TCAG order (first base slowest: TTT TTC TTA
  // TTG TCT ... GGG). aminoAcids: the one-letter code, "*" a stop codon. marks: "M" a start
  // codon, "*" a codon that ends a protein ("-" other), which in tables 27, 28 and 31 may also
  // be read as an amino acid.
  std::string_view aminoAcids;
  std::string_view marks;
  CodonLetters letters;    // aminoAcids as the translation kernels look them up
};

/// Every table, by ascending number.
std::span<const GeneticCode> GeneticCodes();

/// The table numbered `id`; null where NCBI has none (7, 8, 17-20, 0, 34 and above).
const GeneticCode* FindGeneticCode(int id);

/// Table 1, the standard code, which the window uses.
const GeneticCode& StandardCode();

/// The numbers of the tables as ranges: "1-6, 9-16, 21-33".
std::string GeneticCodeNumbers();

/// A set of codons as bits: bit first << 4 | second << 2 | third for the bases' codes A 0, C 1,
/// T 2, G 3 (the codon index of CodonLetters).
using CodonSet = std::uint64_t;

/// The codons that end an open reading frame: "*" in either line.
CodonSet StopCodons(const GeneticCode& code);
/// The codons marked "M" (ATG among them in every table).
CodonSet StartCodons(const GeneticCode& code);
/// The codon index of three bases given as letters of ACGT, upper case.
constexpr int CodonIndex(std::string_view codon) {
  auto code = [](char base) { return base == 'A' ? 0 : base == 'C' ? 1 : base == 'T' ? 2 : 3; };
  return code(codon[0]) << 4 | code(codon[1]) << 2 | code(codon[2]);
}

}  // namespace mirelta
