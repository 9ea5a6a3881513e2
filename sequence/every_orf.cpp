#include "sequence/every_orf.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "sequence/dispatch.h"
#include "sequence/orf_scan.h"

namespace mirelta {
namespace {

constexpr std::size_t kBlock = 64;
constexpr std::size_t kRunBlocks = 1024;  // the codons of 64 K positions at a time

/// The codon masks of consecutive blocks from `base` on.
struct MaskRun {
  std::size_t base = 0;
  std::vector<CodonMasks> blocks;

  bool Holds(std::size_t position) const {
    return position >= base && position - base < blocks.size() * kBlock;
  }
};

class OrfWalk {
 public:
  OrfWalk(std::size_t size, const TextRange& text, const OrfCodons& codons)
      : size_(size), positions_(size >= 3 ? size - 2 : 0), text_(text), codons_(codons) {}

  void Run(std::size_t first, const std::function<void(const Orf&)>& report) {
    for (std::size_t base = first; base < positions_; base += kRunBlocks * kBlock) {
      Fill(starts_, base);
      for (std::size_t block = 0; block < starts_.blocks.size(); ++block) {
        const std::size_t blockBase = base + block * kBlock;
        for (std::uint64_t starts = starts_.blocks[block].starts; starts; starts &= starts - 1) {
          const std::size_t start = blockBase + __builtin_ctzll(starts);
          const std::optional<std::size_t> stop = StopFrom(start % 3, start + 3);
          if (stop) report(Orf{start + 1, *stop + 3 - start});
        }
      }
    }
  }

 private:
  /// Makes `run` the masks of the blocks from `base` on, up to kRunBlocks of them.
  void Fill(MaskRun& run, std::size_t base) {
    const std::size_t blocks = std::min(kRunBlocks, (positions_ - base + kBlock - 1) / kBlock);
    const std::string_view bytes = text_(base, std::min(size_, base + blocks * kBlock + 2));
    run.base = base;
    run.blocks.resize(blocks);
    ActiveKernels().codonMasks(reinterpret_cast<const unsigned char*>(bytes.data()),
                               bytes.size(), blocks, codons_, run.blocks.data());
  }

  /// The first stop codon of `frame` at or after `at`. A frame's answer holds for every later
  /// `at` up to its stop, and a frame without one has none later either, so each stretch of a
  /// frame is looked through once.
  std::optional<std::size_t> StopFrom(std::size_t frame, std::size_t at) {
    std::optional<KnownStop>& known = stops_[frame];
    if (known && at >= known->from && (!known->stop || *known->stop >= at)) return known->stop;
    known = KnownStop{at, std::nullopt};
    for (std::size_t position = at; position < positions_;) {
      MaskRun* run = starts_.Holds(position) ? &starts_ : &ahead_;
      if (!run->Holds(position)) Fill(ahead_, position);
      const std::size_t block = (position - run->base) / kBlock;
      const std::size_t blockBase = run->base + block * kBlock;
      const std::uint64_t stops = run->blocks[block].stops & FrameBits(blockBase, frame) &
                                  (~std::uint64_t{0} << (position - blockBase));
      if (stops) {
        known->stop = blockBase + __builtin_ctzll(stops);
        break;
      }
      position = blockBase + kBlock;
    }
    return known->stop;
  }

  std::size_t size_;
  std::size_t positions_;  // where a codon can start: every position but the last two
  const TextRange& text_;
  OrfCodons codons_;
  MaskRun starts_;  // the blocks whose start codons are being reported
  MaskRun ahead_;   // blocks past them, where a frame looks for its stop codon
  KnownStops stops_;  // each frame's stop codon as last looked for
};

}  // namespace

void ForEachOrf(std::size_t size, const TextRange& text, std::size_t from,
                const OrfCodons& codons, const std::function<void(const Orf&)>& report) {
  OrfWalk(size, text, codons).Run(std::max<std::size_t>(from, 1) - 1, report);
}

void ForEachOrf(std::string_view text, std::size_t from, const OrfCodons& codons,
                const std::function<void(const Orf&)>& report) {
  const TextRange range = [text](std::size_t begin, std::size_t end) {
    return text.substr(begin, end - begin);
  };
  ForEachOrf(text.size(), range, from, codons, report);
}

}  // namespace mirelta
