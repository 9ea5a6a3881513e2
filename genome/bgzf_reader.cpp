/*
 * Serves reads at uncompressed offsets by keeping one inflated block and moving to another when
 * the offset falls outside it. ReadAt asks the index for a block to start from, then follows the
 * blocks in file order through nextAt_. ReadAt and UncompressedSize both replace the held block,
 * so one reader cannot serve two threads at once.
 */
#include "genome/bgzf_reader.h"

#include <algorithm>
#include <cstring>

#include "genome/genome_error.h"

namespace mirelta::genome {

BgzfReader::BgzfReader(const OpenFile& file, const GziIndex& index)
    : file_(file), index_(index), compressed_(kBgzfMaxBlock, '\0'), block_(kBgzfMaxBlock, '\0') {}

bool BgzfReader::Load(std::uint64_t at, std::uint64_t start) {
  if (loaded_ && blockAt_ == at) return true;
  // The block's size is known only from its header, so as much as the largest block is read. At
  // the end of the file the block held before stays valid.
  const std::size_t got = file_.ReadAt(at, compressed_.data(), compressed_.size());
  if (got == 0) return false;
  const std::size_t size = BgzfBlockSize(compressed_.data(), got);
  if (size == 0 || size > got) {
    loaded_ = false;
    throw GenomeError(file_.path(), "damaged bgzip data: no whole BGZF block at byte " +
                                        std::to_string(at));
  }
  // Inflate overwrites block_ and may throw, so the old block must stop counting as loaded first.
  loaded_ = false;
  blockLength_ = inflater_.Inflate(compressed_.data(), size, block_.data(), file_.path(), at);
  loaded_ = true;
  blockAt_ = at;
  blockStart_ = start;
  nextAt_ = at + size;
  return true;
}

std::size_t BgzfReader::ReadAt(std::uint64_t offset, char* out, std::size_t count) {
  if (!loaded_ || offset < blockStart_ || offset >= blockStart_ + blockLength_) {
    const BgzfBlockStart start = index_.BlockOf(offset);
    if (!Load(start.compressed, start.uncompressed)) return 0;
  }
  std::size_t done = 0;
  while (done < count) {
    const std::uint64_t at = offset + done;
    if (at >= blockStart_ + blockLength_) {
      // On to the next block; empty ones (the end-of-file marker) hold nothing.
      if (!Load(nextAt_, blockStart_ + blockLength_)) break;
      continue;
    }
    const std::size_t from = static_cast<std::size_t>(at - blockStart_);
    // With a block of 65280 bytes starting at 65280, a read of 1000 bytes at 130000 takes 560 here
    // and the rest from the next block.
    const std::size_t take = std::min(count - done, blockLength_ - from);
    std::memcpy(out + done, block_.data() + from, take);
    done += take;
  }
  return done;
}

std::uint64_t BgzfReader::UncompressedSize() {
  const std::vector<BgzfBlockStart>& starts = index_.starts();
  const BgzfBlockStart last = starts.empty() ? BgzfBlockStart{} : starts.back();
  std::uint64_t size = last.uncompressed;
  if (!Load(last.compressed, last.uncompressed)) return size;
  // Blocks after the last one indexed are walked too, so the size includes them.
  for (;;) {
    size = blockStart_ + blockLength_;
    if (!Load(nextAt_, size)) return size;
  }
}

}  // namespace mirelta::genome
