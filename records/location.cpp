/*
 * Turns the text of a location into parts, from the outside in. ParseLocation takes off an outer
 * complement and a join, order or bond, and hands each piece to ReadPart, which appends one part,
 * or two across the origin, with its ends read by ReadPosition and Number. ReadPart reports only a
 * complement written in the piece itself; ParseLocation then gives the other parts the outer
 * strand and puts the parts in order. The full text travels along as `whole`, so that an error
 * quotes the location as it was given.
 */
#include "records/location.h"

#include <algorithm>
#include <limits>

namespace mirelta::records {

namespace {

constexpr std::string_view kComplement = "complement(";
constexpr std::string_view kOneOf = "one-of(";

[[noreturn]] void Fail(std::string_view text, const std::string& reason) {
  throw LocationError("'" + std::string(text) + "': " + reason);
}

bool IsDigit(char letter) { return letter >= '0' && letter <= '9'; }

/// The text between `open` and a closing bracket that ends `text`; nullopt when `text` does not
/// start with `open` or end with ")".
std::optional<std::string_view> Inside(std::string_view text, std::string_view open) {
  if (!text.starts_with(open) || !text.ends_with(')') || text.size() < open.size() + 1) {
    return std::nullopt;
  }
  return text.substr(open.size(), text.size() - open.size() - 1);
}

/// `digits` as a number; `whole` is the location, for the reason.
std::uint64_t Number(std::string_view digits, std::string_view whole) {
  if (digits.starts_with('-')) Fail(whole, "a negative position");
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
    Fail(whole, "'" + std::string(digits) + "' is no position");
  }
  constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
  std::uint64_t value = 0;
  for (const char digit : digits) {
    const auto next = static_cast<std::uint64_t>(digit - '0');
    // Tested before the multiplication, so value never overflows. The largest position is
    // 9223372036854775807: with 922337203685477580 read so far, a last digit 7 passes and an 8 is
    // refused.
    if (value > (kLargest - next) / 10) Fail(whole, "a position too large");
    value = value * 10 + next;
  }
  return value;
}

struct Position {
  std::uint64_t value;  // 0-based for a start, 1-based (one past, 0-based) for an end
  Fuzz fuzz;
};

/// A position written as "123", "<123" or ">123"; with `wide`, also "(120.125)" and
/// "one-of(120,123)", taken at their widest. `start`: the first base of a part, counted from 0.
Position ReadPosition(std::string_view text, bool start, bool wide, std::string_view whole) {
  Position position{0, Fuzz::kExact};
  if (text.starts_with('<') || text.starts_with('>')) {
    position = {Number(text.substr(1), whole), text[0] == '<' ? Fuzz::kBefore : Fuzz::kAfter};
  } else if (const auto range = Inside(text, "("); wide && range) {
    // For "(120.125)" a start takes 120 and an end takes 125, so the part covers every base the
    // text allows.
    const std::size_t dot = range->find('.');
    if (dot == std::string_view::npos) Fail(whole, "'" + std::string(text) + "' is no position");
    const std::uint64_t first = Number(range->substr(0, dot), whole);
    const std::uint64_t last = Number(range->substr(dot + 1), whole);
    position = {start ? first : last, Fuzz::kWithin};
  } else if (const auto choices = Inside(text, kOneOf); wide && choices) {
    // The first choice replaces both initial values. An empty choice, as in "one-of(120,)", is
    // refused by Number.
    std::uint64_t lowest = std::numeric_limits<std::uint64_t>::max(), highest = 0;
    for (std::string_view rest = *choices;;) {
      const std::size_t comma = rest.find(',');
      const std::uint64_t choice = Number(rest.substr(0, comma), whole);
      lowest = std::min(lowest, choice);
      highest = std::max(highest, choice);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    position = {start ? lowest : highest, Fuzz::kOneOf};
  } else {
    position = {Number(text, whole), Fuzz::kExact};
  }
  if (start) {
    // Must come before the decrement, which would wrap an unsigned 0 around to the largest value.
    if (position.value == 0) Fail(whole, "a part starts at 0 (positions count from 1)");
    --position.value;
  }
  return position;
}

/// Appends one part written as "123..456", "<1..>9", "(1.5)..9", "5", "5^6" or "bond(5)", any
/// of them after a reference "X:" or inside complement(...); two where a range runs across the
/// origin. Returns the strand written: kReverse for complement(...), else kNone.
Strand ReadPart(std::string_view text, const LocationContext& context,
                std::vector<LocationPart>& parts, std::string_view whole) {
  Strand strand = Strand::kNone;
  if (text.starts_with(kComplement)) {
    const auto inside = Inside(text, kComplement);
    if (!inside) Fail(whole, "complement( without its closing bracket");
    text = *inside;
    strand = Strand::kReverse;
    if (text.starts_with(kComplement)) Fail(whole, "a complement inside a complement");
  }
  // Only a list with a comma is refused here; "bond(5)" passes and loses its wrapping further
  // down.
  for (const std::string_view open : {"join(", "order(", "bond(", "complement("}) {
    if (text.starts_with(open) && text.find(',') != std::string_view::npos) {
      Fail(whole, std::string(open) + ") inside another");
    }
  }
  LocationPart part;
  part.strand = strand;
  // "J00194.1:100..202" splits into the reference "J00194.1" and the range "100..202". With more
  // than one colon the text stays whole, and Number refuses it later.
  if (std::count(text.begin(), text.end(), ':') == 1) {
    const std::size_t colon = text.find(':');
    part.reference = text.substr(0, colon);
    text.remove_prefix(colon + 1);
  }
  if (const std::size_t caret = text.find('^'); caret != std::string_view::npos) {
    const std::uint64_t before = Number(text.substr(0, caret), whole);
    const std::uint64_t after = Number(text.substr(caret + 1), whole);
    // On a record of length 100, "100^1" names the last and the first base, which are neighbours
    // although 101 is not 1. Without a declared length this case cannot be recognized and is
    // refused.
    const bool acrossTheOrigin = context.length && before == *context.length && after == 1;
    if (before + 1 != after && !acrossTheOrigin) {
      Fail(whole, "a between position must name two neighbouring bases");
    }
    part.start = part.end = before;
    parts.push_back(std::move(part));
    return strand;
  }
  if (const auto bonded = Inside(text, "bond(")) text = *bonded;
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos) {
    // The same text is read as a start and as an end: "5" gives 4 and 5, thus one base, and "<5"
    // marks both ends as kBefore. The wide forms are off, so "(1.5)" is accepted only as an end of
    // a range.
    const Position start = ReadPosition(text, true, false, whole);
    const Position end = ReadPosition(text, false, false, whole);
    part.start = start.value;
    part.end = end.value;
    part.startFuzz = start.fuzz;
    part.endFuzz = end.fuzz;
    parts.push_back(std::move(part));
    return strand;
  }
  if (text.find("..", dots + 2) != std::string_view::npos)
    Fail(whole, "a range of more than two ends");
  const Position start = ReadPosition(text.substr(0, dots), true, true, whole);
  const Position end = ReadPosition(text.substr(dots + 2), false, true, whole);
  part.startFuzz = start.fuzz;
  part.endFuzz = end.fuzz;
  // Compares a 0-based start with a 1-based end: "5..4" gives 4 and 4 and stays one empty part,
  // while "5..3" gives 4 and 3 and goes on to the origin case.
  if (start.value <= end.value) {
    part.start = start.value;
    part.end = end.value;
    parts.push_back(std::move(part));
    return strand;
  }
  // A range whose start lies after its end runs across the origin of a circular record.
  if (!context.circular)
    Fail(whole, "its start lies after its end, and the record is not circular");
  if (!context.length)
    Fail(whole, "it runs across the origin of a record whose length is not known");
  if (start.value > *context.length) Fail(whole, "it starts after the record's end");
  // Both copies keep the strand and the reference; the two ends made by the cut are exact. On a
  // circular record of length 100, "<90..10" gives [89, 100) with a kBefore start, then [0, 10).
  LocationPart toTheEnd = part, fromTheStart = part;
  toTheEnd.start = start.value;
  toTheEnd.end = *context.length;
  toTheEnd.endFuzz = Fuzz::kExact;
  fromTheStart.start = 0;
  fromTheStart.startFuzz = Fuzz::kExact;
  fromTheStart.end = end.value;
  // Inside its own complement the range is read backwards, so the part from the start comes first.
  // An outer complement is not seen here; ParseLocation reverses the parts for it.
  if (strand == Strand::kReverse) std::swap(toTheEnd, fromTheStart);
  parts.push_back(std::move(toTheEnd));
  parts.push_back(std::move(fromTheStart));
  return strand;
}

/// The parts of a join, order or bond: split at the commas outside brackets, empty ones left
/// out, as Biopython leaves them.
std::vector<std::string_view> SplitParts(std::string_view text) {
  std::vector<std::string_view> pieces;
  int depth = 0;
  std::size_t from = 0;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    // The end of the text acts as a last comma, so the final piece needs no code of its own.
    // Commas in brackets do not split: "1..2,one-of(3,5)..9" gives "1..2" and "one-of(3,5)..9".
    const char letter = at < text.size() ? text[at] : ',';
    if (letter == '(') ++depth;
    if (letter == ')') --depth;
    if (letter == ',' && (depth == 0 || at == text.size())) {
      if (at > from) pieces.push_back(text.substr(from, at - from));
      from = at + 1;
    }
  }
  return pieces;
}

}  // namespace

Strand Location::strand() const {
  if (parts.empty()) return Strand::kNone;
  const Strand first = parts.front().strand;
  for (const LocationPart& part : parts) {
    if (part.strand != first) return Strand::kNone;
  }
  return first;
}

Location ParseLocation(std::string_view text, const LocationContext& context) {
  const std::string_view whole = text;
  // Old records write replace(266,"c") where newer ones write the position alone.
  if (text.find("replace") != std::string_view::npos) {
    // In replace(266,"c") the comma is at 11, so the three characters from 8 on, "266", remain.
    // Without a comma the last character is cut instead, which turns "replace(266)" into "266" as
    // well. Nothing before the comma leaves an empty text, which Number refuses.
    const std::size_t comma = std::min(text.find(','), text.size() - 1);
    text = comma > 8 ? text.substr(8, comma - 8) : std::string_view();
  }
  Strand strand = context.stranded ? Strand::kForward : Strand::kNone;
  if (text.starts_with(kComplement)) {
    const auto inside = Inside(text, kComplement);
    if (!inside) Fail(whole, "complement( without its closing bracket");
    text = *inside;
    strand = Strand::kReverse;
  }
  Location location;
  static constexpr std::pair<std::string_view, LocationOperator> kOperators[] = {
      {"join(", LocationOperator::kJoin},
      {"order(", LocationOperator::kOrder},
      {"bond(", LocationOperator::kBond},
  };
  for (const auto& [open, op] : kOperators) {
    if (!text.starts_with(open)) continue;
    const auto inside = Inside(text, open);
    if (!inside) Fail(whole, std::string(open) + " without its closing bracket");
    for (const std::string_view piece : SplitParts(*inside)) {
      // One piece can append two parts, so the strand below is set on everything from this index
      // on, not just on the last part.
      const std::size_t first = location.parts.size();
      const Strand written = ReadPart(piece, context, location.parts, whole);
      if (written == Strand::kReverse && strand == Strand::kReverse) {
        Fail(whole, "a complement inside a complement");
      }
      if (written != Strand::kReverse) {
        for (std::size_t at = first; at < location.parts.size(); ++at)
          location.parts[at].strand = strand;
      }
    }
    if (location.parts.empty()) Fail(whole, std::string(open) + ") of no part");
    // Counts parts, not pieces: "order(1..5)" keeps kNone, while a join of a single range across
    // the origin has two parts and gets kJoin.
    if (location.parts.size() > 1) {
      location.op = op;
      // With length 100, complement(join(1..5,90..10)) collects [0, 5), [89, 100), [0, 10) and
      // ends as [0, 10), [89, 100), [0, 5). ReadPart's own swap cannot interfere, since an inner
      // complement was refused above.
      if (strand == Strand::kReverse) std::reverse(location.parts.begin(), location.parts.end());
    }
    return location;
  }
  // An outer complement is already off the text, so a kReverse from ReadPart can only mean a
  // second one inside it.
  if (ReadPart(text, context, location.parts, whole) == Strand::kReverse) {
    Fail(whole, "a complement inside a complement");
  }
  for (LocationPart& part : location.parts) part.strand = strand;
  if (strand == Strand::kReverse) std::reverse(location.parts.begin(), location.parts.end());
  // Without an operator, two parts come only from a range across the origin.
  if (location.parts.size() > 1) location.op = LocationOperator::kJoin;
  return location;
}

}  // namespace mirelta::records
