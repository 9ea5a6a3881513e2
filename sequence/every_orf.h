// Every open reading frame of a text in one pass: what FindOrf finds from a position, then from
// one past each ORF's start until it finds none, without scanning a stretch twice per frame.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "sequence/sequence.h"

namespace mirelta {

/// The bytes [begin, end) of a text; the view may be overwritten by the next call.
using TextRange = std::function<std::string_view(std::size_t begin, std::size_t end)>;

/// Calls `report` for every start codon at or after 1-based position `from` that has a stop
/// codon in its frame after it, in ascending order, with the ORF up to the first such stop:
/// exactly the ORFs of the walk above. A frame's stop codons are looked for once each, so the
/// walk is linear in the text's size even over a stretch of many start codons and no stop.
/// `text` gives the bytes of a text of `size` bytes, read in ascending ranges mostly.
void ForEachOrf(std::size_t size, const TextRange& text, std::size_t from,
                const OrfCodons& codons, const std::function<void(const Orf&)>& report);

void ForEachOrf(std::string_view text, std::size_t from, const OrfCodons& codons,
                const std::function<void(const Orf&)>& report);

}  // namespace mirelta
