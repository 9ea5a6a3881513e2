// Reads a bgzip file at any uncompressed offset: the .gzi index gives the block to start from,
// and only the blocks that hold the bytes asked for are inflated. The block last inflated is
// kept, so regions near each other inflate it once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "genome/bgzf_block.h"
#include "genome/gzi_index.h"
#include "genome/open_file.h"

namespace mirelta::genome {

class BgzfReader {
 public:
  /// Reads `file` by `index`; both outlive the reader.
  BgzfReader(const OpenFile& file, const GziIndex& index);

  /// Up to `count` uncompressed bytes from `offset` into `out`, fewer only at the end of the
  /// data. Throws GenomeError for a damaged block.
  std::size_t ReadAt(std::uint64_t offset, char* out, std::size_t count);

  /// The uncompressed size: the last block's start and length. Throws GenomeError.
  std::uint64_t UncompressedSize();

 private:
  /// Inflates the block at compressed offset `at`, whose data starts at uncompressed `start`;
  /// false at the end of the file.
  bool Load(std::uint64_t at, std::uint64_t start);

  const OpenFile& file_;
  const GziIndex& index_;
  BgzfInflater inflater_;
  std::string compressed_;
  std::string block_;
  bool loaded_ = false;
  std::uint64_t blockAt_ = 0;       // compressed offset of the block held
  std::uint64_t blockStart_ = 0;    // its first uncompressed byte
  std::size_t blockLength_ = 0;     // its uncompressed bytes
  std::uint64_t nextAt_ = 0;        // compressed offset of the block after it
};

}  // namespace mirelta::genome
