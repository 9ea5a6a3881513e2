// The cleanup of a pasted or loaded sequence and the four alphabet conversions.
#include <cstdint>

#include "sequence/sequence.h"
#include "sequence/simd.h"

namespace mirelta {
namespace {

constexpr unsigned char kBlank = ' ';
constexpr unsigned char kLastTrimByte = 32;  // bytes 0-32 are trimmed from line ends

bool IsTrim(unsigned char byte) { return byte <= kLastTrimByte; }
bool IsLineBreak(unsigned char byte) { return byte == '\r' || byte == '\n'; }

// The cleanup sees a line as alternating runs of content bytes (above 32) and of trim bytes
// (0-32). Content is kept whole. A trim run is dropped when it touches either end of the line
// or holds a line break (it ends one line and starts the next); otherwise it lies inside a
// line and keeps every byte but its blanks. So blanks, CR and LF never stay, and only a run
// that holds another control byte (a tab, say) needs to know where it stands.

/// The start of the trim run that holds `p`.
const unsigned char* RunStart(const unsigned char* p, const unsigned char* lineBegin) {
  while (p != lineBegin && IsTrim(p[-1])) --p;
  return p;
}

/// Handles the trim run that starts at `begin`: copies what of it stays to `out` and returns
/// where the run ends.
const unsigned char* CleanTrimRun(const unsigned char* begin, const unsigned char* lineBegin,
                                  const unsigned char* lineEnd, char*& out) {
  const unsigned char* end = begin;
  bool hasLineBreak = false;
  while (end != lineEnd && IsTrim(*end)) {
    hasLineBreak |= IsLineBreak(*end);
    ++end;
  }
  if (begin != lineBegin && end != lineEnd && !hasLineBreak) {
    for (const unsigned char* p = begin; p != end; ++p) {
      if (*p != kBlank) *out++ = static_cast<char>(*p);
    }
  }
  return end;
}

/// Room that the vector kernel may write past the end of its output.
constexpr std::size_t kSlack = 32;

/// Copies the content bytes among the first `count` bytes from `p` on, whose trim bytes
/// `trim` marks, with a whole-vector store per content run.
template <class Vec>
[[gnu::always_inline]] inline char* CopyContent(const unsigned char* p, std::uint32_t trim,
                                                unsigned count, char* out) {
  const std::uint64_t stops = trim | ~std::uint64_t{0} << count;
  for (unsigned position = 0;;) {
    std::uint64_t content = ~stops >> position;
    if (content == 0) return out;
    position += __builtin_ctzll(content);
    unsigned length = __builtin_ctzll(stops >> position);
    simd::Store(out, simd::Load<Vec>(reinterpret_cast<const char*>(p + position)));
    out += length;
    position += length;
  }
}

/// Writes the cleaned form of one piece of text (which may hold several lines) to `out` and
/// returns the end of what it wrote; it may write up to kSlack bytes further.
template <class Vec>
[[gnu::always_inline]] inline char* CleanPiece(std::string_view piece, char* out) {
  constexpr unsigned kWidth = sizeof(Vec);
  static_assert(kWidth <= kSlack);
  const auto* begin = reinterpret_cast<const unsigned char*>(piece.data());
  const auto* end = begin + piece.size();
  const unsigned char* p = begin;
  // Two vectors of room: CopyContent reloads from inside the current one.
  while (end - p >= static_cast<std::ptrdiff_t>(2 * kWidth)) {
    Vec bytes = simd::Load<Vec>(reinterpret_cast<const char*>(p));
    std::uint32_t trim = simd::BitMask(Vec(bytes <= kLastTrimByte));
    if (trim == 0) {
      simd::Store(out, bytes);
      out += kWidth;
      p += kWidth;
      continue;
    }
    std::uint32_t mayStay =
        simd::BitMask(Vec((bytes < kBlank) & (bytes != '\r') & (bytes != '\n')));
    unsigned plain = mayStay ? __builtin_ctz(mayStay) : kWidth;
    out = CopyContent<Vec>(p, trim, plain, out);
    if (mayStay) {
      p = CleanTrimRun(RunStart(p + plain, begin), begin, end, out);
    } else {
      p += kWidth;
    }
  }
  while (p != end) {
    if (IsTrim(*p)) {
      p = CleanTrimRun(RunStart(p, begin), begin, end, out);
    } else {
      *out++ = static_cast<char>(*p++);
    }
  }
  return out;
}

[[gnu::target("avx2")]] char* CleanPieceAvx2(std::string_view piece, char* out) {
  return CleanPiece<simd::Vec32>(piece, out);
}

char* CleanPieceSse2(std::string_view piece, char* out) {
  return CleanPiece<simd::Vec16>(piece, out);
}

char* Clean(std::string_view piece, char* out) {
  return simd::HasAvx2() ? CleanPieceAvx2(piece, out) : CleanPieceSse2(piece, out);
}

/// Gives back the room reserved for the cleanup's worst case when much of it went unused (a
/// text of many blanks); a FASTA file loses only its line breaks and keeps the room.
void ReleaseUnused(std::string& result) {
  if (result.size() < result.capacity() / 4 * 3) result.shrink_to_fit();
}

template <class ByteMap>
[[gnu::always_inline]] inline void MapBytes(const char* in, std::size_t count, char* out,
                                            ByteMap map) {
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = static_cast<char>(map(static_cast<unsigned char>(in[i])));
  }
}

// Branch-free byte rules, so that the compiler turns each loop into vector code.

[[gnu::target_clones("avx2", "default")]] void ToRnaBytes(const char* in, std::size_t count,
                                                          char* out) {
  MapBytes(in, count, out, [](unsigned char c) -> unsigned char {
    return c ^ ((c & 0xDF) == 'T' ? ('T' ^ 'U') : 0);
  });
}

[[gnu::target_clones("avx2", "default")]] void ToDnaBytes(const char* in, std::size_t count,
                                                          char* out) {
  MapBytes(in, count, out, [](unsigned char c) -> unsigned char {
    return c ^ ((c & 0xDF) == 'U' ? ('T' ^ 'U') : 0);
  });
}

[[gnu::target_clones("avx2", "default")]] void ToUpperBytes(const char* in, std::size_t count,
                                                            char* out) {
  MapBytes(in, count, out, [](unsigned char c) -> unsigned char {
    return c - (static_cast<unsigned char>(c - 'a') < 26 ? 'a' - 'A' : 0);
  });
}

[[gnu::target_clones("avx2", "default")]] void ToLowerBytes(const char* in, std::size_t count,
                                                            char* out) {
  MapBytes(in, count, out, [](unsigned char c) -> unsigned char {
    return c + (static_cast<unsigned char>(c - 'A') < 26 ? 'a' - 'A' : 0);
  });
}

std::string MapText(std::string_view text, void (*mapBytes)(const char*, std::size_t, char*)) {
  return simd::FilledString(text.size(),
                            [&](char* out) { mapBytes(text.data(), text.size(), out); });
}

}  // namespace

std::string_view WithoutHeader(std::string_view text) {
  if (text.empty() || text.front() != '>') return text;
  std::size_t carriageReturn = text.find('\r');
  if (carriageReturn == std::string_view::npos) return text;
  return text.substr(carriageReturn + 1);
}

std::string FormatSequence(std::string_view text) {
  // Line breaks are trim bytes, so cleaning the whole text at once trims every line.
  std::string_view body = WithoutHeader(text);
  std::string result(body.size() + kSlack, '\0');
  result.resize(Clean(body, result.data()) - result.data());
  ReleaseUnused(result);
  return result;
}

std::string FormatLines(std::string_view text, std::span<const LineSpan> lines) {
  std::size_t total = 0;
  for (const LineSpan& line : lines) total += line.length;
  std::string result(total + kSlack, '\0');
  char* out = result.data();
  for (const LineSpan& line : lines) out = Clean(text.substr(line.start, line.length), out);
  result.resize(out - result.data());
  ReleaseUnused(result);
  return result;
}

std::string ConvertToRna(std::string_view text) { return MapText(text, ToRnaBytes); }
std::string ConvertToDna(std::string_view text) { return MapText(text, ToDnaBytes); }
std::string ConvertToUpper(std::string_view text) { return MapText(text, ToUpperBytes); }
std::string ConvertToLower(std::string_view text) { return MapText(text, ToLowerBytes); }

}  // namespace mirelta
