#include <array>
#include <cstdint>

#include "sequence/sequence.h"

namespace mirelta {

BaseCounts CountBases(std::string_view text) {
  // Four tallies taken in turn, so that runs of one base do not wait on one counter.
  std::array<std::array<std::uint64_t, 256>, 4> tallies{};
  std::size_t at = 0;
  for (; at + 4 <= text.size(); at += 4) {
    ++tallies[0][static_cast<unsigned char>(text[at])];
    ++tallies[1][static_cast<unsigned char>(text[at + 1])];
    ++tallies[2][static_cast<unsigned char>(text[at + 2])];
    ++tallies[3][static_cast<unsigned char>(text[at + 3])];
  }
  for (; at < text.size(); ++at) ++tallies[0][static_cast<unsigned char>(text[at])];
  auto count = [&](char upper) {
    std::uint64_t sum = 0;
    for (const auto& tally : tallies) {
      sum += tally[static_cast<unsigned char>(upper)] + tally[static_cast<unsigned char>(upper + 32)];
    }
    return static_cast<std::size_t>(sum);
  };
  BaseCounts counts{count('A'), count('C'), count('G'), count('T'), 0};
  counts.other = text.size() - counts.a - counts.c - counts.g - counts.t;
  return counts;
}

}  // namespace mirelta
