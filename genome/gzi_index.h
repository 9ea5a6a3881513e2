// The .gzi index of a bgzip file: where each BGZF block starts, in the compressed file and in
// the uncompressed bytes, so that a read at any uncompressed offset inflates only the blocks it
// needs. Bytes() is byte for byte what bgzip -r and samtools faidx write: the number of blocks
// that hold data less one (as a little-endian 64-bit number), then for each such block after
// the first its compressed and uncompressed offsets; empty blocks (the end-of-file marker) are
// left out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelta::genome {

struct BgzfBlockStart {
  std::uint64_t compressed = 0;
  std::uint64_t uncompressed = 0;
};

class GziIndex {
 public:
  /// Notes a block read in file order; empty blocks are not kept.
  void AddBlock(std::uint64_t compressed, std::uint64_t uncompressed, std::uint64_t size);

  /// The start of the block that holds uncompressed byte `offset` (the last block at or before
  /// it); {0, 0} before the first.
  BgzfBlockStart BlockOf(std::uint64_t offset) const;
  /// The blocks that hold data after the first, in file order.
  const std::vector<BgzfBlockStart>& starts() const { return starts_; }

  std::string Bytes() const;
  /// Reads a .gzi file's bytes; `file` names it in the errors. Throws GenomeError.
  static GziIndex Parse(std::string_view bytes, const std::string& file);

 private:
  bool sawData_ = false;
  std::vector<BgzfBlockStart> starts_;
};

}  // namespace mirelta::genome
