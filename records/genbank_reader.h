// The records of a GenBank file (also GenPept): "LOCUS" ... "FEATURES" ... "ORIGIN" ... "//".
//
// The LOCUS line gives the name, the length, whether the record is circular and whether it is
// a protein, in any of the layouts Biopython reads (the old and the new columns, and the
// space-separated lines of Ensembl and EMBOSS). DEFINITION is the description, its lines joined
// and its final period removed; the id is the first accession of ACCESSION or VERSION with the
// version of VERSION ("U49845.1"), else the LOCUS name. The feature table starts at "FEATURES";
// the sequence is the lines after ORIGIN, BASE COUNT, CONTIG, WGS, TSA or TLS up to "//". Any
// lines before the first LOCUS line (the header of NCBI's release files) are skipped.
//
// Where Biopython differs: it writes the letters in upper case; it drops the first 10 columns of
// each sequence line (this reader drops the digits and the bytes 0-32 wherever they are, which
// is the same on every well-formed line); it accepts a record whose "//" is missing at the end
// of the file, and a sequence of another length than the LOCUS line's, with a warning; it fails
// on "//" inside the feature table, which here ends a record without letters.
#pragma once

#include <string>
#include <vector>

#include "records/record_reader.h"

namespace mirelta::records {

class GenbankReader : public RecordReader {
 public:
  explicit GenbankReader(LineReader& lines) : RecordReader(lines) {}

  bool Next(RecordAnnotation& record, BigBuffer& letters) override;

 private:
  void ReadLocusLine(std::string_view line, RecordAnnotation& record);
  /// The description and the id from the header lines kept in header_.
  void TakeHeader(RecordAnnotation& record);
  /// The lines from ORIGIN (or the like) to "//", with the record's letters.
  void ReadSequence(const RecordAnnotation& record, BigBuffer& letters);

  std::vector<std::string> header_;  // the record's header lines, without end blanks
};

}  // namespace mirelta::records
