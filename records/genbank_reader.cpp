/*
 * Reads one record for each call of Next. The LOCUS line gives the name, length, topology and kind
 * of residue; the header lines after it are kept in header_ until the feature table, a sequence
 * header or "//" ends them. Only then does TakeHeader go through them, since a DEFINITION or
 * ACCESSION can run on over the lines that follow. The feature table comes next, if there is one,
 * and ReadSequence then takes the letters up to "//".
 */
#include "records/genbank_reader.h"

#include <algorithm>
#include <cctype>

#include "records/line_text.h"

namespace mirelta::records {

namespace {

constexpr std::string_view kMargin = "            ";  // the 12 columns before a header's text

bool IsLocusLine(std::string_view line) {
  return line.starts_with("LOCUS") && (line.size() == 5 || IsBlank(line[5]));
}

/// A line that starts the sequence section, or the section after the feature table.
bool IsSequenceHeader(std::string_view line) {
  static constexpr std::string_view kHeaders[] = {"CONTIG", "ORIGIN", "BASE COUNT",
                                                  "WGS",    "TSA",    "TLS"};
  // The whole keyword column has to match, so "ORIGIN" with blanks after it counts and "ORIGINAL"
  // does not. A longer word such as "WGS_SCAFLD" fails here too, which is why ReadSequence tests
  // for "WGS" at the start of a line on its own.
  const std::string_view keyword = TrimEnd(line.substr(0, 12));
  return std::find(std::begin(kHeaders), std::end(kHeaders), keyword) != std::end(kHeaders);
}

bool IsFeaturesLine(std::string_view text) {
  return text == "FEATURES             Location/Qualifiers" || text == "FEATURES";
}

bool IsUnit(std::string_view columns) {
  return columns == " bp " || columns == " aa " || columns == " rc ";
}

bool IsTopology(std::string_view text) {
  return text.empty() || text == "linear" || text == "circular";
}

// Only `text` is folded: `word` must come in the case that `upper` selects, or it is never found.
bool Contains(std::string_view text, std::string_view word, bool upper) {
  std::string folded(text);
  for (char& letter : folded) {
    letter = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(letter))
                                     : std::tolower(static_cast<unsigned char>(letter)));
  }
  return folded.find(word) != std::string::npos;
}

}  // namespace

void GenbankReader::ReadLocusLine(std::string_view line, RecordAnnotation& record) {
  // Biopython reads the line with its line break, as Python gives it.
  std::string raw = std::string(line) + "\n";
  std::string name, length, residueType, topology;
  // Columns of the name and the length, "NAME   1234": two words.
  auto nameAndLength = [&](std::string_view columns) {
    // A single word after a blank passes without setting anything; the name then stays empty and
    // the check after the layouts refuses the line.
    const std::vector<std::string_view> words = Words(columns);
    if (words.size() == 2) {
      name = words[0];
      length = words[1];
    } else if (words.size() != 1 || !IsBlank(columns.front())) {
      Fail("the LOCUS line's name and length cannot be told apart: " + Quoted(TrimEnd(line)));
    }
  };
  // These are views into raw, so they are good only while raw keeps its buffer. The one branch
  // that resizes raw does not use them afterwards.
  const std::vector<std::string_view> words = Words(raw);
  // The layouts are tried from the strictest to the loosest, and the first that fits wins. The
  // fixed columns must come before the word counts, because a line in columns can also have "bp"
  // or "aa" as its fourth word.
  if (IsUnit(Columns(raw, 29, 33)) && Columns(raw, 55, 62) == "       ") {
    nameAndLength(Columns(raw, 12, 29));  // the layout before GenBank release 126
    residueType = Trim(Columns(raw, 33, 51));
    if (residueType.empty() && Columns(raw, 29, 33) == " aa ") residueType = "PROTEIN";
    topology = Trim(Columns(raw, 42, 51));
  } else if (IsUnit(Columns(raw, 40, 44)) && IsTopology(Trim(Columns(raw, 54, 64)))) {
    if (raw.size() < 79) raw.resize(79, ' ');  // the layout since release 126
    nameAndLength(Columns(raw, 12, 40));
    if (Trim(Columns(raw, 44, 54)).empty() && Columns(raw, 40, 44) == " aa ") {
      // Trim returns a view of the temporary string, which lives to the end of this statement,
      // long enough for residueType to copy it.
      residueType = Trim("PROTEIN " + std::string(Columns(raw, 54, 63)));
    } else {
      residueType = Trim(Columns(raw, 44, 63));
    }
    topology = Trim(Columns(raw, 55, 63));
  } else if (Trim(Columns(raw, 12)).find(' ') == std::string_view::npos) {
    name = Trim(Columns(raw, 12));  // the name alone, as EMBOSS may write it
  } else if (words.size() == 8 && (words[3] == "aa" || words[3] == "bp") &&
             (words[5] == "linear" || words[5] == "circular")) {
    name = words[1];  // space-separated, past the columns
    length = words[2];
    residueType = words[4];
    topology = words[5];
  } else if (words.size() == 7 && (words[3] == "aa" || words[3] == "bp")) {
    name = words[1];  // Ensembl's space-separated line
    length = words[2];
    residueType = words[4];
  } else if (words.size() >= 4 && (words[3] == "aa" || words[3] == "bp")) {
    name = words[1];
    length = words[2];
  } else if (words.size() >= 4 && (words.back() == "aa" || words.back() == "bp")) {
    // "LOCUS       RNA5 complete       1718 bp": all before the length is the name.
    const std::string_view lengthWord = words[words.size() - 2];
    // The pointer difference is the column where the length starts, as lengthWord points into raw.
    // In the example that is 32, so the 27 characters from column 5 on are trimmed to "RNA5
    // complete".
    name = Trim(std::string_view(raw).substr(
        5, static_cast<std::size_t>(lengthWord.data() - raw.data()) - 5));
    length = lengthWord;
  } else {
    Fail("the LOCUS line's layout is not known: " + Quoted(TrimEnd(line)));
  }
  if (name.empty()) Fail("the LOCUS line names no record: " + Quoted(TrimEnd(line)));
  SetName(name);
  record.name = name;
  // The layout with the name alone leaves the length empty, and declaredLength is then not
  // touched. At most 18 digits are let through, so stoull cannot overflow 64 bits.
  if (!length.empty()) {
    if (!IsDigits(length) || length.size() > 18)
      Fail("the LOCUS line's length " + Quoted(length) + " is no number");
    record.declaredLength = std::stoull(length);
  }
  if (!IsTopology(topology))
    Fail("the LOCUS line's topology " + Quoted(topology) + " is neither linear nor circular");
  record.circular = Contains(topology, "circular", false);
  record.protein = Contains(residueType, "PROTEIN", true);
}

void GenbankReader::TakeHeader(RecordAnnotation& record) {
  for (std::size_t at = 0; at < header_.size(); ++at) {
    const std::string_view line = header_[at];
    const std::string_view keyword = Trim(Columns(line, 0, 12));
    std::string text(Trim(Columns(line, 12)));
    if (keyword == "VERSION") {
      // "AC007323.5  GI:6587720": the version, without the GI number.
      std::string version;
      // Runs of blanks shrink to one so that " GI:" is found however wide the gap is. Without a GI
      // number find gives npos, and substr keeps the whole text.
      for (const char letter : text) {
        if (letter != ' ' || version.empty() || version.back() != ' ') version += letter;
      }
      TakeVersion(std::string_view(version).substr(0, version.find(" GI:")));
      continue;
    }
    if (keyword != "DEFINITION" && keyword != "ACCESSION") continue;
    // Moves `at` past the continuation lines it joins. Those of other keywords need no such loop:
    // their keyword column is blank, so the outer loop passes over them.
    while (at + 1 < header_.size() && header_[at + 1].starts_with(kMargin)) {
      text.append(" ").append(Columns(header_[++at], 12));
    }
    if (keyword == "ACCESSION") {
      TakeAccessions(text);
      continue;
    }
    if (text.ends_with('.')) text.pop_back();  // the period ends the field; it is no part of it
    record.description = record.description.empty() ? text : record.description + " " + text;
  }
}

void GenbankReader::ReadSequence(const RecordAnnotation& record, BigBuffer& letters) {
  constexpr const char* kInSequence = "inside the sequence, before its '//' line";
  ReserveLetters(record, letters);
  bool inLetters = false;
  for (;;) {
    const std::string_view line = LineIn(kInSequence);
    // Such lines are skipped only before the first sequence line. After it, a line that starts
    // with twelve blanks is read for letters, and a second ORIGIN is an error.
    if (!inLetters &&
        (IsSequenceHeader(line) || line.starts_with(kMargin) || line.starts_with("WGS"))) {
      continue;  // ORIGIN, BASE COUNT, CONTIG and its lines, the WGS lines of a master record
    }
    const std::string_view text = TrimEnd(line);
    if (text == "//") return;
    if (text.empty()) continue;
    const char first = text.front();
    if (!IsBlank(first) && !(first >= '0' && first <= '9')) {
      Fail(Quoted(text) + " is no sequence line (is the record's '//' line missing?)");
    }
    inLetters = true;
    AppendLetters(text, letters);
  }
}

bool GenbankReader::Next(RecordAnnotation& record, BigBuffer& letters) {
  std::string_view line;
  if (!FindStart(line, IsLocusLine, "LOCUS", true)) return false;
  StartRecord(record, letters);
  ReadLocusLine(line, record);
  header_.clear();
  for (;;) {
    line = LineIn("inside the record's header");
    const std::string_view text = TrimEnd(line);
    if (IsFeaturesLine(text)) {
      TakeHeader(record);
      ReadFeatureTable(record, {"                     ", IsFeaturesLine, IsSequenceHeader});
      break;
    }
    // The line is put back because ReadSequence has to see it: "//" ends the record there at once,
    // without letters, while a header such as ORIGIN is skipped.
    if (IsSequenceHeader(line) || text == "//") {
      PutBack();
      TakeHeader(record);
      break;
    }
    // Stored as a string of its own, since the view is valid only until the next line is read.
    if (!text.empty()) header_.emplace_back(text);
  }
  ReadSequence(record, letters);
  FinishRecord(record, letters, "LOCUS line");
  return true;
}

}  // namespace mirelta::records
