/*
 * Turns 1-based spans of records into tab-separated BED6 lines on the shared output. The file name
 * and record count serve only the error for a record without a name.
 */
#include "cli/bed_writer.h"

#include "cli/cli_error.h"
#include "cli/write_number.h"

namespace mirelta::cli {

void BedWriter::StartFile(const std::string& name) {
  file_ = name;
  recordNumber_ = 1;
}

void BedWriter::CheckName(const FastaRecord& record) const {
  if (!record.name().empty()) return;
  const std::string mark = record.hasHeader ? record.header.substr(0, 1) : ">";
  throw CliError(file_, "record " + std::to_string(recordNumber_) +
                            " has no name, which a BED line needs as its chrom (plain text, or "
                            "nothing after '" + mark + "')");
}

void BedWriter::WriteLine(const FastaRecord& record, std::size_t start, std::size_t end,
                          std::string_view name, char strand) {
  output_.Write(record.name());
  output_.Put('\t');
  // Only the start shifts, since BED ends are exclusive: bases 1 to 3 become 0 and 3. A start of 0
  // would wrap around.
  WriteNumber(output_, start - 1);
  output_.Put('\t');
  WriteNumber(output_, end);
  output_.Put('\t');
  output_.Write(name);
  output_.Write("\t0\t");
  output_.Put(strand);
  output_.Put('\n');
}

}  // namespace mirelta::cli
