// The cleanup of a pasted or loaded sequence and the four alphabet conversions.
#include "sequence/dispatch.h"
#include "base/simd.h"
#include "sequence/sequence.h"

namespace mirelta {
namespace {

/// Gives back the room reserved for the cleanup's worst case when much of it went unused (a
/// text of many blanks); a FASTA file loses only its line breaks and keeps the room.
void ReleaseUnused(std::string& result) {
  if (result.size() < result.capacity() / 4 * 3) result.shrink_to_fit();
}

/// The text with every byte mapped by one of the byte kernels.
std::string MapText(std::string_view text, ByteKernel Kernels::*kernel) {
  const ByteKernel mapBytes = ActiveKernels().*kernel;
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
  std::string result(body.size() + kCleanSlack, '\0');
  result.resize(ActiveKernels().cleanPiece(body, result.data()) - result.data());
  ReleaseUnused(result);
  return result;
}

std::string FormatLines(std::string_view text, std::span<const LineSpan> lines) {
  std::size_t total = 0;
  for (const LineSpan& line : lines) total += line.length;
  std::string result(total + kCleanSlack, '\0');
  char* out = result.data();
  const Kernels& kernels = ActiveKernels();
  for (const LineSpan& line : lines) {
    out = kernels.cleanPiece(text.substr(line.start, line.length), out);
  }
  result.resize(out - result.data());
  ReleaseUnused(result);
  return result;
}

void MapPiece(ByteMap map, std::string_view text, std::size_t from, std::size_t to, char* out) {
  static constexpr ByteKernel Kernels::*kKernels[] = {
      &Kernels::complementBytes, &Kernels::toRnaBytes, &Kernels::toDnaBytes,
      &Kernels::toUpperBytes, &Kernels::toLowerBytes};
  (ActiveKernels().*kKernels[static_cast<int>(map)])(text.data() + from, to - from, out);
}

std::string ConvertToRna(std::string_view text) { return MapText(text, &Kernels::toRnaBytes); }
std::string ConvertToDna(std::string_view text) { return MapText(text, &Kernels::toDnaBytes); }
std::string ConvertToUpper(std::string_view text) { return MapText(text, &Kernels::toUpperBytes); }
std::string ConvertToLower(std::string_view text) { return MapText(text, &Kernels::toLowerBytes); }

}  // namespace mirelta
