// Translation of a nucleotide text in one of the three forward reading frames, by the standard
// code (the window's) or another of NCBI's tables.
#include <algorithm>
#include <cassert>

#include "sequence/dispatch.h"
#include "sequence/genetic_code.h"
#include "sequence/sequence.h"

namespace mirelta {

void TranslateFrame(std::string_view text, int frame, std::string& result) {
  TranslateFrame(text, frame, StandardCode(), result);
}

void TranslateFrame(std::string_view text, int frame, const GeneticCode& code,
                    std::string& result) {
  const std::size_t oldSize = result.size();
  const std::size_t codons = text.size() / 3;
  result.resize(oldSize + codons);
  TranslationPiece(text, frame, code, 0, codons, result.data() + oldSize);
}

void TranslationPiece(std::string_view text, int frame, std::size_t from, std::size_t to,
                      char* out) {
  TranslationPiece(text, frame, StandardCode(), from, to, out);
}

void TranslationPiece(std::string_view text, int frame, const GeneticCode& code,
                      std::size_t from, std::size_t to, char* out) {
  assert(frame >= 1 && frame <= 3);
  const std::size_t first = static_cast<std::size_t>(frame - 1);
  // Codon k covers offsets first + 3k .. first + 3k + 2; in frames 2 and 3 the last one may
  // run past the end of the text, and a codon cut short gives "X".
  const std::size_t whole = text.size() >= first + 3 ? (text.size() - first) / 3 : 0;
  const std::size_t completeEnd = std::clamp(whole, from, to);
  if (completeEnd > from) {
    ActiveKernels().translateCodons(text.data() + first + 3 * from, completeEnd - from,
                                    code.letters, out);
  }
  std::fill(out + (completeEnd - from), out + (to - from), 'X');
}

}  // namespace mirelta
