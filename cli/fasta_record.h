// One record of the input: its header line as it was (without the line break), its sequence,
// which is what Format leaves of the record's lines in the window's Input editor, and for FASTQ
// its quality line. A GenBank or EMBL record also has its annotation, and a header line made as
// Biopython writes the record as FASTA: ">" and its id, a blank and its description.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/big_buffer.h"
#include "records/record_annotation.h"

namespace mirelta::cli {

/// The identifier in a header line: after its ">" or "@", up to the first blank or control byte.
inline std::string_view NameInHeader(std::string_view header) {
  std::string_view rest = header.substr(1);
  std::size_t end = 0;
  while (end < rest.size() && static_cast<unsigned char>(rest[end]) > 32) ++end;
  return rest.substr(0, end);
}

struct FastaRecord {
  bool hasHeader = false;  // false for plain sequence text
  bool fastq = false;
  std::string header;      // the line with its ">" (or "@"), without CR or LF
  BigBuffer sequence;
  BigBuffer quality;       // FASTQ: one letter for each of the sequence's
  bool annotated = false;  // a GenBank or EMBL record
  records::RecordAnnotation annotation;  // its names, description and features, when annotated

  /// The identifier that tables show: the header after ">" or "@" up to the first blank or control
  /// byte; empty for plain sequence text.
  std::string_view name() const { return hasHeader ? NameInHeader(header) : std::string_view(); }
};

}  // namespace mirelta::cli
