// The state of the open-reading-frame search as it takes the start and stop codons of the
// text block by block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "sequence/sequence.h"

namespace mirelta {

/// Start and stop codons found in a block of up to 64 positions: bit i stands for the codon
/// that starts at the block's position i.
struct CodonMasks {
  std::uint64_t starts = 0;
  std::uint64_t stops = 0;
};

/// The forward scan of start codons, kept per reading frame (position modulo 3). Only the
/// first start codon of each frame matters: a later one in the same frame has an in-frame stop
/// only if the first has one, and the first has the nearer. The ORF is the frame whose first
/// start codon has a stop codon and comes earliest, which the scan knows once every frame
/// with an earlier start codon has its stop codon or the text ends.
class OrfScan {
 public:
  /// Takes the codons of the block at 0-based position `base`; true once the result is known.
  bool Take(std::size_t base, CodonMasks masks) {
    if (masks.starts) lastStart_ = base + 63 - __builtin_clzll(masks.starts);
    for (int frame = 0; frame < 3; ++frame) {
      Frame& state = frames_[frame];
      if (state.stop) continue;
      std::uint64_t inFrame = FrameMask(base, frame);
      if (!state.start) {
        std::uint64_t starts = masks.starts & inFrame;
        if (!starts) continue;
        state.start = base + __builtin_ctzll(starts);
      }
      // A stop codon counts from three positions after the start codon on.
      std::size_t from = *state.start + 3;
      std::uint64_t stops = masks.stops & inFrame;
      if (from > base) stops &= from - base >= 64 ? 0 : ~std::uint64_t{0} << (from - base);
      if (stops) state.stop = base + __builtin_ctzll(stops);
    }
    return Settled();
  }

  /// Whether a frame holds a start codon that still waits for its stop codon.
  bool WaitingForStop() const {
    for (const Frame& state : frames_) {
      if (state.start && !state.stop) return true;
    }
    return false;
  }

  OrfResult Result() const {
    const Frame* best = Best();
    if (!best) return {std::nullopt, lastStart_ ? std::optional(*lastStart_ + 1) : std::nullopt};
    Orf orf{*best->start + 1, *best->stop + 3 - *best->start};
    return {orf, orf.start};
  }

 private:
  struct Frame {
    std::optional<std::size_t> start;
    std::optional<std::size_t> stop;
  };

  static std::uint64_t FrameMask(std::size_t base, int frame) {
    constexpr std::uint64_t kEveryThird = 0x9249249249249249;  // bits 0, 3, ..., 63
    return kEveryThird << ((frame - base % 3 + 3) % 3);
  }

  const Frame* Best() const {
    const Frame* best = nullptr;
    for (const Frame& state : frames_) {
      if (state.stop && (!best || *state.start < *best->start)) best = &state;
    }
    return best;
  }

  bool Settled() const {
    const Frame* best = Best();
    if (!best) return false;
    for (const Frame& state : frames_) {
      if (state.start && !state.stop && *state.start < *best->start) return false;
    }
    return true;
  }

  std::array<Frame, 3> frames_;
  std::optional<std::size_t> lastStart_;
};

}  // namespace mirelta
