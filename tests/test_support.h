// Random texts with a fixed seed and readable failure messages for byte strings.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>

namespace mirelta::test {

// Lengths on both sides of the 16-, 32- and 64-byte vector blocks and their scalar tails.
inline constexpr std::size_t kBlockEdgeLengths[] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  14,  15,  16,  17,  18,  30,  31,  32,  33,  34,   47,
    48, 49, 62, 63, 64, 65, 66, 95, 96, 97, 100, 127, 128, 129, 130, 255, 256, 257, 1000, 5000};

// Lengths around 16 KB and well beyond, so that work done in chunks crosses chunk boundaries.
inline constexpr std::size_t kChunkEdgeLengths[] = {16383, 16384, 16385, 32769, 100000};

class TextGenerator {
 public:
  explicit TextGenerator(std::uint32_t seed) : engine_(seed) {}

  // Uniform in 0 .. bound - 1; bound must be positive.
  std::size_t Below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(engine_);
  }

  bool OneIn(std::size_t count) { return Below(count) == 0; }

  // Bytes over all 256 values.
  std::string AnyBytes(std::size_t length) {
    std::string text(length, '\0');
    for (char& byte : text) byte = static_cast<char>(Below(256));
    return text;
  }

  std::string FromAlphabet(std::string_view alphabet, std::size_t length) {
    std::string text(length, '\0');
    for (char& byte : text) byte = alphabet[Below(alphabet.size())];
    return text;
  }

  // Randomly chosen pieces joined, then cut to exactly length bytes.
  std::string FromPieces(std::span<const std::string_view> pieces, std::size_t length) {
    std::string text;
    while (text.size() < length) text += pieces[Below(pieces.size())];
    text.resize(length);
    return text;
  }

  // Each ASCII letter has an even chance of changing case; other bytes stay.
  std::string FlipCaseAtRandom(std::string_view text) {
    std::string flipped(text);
    for (char& byte : flipped) {
      const bool isLetter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
      if (isLetter && OneIn(2)) byte = static_cast<char>(byte ^ 0x20);
    }
    return flipped;
  }

 private:
  std::mt19937 engine_;
};

// The text with control and non-ASCII bytes written as C escapes, cut after limit bytes.
inline std::string Escaped(std::string_view text, std::size_t limit = 200) {
  std::string result = "\"";
  for (std::size_t index = 0; index < text.size() && index < limit; ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (byte == '\r') {
      result += "\\r";
    } else if (byte == '\n') {
      result += "\\n";
    } else if (byte == '\t') {
      result += "\\t";
    } else if (byte == '\\' || byte == '"') {
      result += '\\';
      result += static_cast<char>(byte);
    } else if (byte < 32 || byte >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      result += hex;
    } else {
      result += static_cast<char>(byte);
    }
  }
  result += "\"";
  if (text.size() > limit) result += "... (" + std::to_string(text.size()) + " bytes)";
  return result;
}

// Equality of two byte strings; on a difference, the lengths and the bytes around the first
// differing offset.
inline ::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  const std::size_t common = std::min(expected.size(), actual.size());
  std::size_t firstDifference = 0;
  while (firstDifference < common && expected[firstDifference] == actual[firstDifference]) {
    ++firstDifference;
  }
  const std::size_t excerptStart = firstDifference > 16 ? firstDifference - 16 : 0;
  return ::testing::AssertionFailure()
         << "expected " << expected.size() << " bytes, got " << actual.size()
         << "; first difference at offset " << firstDifference << " (excerpts from offset "
         << excerptStart << ")\n  expected: " << Escaped(expected.substr(excerptStart), 48)
         << "\n  actual:   " << Escaped(actual.substr(excerptStart), 48);
}

}  // namespace mirelta::test
