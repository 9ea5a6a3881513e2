/*
 * Walks a bgzip file block by block, inflating as many blocks per call as are sure to fit in the
 * output buffer. Next refills the compressed buffer, inflates each whole block and records its two
 * offsets in the index before advancing them.
 */
#include "genome/bgzf_stream.h"

#include <cstring>

#include "genome/genome_error.h"

namespace mirelta::genome {

BgzfStream::BgzfStream(OpenFile& file, GziIndex& gzi) : file_(file), gzi_(gzi) {
  compressed_.resize(kBuffer);
  out_.resize(kBuffer);
  file_.WillReadInOrder();
}

std::string_view BgzfStream::Next() {
  std::size_t produced = 0;
  // Goes on only while the largest block would still fit. An empty block adds nothing and the loop
  // continues, so an empty result means the end of the file.
  while (produced + kBgzfMaxBlock <= kBuffer) {
    // A whole block in the buffer, reading more when it holds less than the largest block.
    if (end_ - begin_ < kBgzfMaxBlock && !fileEnded_) {
      // The unread tail moves to the front, so that a block split between two reads becomes
      // contiguous.
      std::memmove(compressed_.data(), compressed_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
      const std::size_t got = file_.Read(compressed_.data() + end_, kBuffer - end_);
      if (got == 0) fileEnded_ = true;
      end_ += got;
    }
    if (begin_ == end_) break;
    const char* block = compressed_.data() + begin_;
    const std::size_t size = BgzfBlockSize(block, end_ - begin_);
    if (size == 0 || size > end_ - begin_) {
      throw GenomeError(file_.path(),
                        size == 0 ? "byte " + std::to_string(compressedAt_) +
                                        " starts no BGZF block: the file is not all bgzip"
                                  : "truncated bgzip data: the block at byte " +
                                        std::to_string(compressedAt_) + " is cut short");
    }
    const std::size_t length =
        inflater_.Inflate(block, size, out_.data() + produced, file_.path(), compressedAt_);
    // Added only after inflating, so a damaged block never enters the index.
    gzi_.AddBlock(compressedAt_, uncompressedAt_, length);
    produced += length;
    begin_ += size;
    compressedAt_ += size;
    uncompressedAt_ += length;
  }
  return {out_.data(), produced};
}

}  // namespace mirelta::genome
