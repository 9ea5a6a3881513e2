/*
 * Turns bases into those of the opposite strand in place: the order is reversed, then each byte is
 * replaced through a lookup table built at compile time.
 */
#include "genome/reverse_strand.h"

#include <algorithm>
#include <array>

namespace mirelta::genome {

namespace {

constexpr std::array<char, 256> MakeComplements() {
  std::array<char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = static_cast<char>(byte);
  // U maps to A but A maps to T, so applying the complement twice turns U into T.
  constexpr const char* kPairs[] = {"AT", "TA", "CG", "GC", "UA", "RY", "YR", "KM", "MK",
                                    "BV", "VB", "DH", "HD"};
  for (const char* pair : kPairs) {
    table[static_cast<unsigned char>(pair[0])] = pair[1];
    table[static_cast<unsigned char>(pair[0] + 32)] = static_cast<char>(pair[1] + 32);
  }
  return table;
}

constexpr std::array<char, 256> kComplement = MakeComplements();

}  // namespace

void ReverseComplementBases(std::string& bases) {
  std::reverse(bases.begin(), bases.end());
  for (char& base : bases) base = kComplement[static_cast<unsigned char>(base)];
}

}  // namespace mirelta::genome
