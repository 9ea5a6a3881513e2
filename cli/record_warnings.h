// The warnings a GenBank or EMBL record gave while it was read (a feature without a location, a
// location that cannot be read), on standard error, one line each, as Biopython warns of them:
// "mirelta-seq: FILE: record 2 (U49845.1), line 40: warning: ...".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/fasta_record.h"

namespace mirelta::cli {

/// Writes the warnings of `record`, the `number`th of the file `file`.
void ReportRecordWarnings(const std::string& file, std::uint64_t number, const FastaRecord& record);

/// One warning about the `number`th record of `file`, named `name`, at `line`.
void ReportWarning(const std::string& file, std::uint64_t number, std::string_view name,
                   std::uint64_t line, const std::string& text);

/// `text` as one field of a tab-separated line: tabs and line breaks turned into blanks.
std::string TableField(std::string_view text);

}  // namespace mirelta::cli
