// A search pattern prepared for the text search: every byte as a case-folding test, and the
// few bytes that the vector scan tests first.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace mirelta {

/// One byte of the pattern as a test: (text byte | fold) == folded. fold is 0x20 for a letter,
/// which makes A and a equal and touches no other pair; 0 for any other byte, which must match
/// exactly.
struct FoldedByte {
  unsigned char fold;
  unsigned char folded;
};

struct Probe {
  std::size_t offset;
  FoldedByte byte;
};

class PatternMatcher {
 public:
  explicit PatternMatcher(std::string_view pattern) {
    bytes_.reserve(pattern.size());
    for (char c : pattern) {
      unsigned char byte = static_cast<unsigned char>(c);
      unsigned char fold = IsAsciiLetter(byte) ? 0x20 : 0;
      bytes_.push_back({fold, static_cast<unsigned char>(byte | fold)});
    }
    ChooseProbes();
  }

  std::size_t size() const { return bytes_.size(); }
  const std::vector<Probe>& probes() const { return probes_; }

  bool MatchesAt(const unsigned char* text) const {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      if ((text[i] | bytes_[i].fold) != bytes_[i].folded) return false;
    }
    return true;
  }

 private:
  static bool IsAsciiLetter(unsigned char byte) {
    return static_cast<unsigned char>((byte | 0x20) - 'a') < 26;
  }

  /// Up to four pattern bytes tested together across a vector of positions: the first and
  /// the last, and in between preferably bytes other than the four bases, which are rare in a
  /// sequence; else bytes spread evenly. On random bases four probes leave one candidate
  /// position in 256 to verify.
  void ChooseProbes() {
    const std::size_t n = bytes_.size();
    if (n == 0) return;  // an empty pattern is found without a scan
    std::vector<std::size_t> offsets{0};
    if (n > 1) offsets.push_back(n - 1);
    auto add = [&](std::size_t offset) {
      if (offsets.size() < 4 && std::find(offsets.begin(), offsets.end(), offset) == offsets.end())
        offsets.push_back(offset);
    };
    auto isBase = [](FoldedByte byte) {
      return byte.fold && (byte.folded == 'a' || byte.folded == 'c' || byte.folded == 'g' ||
                           byte.folded == 't');
    };
    for (std::size_t offset = 1; offset + 1 < n; ++offset) {
      if (!isBase(bytes_[offset])) add(offset);
    }
    add(n / 3);
    add(2 * n / 3);
    add(n / 2);
    for (std::size_t offset : offsets) probes_.push_back({offset, bytes_[offset]});
  }

  std::vector<FoldedByte> bytes_;
  std::vector<Probe> probes_;
};

}  // namespace mirelta
