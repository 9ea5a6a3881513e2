// The uncompressed bytes of a bgzip file from start to end, a few megabytes at a time, noting
// where each block starts for its .gzi index. Checks that every member is a BGZF block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/big_buffer.h"
#include "genome/bgzf_block.h"
#include "genome/gzi_index.h"
#include "genome/open_file.h"

namespace mirelta::genome {

class BgzfStream {
 public:
  /// Reads `file` from its start, adding its blocks to `gzi`; both outlive the stream.
  BgzfStream(OpenFile& file, GziIndex& gzi);

  /// The next bytes, empty at the end; valid until the next call. Throws GenomeError.
  std::string_view Next();
  /// The compressed bytes read so far: where the next block starts in the file.
  std::uint64_t CompressedRead() const { return compressedAt_; }

 private:
  static constexpr std::size_t kBuffer = std::size_t{4} << 20;

  OpenFile& file_;
  GziIndex& gzi_;
  BgzfInflater inflater_;
  BigBuffer compressed_;
  std::size_t begin_ = 0;  // the next block's first byte in compressed_
  std::size_t end_ = 0;
  bool fileEnded_ = false;
  std::uint64_t compressedAt_ = 0;    // file offset of compressed_[begin_]
  std::uint64_t uncompressedAt_ = 0;  // uncompressed offset of the next block
  BigBuffer out_;
};

}  // namespace mirelta::genome
