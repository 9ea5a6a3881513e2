// The records of an EMBL file: "ID" ... "FH" ... "FT" ... "SQ" ... "//".
//
// The ID line gives the name and the accession (the first field), the version ("SV 1"), the
// topology, the molecule and the length, in the layout used since 2006 (seven fields between
// semicolons) or before it, and in those of EMBL's and KIPO's patent files. The AC lines add
// accessions (the ID line's comes first), the DE lines make the description, joined by blanks;
// the id is the accession with the version. The feature table starts at "FH" and ends at "XX";
// the sequence is the lines after "SQ" up to "//", or none after "CO" (a contig).
//
// Where Biopython differs: it writes the letters in upper case; it fails on a blank line inside
// the sequence and on "XX" lines between the feature table's "XX" and "SQ" or "CO", which are
// skipped here; it accepts a sequence of another length than the ID or SQ line's, with a
// warning; it fails on "//" inside the feature table, which here ends a record without letters.
#pragma once

#include <string>
#include <vector>

#include "records/record_reader.h"

namespace mirelta::records {

class EmblReader : public RecordReader {
 public:
  explicit EmblReader(LineReader& lines) : RecordReader(lines) {}

  bool Next(RecordAnnotation& record, BigBuffer& letters) override;

 private:
  void ReadIdLine(std::string_view line, RecordAnnotation& record);
  /// "1859 BP." of an ID or SQ line: the declared length.
  void TakeLength(std::string_view text, RecordAnnotation& record);
  /// The description and the id from the header lines kept in header_.
  void TakeHeader(RecordAnnotation& record);
  /// The lines from SQ or CO to "//", with the record's letters.
  void ReadSequence(RecordAnnotation& record, BigBuffer& letters);

  std::vector<std::string> header_;  // the record's header lines, without end blanks
};

}  // namespace mirelta::records
