#include "genome/region.h"

#include <cmath>

namespace mirelta::genome {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/// The character at `at`, or NUL past the end (as the end of a C string).
char At(std::string_view text, std::size_t at) { return at < text.size() ? text[at] : '\0'; }

/// Reads start and end from `coordinates`, the text after the name's colon, into `region`.
void ReadCoordinates(std::string_view coordinates, Region& region) {
  const auto unexpected = [&](std::size_t at) {
    region.problem = "unexpected \"" + std::string(coordinates.substr(at)) + "\" after the region";
    region.entry = nullptr;
  };
  std::size_t stop = 0;
  const std::int64_t start = ParseRegionNumber(coordinates, stop);
  std::int64_t begin = start == std::numeric_limits<std::int64_t>::min() ? start : start - 1;
  char next = At(coordinates, stop);
  if (begin < 0 && begin != -1) {
    // "-N": the first N bases; a negative start followed by an end is no region.
    if (next == '-') {
      region.problem = "coordinates must be 1 or more";
      region.entry = nullptr;
      return;
    }
    if (next != '\0' && next != ',' && !IsDigit(next)) return unexpected(stop);
    region.begin = 0;
    region.end = -(begin + 1);
    return;
  }
  if (begin == -1 && (next == '\0' || next == ',' || IsDigit(next))) {
    region.begin = 0;  // "name:" or "name:0": the whole record
    region.end = kToRecordEnd;
    return;
  }
  std::int64_t end = kToRecordEnd;
  if (next == '-') {
    std::size_t endStop = 0;
    const std::string_view rest = coordinates.substr(stop + 1);
    end = ParseRegionNumber(rest, endStop);
    next = At(rest, endStop);
    if (next != '\0' && next != ',') return unexpected(stop + 1 + endStop);
  } else if (next != '\0') {
    return unexpected(stop);
  }
  if (end == 0) end = kToRecordEnd;
  if (begin >= end) {
    region.problem = "its start is after its end";
    region.entry = nullptr;
    return;
  }
  region.begin = begin;
  region.end = end;
}

}  // namespace

std::int64_t ParseRegionNumber(std::string_view text, std::size_t& stop) {
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  bool negative = false;
  if (At(text, at) == '+' || At(text, at) == '-') negative = text[at++] == '-';
  // The digits, fraction digits included, in a long double: exact up to 2^64.
  long double value = 0;
  int scale = 0;  // the power of ten to apply
  bool anyDigit = false;
  for (; at < text.size() && (IsDigit(text[at]) || text[at] == ','); ++at) {
    if (text[at] == ',') continue;
    value = value * 10 + (text[at] - '0');
    anyDigit = true;
  }
  if (At(text, at) == '.') {
    for (++at; at < text.size() && IsDigit(text[at]); ++at) {
      value = value * 10 + (text[at] - '0');
      --scale;
      anyDigit = true;
    }
  }
  if (!anyDigit) {
    stop = 0;
    return 0;
  }
  // An exponent: 'e' and its sign are taken even without a digit after them ("8e+" is 8).
  const bool hasExponent = At(text, at) == 'e' || At(text, at) == 'E';
  if (hasExponent) {
    ++at;
    const bool down = At(text, at) == '-';
    if (At(text, at) == '+' || At(text, at) == '-') ++at;
    int exponent = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
      exponent = std::min(exponent * 10 + (text[at] - '0'), 100000);
    }
    scale += down ? -exponent : exponent;
  }
  switch (hasExponent ? '\0' : At(text, at)) {  // a suffix only without an exponent
    case 'k': case 'K': scale += 3; ++at; break;
    case 'm': case 'M': scale += 6; ++at; break;
    case 'g': case 'G': scale += 9; ++at; break;
    default: break;
  }
  stop = at;
  if (value == 0) return 0;  // whatever its exponent (0 times 10^100000 is no number)
  value = std::trunc(value * std::pow(10.0L, static_cast<long double>(scale)));
  constexpr long double kMax = static_cast<long double>(std::numeric_limits<std::int64_t>::max());
  if (!(value < kMax)) return negative ? std::numeric_limits<std::int64_t>::min()
                                       : std::numeric_limits<std::int64_t>::max();
  const auto whole = static_cast<std::int64_t>(value);
  return negative ? -whole : whole;
}

Region ParseRegion(std::string_view text, const FaiIndex& index) {
  Region region;
  if (text.starts_with('{')) {
    const std::size_t close = text.find('}');
    if (close == std::string_view::npos) {
      region.problem = "a '{' without its '}'";
      return region;
    }
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') return region;
    region.entry = index.Find(text.substr(1, close - 1));
    if (region.entry && !rest.empty()) ReadCoordinates(rest.substr(1), region);
    return region;
  }
  const std::size_t colon = text.rfind(':');
  region.entry = index.Find(text);
  if (colon == std::string_view::npos) return region;
  if (region.entry) {
    // A whole name that holds a colon, unless the part before the colon is a name too.
    if (index.Find(text.substr(0, colon))) {
      region.entry = nullptr;
      region.problem = "ambiguous: write {" + std::string(text) + "} or {" +
                       std::string(text.substr(0, colon)) + "}" +
                       std::string(text.substr(colon));
    }
    return region;
  }
  region.entry = index.Find(text.substr(0, colon));
  if (region.entry) ReadCoordinates(text.substr(colon + 1), region);
  return region;
}

std::uint64_t Region::First() const {
  return begin < 0 || static_cast<std::uint64_t>(begin) >= entry->length
             ? 0
             : static_cast<std::uint64_t>(begin);
}

std::uint64_t Region::Last() const {
  if (begin < 0 || static_cast<std::uint64_t>(begin) >= entry->length) return 0;
  return std::min(static_cast<std::uint64_t>(end), entry->length);
}

bool Region::RunsPast() const {
  return First() < Last() && end != kToRecordEnd && static_cast<std::uint64_t>(end) > entry->length;
}

}  // namespace mirelta::genome
