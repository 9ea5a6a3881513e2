// What a GenBank or EMBL record says besides its letters: its names, its description, its
// declared length and its features, as Biopython's SeqIO gives them (record.name, record.id,
// record.description, record.features), and what the reader noticed on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/feature.h"

namespace mirelta::records {

/// Something the reader left out or could not read, which does not stop the record: a feature
/// line without a location, a location it cannot read.
struct RecordWarning {
  std::uint64_t line;
  std::string text;
};

struct RecordAnnotation {
  std::string name;         // the LOCUS name, or the first field of EMBL's ID line
  std::string id;           // the accession with its version ("U49845.1"), as record.id
  std::string description;  // GenBank's DEFINITION without its final period; EMBL's DE lines
  std::optional<std::uint64_t> declaredLength;  // from the LOCUS line, or ID and SQ lines
  bool circular = false;
  bool protein = false;         // a protein record: its locations have no strands
  bool hasSequence = true;      // false for a record that declares a length but holds no letters
                                // (a CONTIG or WGS record)
  std::uint64_t firstLine = 0;  // the line of its LOCUS or ID
  std::vector<Feature> features;
  std::vector<RecordWarning> warnings;

  /// The title of the record's FASTA header line as Biopython's SeqIO.write writes it: the id,
  /// a blank and the description; the description alone when its first word is the id; the id
  /// alone without a description.
  std::string Title() const;
};

}  // namespace mirelta::records
