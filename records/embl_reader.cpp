/*
 * Turns one EMBL record per call of Next into an annotation and its letters, on top of the line
 * handling of RecordReader. The ID line comes first, its layout chosen by the number of its
 * semicolons. The header lines after it are gathered in header_ and interpreted together once the
 * feature table, a sequence header or "//" is met, and then the sequence is read up to "//". The
 * order matters: the ID line's accession is taken before those of the AC lines, and a length on
 * the SQ line replaces the ID line's.
 */
#include "records/embl_reader.h"

#include <algorithm>
#include <cctype>

#include "records/line_text.h"

namespace mirelta::records {

namespace {

bool IsIdLine(std::string_view line) { return line.starts_with("ID   "); }

/// The two letters that start a line, without blanks ("SQ", "XX", "FT").
std::string_view LineCode(std::string_view line) { return Trim(Columns(line, 0, 5)); }

bool IsSequenceHeader(std::string_view line) {
  const std::string_view code = LineCode(line);
  return code == "SQ" || code == "CO";
}

bool IsTableEnd(std::string_view line) { return IsSequenceHeader(line) || TrimEnd(line) == "XX"; }

// The whole line must match, so an FH line worded otherwise is kept as an ordinary header line.
bool IsFeatureHeader(std::string_view text) {
  return text == "FH   Key             Location/Qualifiers" || text == "FH";
}

/// The fields of `text` between semicolons, without end blanks.
std::vector<std::string_view> Fields(std::string_view text) {
  // There is one field more than there are semicolons: "a; b;" gives "a", "b" and an empty one.
  // ReadIdLine relies on this when it indexes the fields.
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t semicolon = text.find(';');
    fields.push_back(Trim(text.substr(0, semicolon)));
    if (semicolon == std::string_view::npos) return fields;
    text.remove_prefix(semicolon + 1);
  }
}

}  // namespace

void EmblReader::TakeLength(std::string_view text, RecordAnnotation& record) {
  const std::vector<std::string_view> words = Words(text);
  static constexpr std::string_view kUnits[] = {"BP", "BP.", "AA", "AA.", "bp", "bp.", "aa", "aa."};
  // A number of at most 18 digits is below 2^64, so std::stoull cannot overflow.
  if (words.size() != 2 || !IsDigits(words[0]) || words[0].size() > 18 ||
      std::find(std::begin(kUnits), std::end(kUnits), words[1]) == std::end(kUnits)) {
    Fail(Quoted(text) + " is no length (as \"1859 BP.\")");
  }
  record.declaredLength = std::stoull(std::string(words[0]));
}

void EmblReader::ReadIdLine(std::string_view line, RecordAnnotation& record) {
  const std::string_view rest = Columns(line, 5);
  const auto semicolons = std::count(rest.begin(), rest.end(), ';');
  std::string_view topology;
  std::string residueType;
  if (semicolons == 6) {
    // Since 2006: "ID   X56734; SV 1; linear; mRNA; STD; PLN; 1859 BP."
    const std::vector<std::string_view> fields = Fields(Trim(rest));
    record.name = fields[0];
    SetName(record.name);
    TakeAccessions(fields[0]);
    const std::vector<std::string_view> version = Words(fields[1]);
    // A second field of another form than "SV 1" is passed over without failing the record.
    if (version.size() == 2 && version[0] == "SV" && IsDigits(version[1]))
      TakeVersionNumber(version[1]);
    topology = fields[2];
    residueType = std::string(fields[2]) + " " + std::string(fields[3]);
    TakeLength(fields[6], record);
  } else if (semicolons == 3 && TrimEnd(rest).ends_with(" SQ")) {
    // EMBL's patent proteins: "ID   NRP_AX000635; PRT; NR1; 15 SQ"
    const std::string_view fields = Trim(rest);
    // Cutting the three characters of " SQ" leaves "15" as the last field; no length is declared
    // from it.
    const std::vector<std::string_view> parts = Fields(fields.substr(0, fields.size() - 3));
    record.name = parts[0];
    residueType = parts[1];
  } else if (semicolons == 3 || semicolons == 2) {
    // Before 2006: "ID   SC10H5 standard; DNA; PRO; 4870 BP."; KIPO's patents:
    // "ID   DI500001       STANDARD;      PRT;   111 AA."
    const std::vector<std::string_view> words = Words(rest);
    if (words.size() < 2) Fail("the ID line's layout is not known: " + Quoted(TrimEnd(line)));
    // words[1] is a view into rest, so the distance between their data pointers is the offset of
    // the text after the name.
    const std::string_view afterName =
        Trim(rest.substr(static_cast<std::size_t>(words[1].data() - rest.data())));
    std::vector<std::string_view> fields = Fields(afterName);
    // With the name in front, the first example gives SC10H5, standard, DNA, PRO and "4870 BP.":
    // the length is field 4 with three semicolons and field 3 with two.
    fields.insert(fields.begin(), words[0]);
    // A semicolon in the name leaves fewer fields after it.
    if (fields.size() < static_cast<std::size_t>(semicolons) + 2) {
      Fail("the ID line's layout is not known: " + Quoted(TrimEnd(line)));
    }
    record.name = fields[0];
    if (semicolons == 3) {
      residueType = fields[2];
      if (fields[2].find("circular") != std::string_view::npos) topology = "circular";
      TakeLength(fields[4], record);
    } else {
      TakeLength(fields[3], record);
    }
  } else {
    Fail("the ID line's layout is not known (it has " + std::to_string(semicolons) +
         " semicolons, not 6, 3 or 2): " + Quoted(TrimEnd(line)));
  }
  SetName(record.name);
  record.circular = topology == "circular";
  // Upper case lets the search below find the word however the ID line writes it.
  for (char& letter : residueType)
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  record.protein = residueType.find("PROTEIN") != std::string::npos;
}

void EmblReader::TakeHeader(RecordAnnotation& record) {
  for (const std::string& line : header_) {
    const std::string_view code = LineCode(line);
    const std::string_view text = Trim(Columns(line, 5));
    if (code == "AC") {
      TakeAccessions(text);
    } else if (code == "SV") {
      TakeVersion(text);
    } else if (code == "DE") {
      record.description = record.description.empty()
                               ? std::string(text)
                               : record.description + " " + std::string(text);
    }
  }
}

void EmblReader::ReadSequence(RecordAnnotation& record, BigBuffer& letters) {
  ReserveLetters(record, letters);
  for (;;) {
    const std::string_view line = LineIn("inside the sequence, before its '//' line");
    const std::string_view text = TrimEnd(line);
    if (text == "//") return;
    const std::string_view code = LineCode(line);
    if (code == "SQ") {
      // "SQ   Sequence 1859 BP; 609 A; 314 C; 355 G; 581 T; 0 other;"
      constexpr std::string_view kSequence = "SQ   Sequence ";
      if (text.starts_with(kSequence)) {
        std::string_view counts = text.substr(kSequence.size());
        while (counts.ends_with(';')) counts.remove_suffix(1);
        // Only the part before the first semicolon is read, "1859 BP" in the example.
        TakeLength(counts.substr(0, counts.find(';')), record);
      }
      continue;
    }
    // Skipping blank lines here also keeps line.front() below from being called on an empty line.
    if (code == "CO" || code == "XX" || text.empty()) continue;
    if (!IsBlank(line.front()))
      Fail(Quoted(text) + " is no sequence line (is the record's '//' line missing?)");
    AppendLetters(text, letters);
  }
}

bool EmblReader::Next(RecordAnnotation& record, BigBuffer& letters) {
  std::string_view line;
  if (!FindStart(line, IsIdLine, "ID", false)) return false;
  StartRecord(record, letters);
  ReadIdLine(line, record);
  header_.clear();
  for (;;) {
    line = LineIn("inside the record's header");
    const std::string_view text = TrimEnd(line);
    if (IsFeatureHeader(text)) {
      TakeHeader(record);
      ReadFeatureTable(record, {"FT                   ", IsFeatureHeader, IsTableEnd});
      break;
    }
    if (IsSequenceHeader(line) || text == "//") {
      // The line is handed back so that ReadSequence meets it itself: SQ may carry a length, and
      // "//" ends the record at once without letters.
      PutBack();
      TakeHeader(record);
      break;
    }
    header_.emplace_back(text);
  }
  ReadSequence(record, letters);
  FinishRecord(record, letters, "ID or SQ line");
  return true;
}

}  // namespace mirelta::records
