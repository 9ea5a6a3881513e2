/*
 * Tells GenBank from EMBL text and does the work that the readers of both formats share. A record
 * starts with FindStart and StartRecord; the Take methods then gather its id, ReadFeatureTable and
 * AppendLetters fill in its content, and FinishRecord joins id and version and checks the length.
 * Failures become a RecordError built from the running record count and name_.
 */
#include "records/record_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/simd.h"
#include "records/embl_reader.h"
#include "records/genbank_reader.h"
#include "records/line_text.h"
#include "records/record_error.h"

namespace mirelta::records {

namespace {

/// Whether a sequence line drops the byte: a digit (of the positions) or one of 0-32 (blanks).
bool IsDropped(char byte) {
  // The subtraction wraps in an unsigned byte, so one comparison tests both ends of the digits:
  // '9' gives 9, but '/' (47) gives 255 and is kept.
  const auto value = static_cast<unsigned char>(byte);
  return value <= 32 || static_cast<unsigned char>(value - '0') < 10;
}

}  // namespace

std::optional<FlatFormat> FlatFormatOf(std::string_view start) {
  if (start.starts_with("LOCUS") && (start.size() == 5 || IsBlank(start[5])))
    return FlatFormat::kGenbank;
  if (start.starts_with("ID   ")) return FlatFormat::kEmbl;
  if (start.find("Genetic Sequence Data Bank") != std::string_view::npos)
    return FlatFormat::kGenbank;
  return std::nullopt;
}

std::unique_ptr<RecordReader> MakeRecordReader(FlatFormat format, LineReader& lines) {
  if (format == FlatFormat::kEmbl) return std::make_unique<EmblReader>(lines);
  return std::make_unique<GenbankReader>(lines);
}

std::string RecordReader::Quoted(std::string_view line) {
  constexpr std::size_t kShown = 60;
  // Appended piece by piece: GCC 12 warns of an overlap in "literal" + string temporaries.
  std::string quoted = "'";
  quoted.append(line.substr(0, kShown)).append(line.size() > kShown ? "...'" : "'");
  return quoted;
}

void RecordReader::FailAt(std::uint64_t line, const std::string& reason) const {
  throw RecordError(records_, name_, line, reason);
}

bool RecordReader::NextLine(std::string_view& line) {
  if (!lines_.Next(line)) return false;
  // The flag only prompts the search: a line fails only if it holds the NUL itself, so the error
  // carries that line's number.
  if (lines_.sawNul() && std::memchr(line.data(), '\0', line.size()))
    Fail("binary data (a NUL byte)");
  return true;
}

std::string_view RecordReader::LineIn(const char* where) {
  std::string_view line;
  if (!NextLine(line)) Fail(std::string("the file ends ") + where);
  return line;
}

bool RecordReader::FindStart(std::string_view& line, bool (*isStart)(std::string_view),
                             std::string_view start, bool preamble) {
  while (NextLine(line)) {
    if (isStart(line)) return true;
    const std::string_view text = Trim(line);
    if (text.empty() || text == "//" || (preamble && records_ == 0)) continue;
    // Before the first StartRecord no record is counted, so the error names record 1 itself.
    if (records_ == 0) {
      throw RecordError(1, "", lineNumber(),
                        Quoted(text) + " is no " + std::string(start) + " line");
    }
    Fail(Quoted(text) + " follows the record's '//' but is no " + std::string(start) +
         " line of another record");
  }
  return false;
}

// Call this once the record's first line is read, as firstLine takes the current line number. An
// id left from the previous record would win in TakeAccessions, hence the clearing.
void RecordReader::StartRecord(RecordAnnotation& record, BigBuffer& letters) {
  ++records_;
  record = RecordAnnotation{};
  record.firstLine = lines_.number();
  letters.clear();
  name_.clear();
  id_.clear();
  version_.clear();
}

void RecordReader::TakeAccessions(std::string_view text) {
  if (!id_.empty()) return;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (IsBlank(text[at]) || text[at] == ';') continue;
    std::size_t end = at;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != ';') ++end;
    id_ = text.substr(at, end - at);
    return;
  }
}

void RecordReader::TakeVersion(std::string_view text) {
  const std::size_t dot = text.find('.');
  // Exactly one dot, with digits after it, makes a version: "U49845.1" gives version 1 and offers
  // U49845, which yields to an id already known. "A.1.2" replaces even a known id.
  if (dot != std::string_view::npos && text.find('.', dot + 1) == std::string_view::npos &&
      IsDigits(text.substr(dot + 1))) {
    TakeAccessions(text.substr(0, dot));
    TakeVersionNumber(text.substr(dot + 1));
  } else if (!text.empty()) {
    id_ = text;
  }
}

void RecordReader::TakeVersionNumber(std::string_view digits) {
  // Biopython keeps the version as a number: "01" is version 1.
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  version_ = digits;
}

void RecordReader::ReadFeatureTable(RecordAnnotation& record, const TableLayout& layout) {
  // These values are read once, so the record's length, shape and kind must be set before the
  // table starts.
  const LocationContext context{record.declaredLength, record.circular, !record.protein};
  constexpr const char* kInTable = "inside the feature table";
  std::string_view line;
  do {
    line = LineIn(kInTable);
  } while (layout.isHeader(TrimEnd(line)));
  for (;;) {
    const std::string_view text = TrimEnd(line);
    if (layout.isEnd(line) || text == "//") {
      PutBack();
      return;
    }
    // This also skips the qualifier lines of a feature left out below for want of a location, as
    // their key columns are blank.
    if (Trim(Columns(text, 2, 21)).empty()) {
      line = LineIn(kInTable);  // a blank line between features
      continue;
    }
    if (text.size() <= 21) {
      record.warnings.push_back({lineNumber(), "the feature line " + Quoted(text) +
                                                   " has no location; the feature is left out"});
      line = LineIn(kInTable);
      continue;
    }
    std::string_view key = Trim(Columns(text, 2, 21));
    std::string_view location = Columns(text, 21);
    // A location with blanks that starts in its proper column comes here too and ends up
    // unchanged, as everything from the second word on is taken. There is a second word because
    // `text` has no end blanks.
    if (text[21] != ' ' && location.find(' ') != std::string_view::npos) {
      // A key longer than its 16 columns pushes its location to the right (as in IMGT's files).
      const std::vector<std::string_view> words = Words(text.substr(2));
      key = words[0];
      location = Trim(text.substr(static_cast<std::size_t>(words[1].data() - text.data())));
    }
    const std::uint64_t keyLine = lineNumber();
    const std::string type(key);
    featureText_.clear();
    featureLineEnds_.clear();
    // Appending may move featureText_, so offsets are stored and views made only afterwards:
    // "1..10" and a nine-byte qualifier give (0, 5) and (5, 14). The line that ends the loop stays
    // in `line` for the next round.
    for (std::string_view text = location;;) {
      featureText_.append(text);
      featureLineEnds_.emplace_back(featureText_.size() - text.size(), featureText_.size());
      line = LineIn(kInTable);
      if (!line.starts_with(layout.continuation) && !TrimEnd(line).empty()) break;
      text = Trim(Columns(line, 21));
    }
    featureLines_.clear();
    for (const auto& [start, end] : featureLineEnds_) {
      featureLines_.push_back(std::string_view(featureText_).substr(start, end - start));
    }
    try {
      record.features.push_back(ReadFeature(type, featureLines_, context));
    } catch (const FeatureError& error) {
      FailAt(keyLine, error.what());
    }
    Feature& feature = record.features.back();
    feature.line = keyLine;
    // Unlike a feature line without a location, this feature stays in the list.
    if (!feature.locationError.empty()) {
      record.warnings.push_back({keyLine, "the location " + feature.locationError + "; the " +
                                              feature.type + " feature has no location"});
    }
  }
}

void RecordReader::ReserveLetters(const RecordAnnotation& record, BigBuffer& letters) {
  // Longer records still fit, as AppendLetters reserves room for each line.
  constexpr std::uint64_t kMostReserved = std::uint64_t{1} << 30;
  if (record.declaredLength)
    letters.reserve(static_cast<std::size_t>(std::min(*record.declaredLength, kMostReserved)));
}

namespace {

/// One bit for each byte of the 16 at `from` that a sequence line drops.
std::uint32_t DroppedBytes(const char* from) {
  using simd::Vec16;
  const Vec16 bytes = simd::Load<Vec16>(from);
  // These tests must agree with IsDropped, which handles leftover bytes, or a byte's fate would
  // depend on its place in the line.
  const auto dropped = (bytes <= simd::Splat<Vec16>(32)) |
                       ((bytes - simd::Splat<Vec16>('0')) < simd::Splat<Vec16>(10));
  return simd::BitMask(reinterpret_cast<Vec16>(dropped));
}

}  // namespace

void RecordReader::AppendLetters(std::string_view line, BigBuffer& letters) {
  constexpr std::ptrdiff_t kWidth = 16;
  const std::size_t size = letters.size();
  letters.reserve(size + line.size() + kWidth);  // room for a whole vector at the end
  char* out = letters.data() + size;
  const char* from = line.data();
  const char* const end = from + line.size();
  // 16 bytes at a time: all of them are written, and the output moves on past the letters before
  // the first byte dropped, the input past the run of dropped bytes there. A group of ten
  // letters and a blank, as GenBank and EMBL write them, is a step of known length, which the
  // processor takes ahead of the test.
  while (end - from >= kWidth) {
    const std::uint32_t dropped = DroppedBytes(from);
    std::memcpy(out, from, kWidth);
    // Only bit 10 is set: the five letters after the dropped byte are read again in the next step.
    if (dropped == 1u << 10) {
      out += 10;
      from += 11;
    } else if (dropped == 0) {
      out += kWidth;
      from += kWidth;
    } else {
      // Eight blanks, "1" and a blank before six letters give the mask 0x3FF: nothing kept, ten
      // bytes skipped. At most 16 bits are set, so the complement is never zero and the step stays
      // within the vector.
      const int kept = std::countr_zero(dropped);
      out += kept;
      from += kept + std::countr_zero(~(dropped >> kept));
    }
  }
  // The last bytes: the line's last 16 tell whether any of them is dropped.
  const auto left = static_cast<int>(end - from);
  // With 5 bytes left, shifting by 11 leaves just their bits. A line under 16 bytes is excluded
  // because the load would start before it.
  if (line.size() >= kWidth && left > 0 && (DroppedBytes(end - kWidth) >> (kWidth - left)) == 0) {
    std::memcpy(out, from, static_cast<std::size_t>(left));
    out += left;
    from = end;
  }
  for (; from < end; ++from) {
    *out = *from;
    // A dropped byte is written too, but the next one overwrites it or the resize cuts it off.
    out += !IsDropped(*from);
  }
  letters.resize(static_cast<std::size_t>(out - letters.data()));
}

void RecordReader::FinishRecord(RecordAnnotation& record, const BigBuffer& letters,
                                std::string_view lengthSource) {
  // The name stands in for a missing id, so record.name must be set by now. "U49845" with version
  // "1" becomes "U49845.1"; an id that has a dot stays as it is.
  if (id_.empty()) {
    id_ = record.name;
  } else if (id_.find('.') == std::string::npos && !version_.empty()) {
    id_ += "." + version_;
  }
  record.id = id_;
  // Set before the length check, so that its error names the record by its id.
  name_ = id_;
  if (record.declaredLength && !letters.empty() && *record.declaredLength != letters.size()) {
    Fail("the sequence has " + std::to_string(letters.size()) + " letters, but the " +
         std::string(lengthSource) + " says " + std::to_string(*record.declaredLength));
  }
  // A record without letters still counts as having its sequence if it declares no length or a
  // length of 0.
  record.hasSequence = !letters.empty() || record.declaredLength.value_or(0) == 0;
}

}  // namespace mirelta::records
