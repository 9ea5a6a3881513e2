// Reads the records of a GenBank or EMBL file one at a time from its lines, so that memory
// follows the largest record: its annotation (names, description, features) and its letters.
// Biopython's SeqIO.parse(..., "genbank") and (..., "embl") (Biopython 1.80) is the reference
// for what a record holds; genbank_reader.h and embl_reader.h tell each format's rules and where
// this reader differs. What both formats share is here: the feature table (after its header
// line, a feature's key from column 6 to 21 and its location from column 22, its further lines
// indented 21 columns), the record's id, and the sequence's lines, of which every letter is kept
// as written (Biopython writes them in upper case) without the digits and the bytes 0-32.
//
// A record that cannot be read stops the reading with a RecordError naming the record, the line
// and the reason: a NUL byte, a file that ends inside a record or without its "//" line, a
// sequence that is not as long as the record's first line says, a line that is no part of the
// record. A feature line without a location, and a location that cannot be read, are warnings
// of the record instead (RecordAnnotation::warnings), as Biopython warns of them and reads on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/big_buffer.h"
#include "records/line_reader.h"
#include "records/record_annotation.h"

namespace mirelta::records {

enum class FlatFormat { kGenbank, kEmbl };

/// The format of a text whose first line starts with `start` (blank lines before it skipped):
/// GenBank for "LOCUS" and a blank, or NCBI's header of a release file ("GBBCT1.SEQ  Genetic
/// Sequence Data Bank"), EMBL for "ID" and three blanks; nullopt for any other text.
std::optional<FlatFormat> FlatFormatOf(std::string_view start);

class RecordReader {
 public:
  explicit RecordReader(LineReader& lines) : lines_(lines) {}
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;
  virtual ~RecordReader() = default;

  /// The next record: its annotation into `record` and its letters into `letters`, both
  /// replaced; false at the end of the input. Throws RecordError.
  virtual bool Next(RecordAnnotation& record, BigBuffer& letters) = 0;

 protected:
  /// What tells the feature table's lines apart in each format.
  struct TableLayout {
    std::string_view continuation;            // the first 21 columns of a feature's further lines
    bool (*isHeader)(std::string_view line);  // a header line of the table, without end blanks
    bool (*isEnd)(std::string_view line);     // a line after the table (read again after it)
  };

  /// The next line, as LineReader gives it; fails on a NUL byte.
  bool NextLine(std::string_view& line);
  void PutBack() { lines_.PutBack(); }
  std::uint64_t lineNumber() const { return lines_.number(); }
  /// The next line; fails with "the file ends `where`" at the end of the input.
  std::string_view LineIn(const char* where);
  /// Skips blank lines and "//" up to the first line of a record, which `isStart` tells and
  /// errors call `start` ("LOCUS"); lines before the first record are skipped too where
  /// `preamble` allows them. False at the end.
  bool FindStart(std::string_view& line, bool (*isStart)(std::string_view), std::string_view start,
                 bool preamble);

  [[noreturn]] void Fail(const std::string& reason) const { FailAt(lines_.number(), reason); }
  [[noreturn]] void FailAt(std::uint64_t line, const std::string& reason) const;

  /// Starts a record at its first line.
  void StartRecord(RecordAnnotation& record, BigBuffer& letters);
  /// The record's name, for the errors that follow.
  void SetName(std::string_view name) { name_ = name; }
  /// The accessions of a line (separated by blanks or ";"): the first one known is the id.
  void TakeAccessions(std::string_view text);
  /// A version "U49845.1": its accession, and its version to end the id; any other text is the id.
  void TakeVersion(std::string_view text);
  /// The version that ends the id ("1" of "SV 1").
  void TakeVersionNumber(std::string_view digits);
  /// Reads the feature table after its first header line, up to the line after it (or "//"),
  /// which is read next.
  void ReadFeatureTable(RecordAnnotation& record, const TableLayout& layout);
  /// Makes room for the letters the record declares, at once (up to a bound, as the number is
  /// the file's word).
  static void ReserveLetters(const RecordAnnotation& record, BigBuffer& letters);
  /// Appends the letters of a sequence line: all of it but digits and the bytes 0-32.
  static void AppendLetters(std::string_view line, BigBuffer& letters);
  /// Ends the record at its "//": the id, and its letters against the declared length.
  void FinishRecord(RecordAnnotation& record, const BigBuffer& letters,
                    std::string_view lengthSource);

  /// `line` as an error quotes it: "'LOCUS  X'", cut after 60 bytes.
  static std::string Quoted(std::string_view line);

 private:
  LineReader& lines_;
  std::uint64_t records_ = 0;
  std::string name_;  // the record's name, for errors
  std::string id_;
  std::string version_;
  // The lines of the feature being read: their text one after another, where each starts and
  // ends in it, and views of them once all are read.
  std::string featureText_;
  std::vector<std::pair<std::size_t, std::size_t>> featureLineEnds_;
  std::vector<std::string_view> featureLines_;
};

/// The reader of `format` over `lines`, which outlive it.
std::unique_ptr<RecordReader> MakeRecordReader(FlatFormat format, LineReader& lines);

}  // namespace mirelta::records
