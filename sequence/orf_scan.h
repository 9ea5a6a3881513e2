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

/// The bits of a block of 64 positions from `base` whose positions lie in `frame` (the
/// position modulo 3).
inline std::uint64_t FrameBits(std::size_t base, std::size_t frame) {
  constexpr std::uint64_t kEveryThird = 0x9249249249249249;  // bits 0, 3, ..., 63
  return kEveryThird << ((frame + 3 - base % 3) % 3);
}

/// What a scan found out of a frame's stop codons, for a later scan of the same text: the
/// first stop codon of the frame at or after `from`, or none up to the text's end.
struct KnownStop {
  std::size_t from;
  std::optional<std::size_t> stop;
};
using KnownStops = std::array<std::optional<KnownStop>, 3>;  // by frame (position modulo 3)

/// The forward scan of start codons, kept per reading frame (position modulo 3). Only the
/// first start codon of each frame matters: a later one in the same frame has an in-frame stop
/// only if the first has one, and the first has the nearer. The ORF is the frame whose first
/// start codon has a stop codon and comes earliest, which the scan knows once every frame
/// with an earlier start codon has its stop codon or the text ends. A frame whose stop codon
/// an earlier scan of the same text found (Know) takes it without looking again, so that a walk
/// from ORF to ORF reads each stretch of a frame once.
class OrfScan {
 public:
  OrfScan() = default;
  explicit OrfScan(const KnownStops& known) : known_(known) {}

  /// What this scan found out: each frame's stop codon for its first start codon, and, when
  /// the scan ran to the end of the text (`reachedEnd`), that a frame still waiting has none.
  KnownStops Learned(bool reachedEnd) const {
    KnownStops learned;
    for (int frame = 0; frame < 3; ++frame) {
      const Frame& state = frames_[frame];
      if (!state.start) continue;
      if (state.stop || state.noStop || reachedEnd) {
        learned[frame] = KnownStop{*state.start + 3, state.stop};
      }
    }
    return learned;
  }

  /// Takes the codons of the block at 0-based position `base`; true once the result is known.
  bool Take(std::size_t base, CodonMasks masks) {
    if (masks.starts) lastStart_ = base + 63 - __builtin_clzll(masks.starts);
    for (int frame = 0; frame < 3; ++frame) {
      Frame& state = frames_[frame];
      if (state.stop || state.noStop) continue;
      std::uint64_t inFrame = FrameBits(base, frame);
      if (!state.start) {
        std::uint64_t starts = masks.starts & inFrame;
        if (!starts) continue;
        state.start = base + __builtin_ctzll(starts);
        if (TakeKnown(state, known_[frame])) continue;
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
      if (state.start && !state.stop && !state.noStop) return true;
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
    bool noStop = false;  // known to have none up to the text's end
  };

  /// Gives the frame's new start codon its stop codon where `known` holds it: the first stop
  /// at or after `from` is the first after the start too when it lies between them.
  static bool TakeKnown(Frame& state, const std::optional<KnownStop>& known) {
    const std::size_t after = *state.start + 3;
    if (!known || after < known->from) return false;
    if (!known->stop) {
      state.noStop = true;
      return true;
    }
    if (after > *known->stop) return false;
    state.stop = known->stop;
    return true;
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
      if (state.start && !state.stop && !state.noStop && *state.start < *best->start) {
        return false;
      }
    }
    return true;
  }

  std::array<Frame, 3> frames_;
  KnownStops known_;
  std::optional<std::size_t> lastStart_;
};

}  // namespace mirelta
