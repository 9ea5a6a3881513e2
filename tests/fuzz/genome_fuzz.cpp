// genome/ on the fuzzer's bytes: the .fai builder fed the bytes whole and in pieces of sizes the
// input chooses must give the same index or the same error (the builder keeps each line's state
// across pieces, and steps over full lines only where a piece holds them); an index it builds
// must read back from its own text; and each line of the input, read as a region against that
// index, must name a record's range or nothing, never crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "genome/fai_builder.h"
#include "genome/genome_error.h"
#include "genome/region.h"

namespace {

using mirelta::genome::FaiBuilder;
using mirelta::genome::FaiIndex;
using mirelta::genome::GenomeError;

/// The index text, or "!" and the error.
std::string Build(std::string_view bytes, std::uint8_t pieceSeed) {
  FaiBuilder builder("fuzz.fa");
  try {
    std::uint32_t state = pieceSeed * 2654435761u + 1;
    while (!bytes.empty()) {
      std::size_t size = bytes.size();
      if (pieceSeed != 0) {
        state = state * 1103515245u + 12345u;
        size = std::min<std::size_t>(bytes.size(), 1 + (state >> 16) % 70);
      }
      builder.Feed(bytes.substr(0, size));
      bytes.remove_prefix(size);
    }
    return builder.Finish().Text();
  } catch (const GenomeError& error) {
    return std::string("!") + error.what();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pieceSeed = data[0] | 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string whole = Build(bytes, 0);
  if (Build(bytes, pieceSeed) != whole) std::abort();
  if (whole.starts_with("!")) return 0;
  const FaiIndex index = FaiIndex::Parse(whole, "fuzz.fa.fai");
  if (index.Text() != whole) std::abort();
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    const mirelta::genome::Region region = mirelta::genome::ParseRegion(bytes.substr(at, end - at), index);
    if (region.entry) {
      if (region.begin < -1 || region.end <= region.begin || region.First() > region.Last() ||
          region.Last() > region.entry->length) {
        std::abort();
      }
    }
    at = end + 1;
  }
  return 0;
}
