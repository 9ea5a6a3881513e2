#include "records/record_reader.h"

#include <array>
#include <cstring>

#include "records/embl_reader.h"
#include "records/genbank_reader.h"
#include "records/line_text.h"
#include "records/record_error.h"

namespace mirelta::records {

namespace {

/// The bytes a sequence line drops: digits (the positions) and blanks.
constexpr std::array<bool, 256> kDropped = [] {
  std::array<bool, 256> dropped{};
  for (char digit = '0'; digit <= '9'; ++digit) dropped[static_cast<unsigned char>(digit)] = true;
  for (const char blank : {' ', '\t', '\r', '\v', '\f', '\n'}) dropped[static_cast<unsigned char>(blank)] = true;
  return dropped;
}();

}  // namespace

std::optional<FlatFormat> FlatFormatOf(std::string_view start) {
  if (start.starts_with("LOCUS") && (start.size() == 5 || IsBlank(start[5]))) return FlatFormat::kGenbank;
  if (start.starts_with("ID   ")) return FlatFormat::kEmbl;
  if (start.find("Genetic Sequence Data Bank") != std::string_view::npos) return FlatFormat::kGenbank;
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
  if (std::memchr(line.data(), '\0', line.size())) Fail("binary data (a NUL byte)");
  return true;
}

std::string_view RecordReader::LineIn(const char* where) {
  std::string_view line;
  if (!NextLine(line)) Fail(std::string("the file ends ") + where);
  return line;
}

bool RecordReader::FindStart(std::string_view& line, bool (*isStart)(std::string_view), std::string_view start,
                             bool preamble) {
  while (NextLine(line)) {
    if (isStart(line)) return true;
    const std::string_view text = Trim(line);
    if (text.empty() || text == "//" || (preamble && records_ == 0)) continue;
    if (records_ == 0) {
      throw RecordError(1, "", lineNumber(), Quoted(text) + " is no " + std::string(start) + " line");
    }
    Fail(Quoted(text) + " follows the record's '//' but is no " + std::string(start) + " line of another record");
  }
  return false;
}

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
    if (text[21] != ' ' && location.find(' ') != std::string_view::npos) {
      // A key longer than its 16 columns pushes its location to the right (as in IMGT's files).
      const std::vector<std::string_view> words = Words(text.substr(2));
      key = words[0];
      location = Trim(text.substr(static_cast<std::size_t>(words[1].data() - text.data())));
    }
    const std::uint64_t keyLine = lineNumber();
    featureLines_.assign(1, std::string(location));
    const std::string type(key);
    for (;;) {
      line = LineIn(kInTable);
      if (!line.starts_with(layout.continuation) && !TrimEnd(line).empty()) break;
      featureLines_.emplace_back(Trim(Columns(line, 21)));
    }
    try {
      record.features.push_back(ReadFeature(type, featureLines_, context));
    } catch (const FeatureError& error) {
      FailAt(keyLine, error.what());
    }
    Feature& feature = record.features.back();
    feature.line = keyLine;
    if (!feature.locationError.empty()) {
      record.warnings.push_back({keyLine, "the location " + feature.locationError + "; the " + feature.type +
                                              " feature has no location"});
    }
  }
}

void RecordReader::AppendLetters(std::string_view line, BigBuffer& letters) {
  const std::size_t size = letters.size();
  letters.reserve(size + line.size());
  char* out = letters.data() + size;
  for (const char letter : line) {
    *out = letter;
    out += !kDropped[static_cast<unsigned char>(letter)];
  }
  letters.resize(static_cast<std::size_t>(out - letters.data()));
}

void RecordReader::FinishRecord(RecordAnnotation& record, const BigBuffer& letters, std::string_view lengthSource) {
  if (id_.empty()) {
    id_ = record.name;
  } else if (id_.find('.') == std::string::npos && !version_.empty()) {
    id_ += "." + version_;
  }
  record.id = id_;
  name_ = id_;
  if (record.declaredLength && !letters.empty() && *record.declaredLength != letters.size()) {
    Fail("the sequence has " + std::to_string(letters.size()) + " letters, but the " + std::string(lengthSource) +
         " says " + std::to_string(*record.declaredLength));
  }
  record.hasSequence = !letters.empty() || record.declaredLength.value_or(0) == 0;
}

}  // namespace mirelta::records
