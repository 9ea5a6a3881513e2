// The text search and the ORF search of the find commands over an editor's text read as
// spans, so that a text in many pieces, or one made on demand, is searched where it lies, a
// window at a time, the next window made while this one is searched.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "editor/text_source.h"
#include "sequence/sequence.h"

namespace mirelta {

class OrfScan;

/// The bytes a search reads at a time (tests take smaller windows). In windows of 4 MB, making
/// a result page's next window on one core keeps ahead of the search on the other; in windows
/// of 1 MB, the hand-overs between the two threads cost a third more at 1 GB.
inline constexpr TextSource::Position kSearchWindow = TextSource::Position{4} << 20;

/// FindPattern over `text`: the first 1-based position p >= from where `pattern` occurs,
/// ASCII letters compared ignoring case; an empty pattern occurs at from itself; none when
/// from is beyond the text.
std::optional<std::size_t> FindPatternIn(const TextSource& text, std::string_view pattern,
                                         std::size_t from,
                                         TextSource::Position window = kSearchWindow);

/// FindLastPattern over bytes [0, end) of `text`: the last 1-based position p where `pattern`
/// occurs and ends by `end`; an empty pattern occurs at end + 1. Read a window at a time from
/// the end down.
std::optional<std::size_t> FindLastPatternIn(const TextSource& text, std::string_view pattern,
                                             TextSource::Position end,
                                             TextSource::Position window = kSearchWindow);

/// FindOrf over `text`: the same ORF and last start codon, in 1-based positions.
OrfResult FindOrfIn(const TextSource& text, std::size_t from,
                    TextSource::Position window = kSearchWindow);
/// FindOrfIn's scan into `scan`, which may know stop codons from an earlier scan of the same
/// text: true once the ORF is known, false when the scan ran to the end of the text.
bool ScanOrfIn(const TextSource& text, std::size_t from, OrfScan& scan,
               TextSource::Position window = kSearchWindow);

}  // namespace mirelta
