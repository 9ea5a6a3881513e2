// The amino-acid letter of every codon index, as the translation kernels look it up: the
// bases' codes A 0, C 1, T and U 2, G 3 (a base letter's bits 1 and 2) make the index
// first << 4 | second << 2 | third; an index of 64 or more (a byte that is no base) gives "X".
#pragma once

#include <array>
#include <string_view>

namespace mirelta {

struct CodonLetters {
  std::array<char, 256> byIndex;
};

/// The lookup for a code given as NCBI writes it: 64 letters, the codons in TCAG order (the
/// first base slowest: TTT TTC TTA TTG TCT ... GGG).
constexpr CodonLetters MakeCodonLetters(std::string_view tcagLetters) {
  constexpr int kTcagPlace[4] = {2, 1, 0, 3};  // of A, C, T, G
  CodonLetters letters{};
  letters.byIndex.fill('X');
  for (int index = 0; index < 64; ++index) {
    letters.byIndex[index] = tcagLetters[16 * kTcagPlace[index >> 4] +
                                         4 * kTcagPlace[(index >> 2) & 3] + kTcagPlace[index & 3]];
  }
  return letters;
}

}  // namespace mirelta
