/*
 * Formats warnings about records into single lines on standard error, and cleans text that goes
 * into tab-separated tables.
 */
#include "cli/record_warnings.h"

#include <cstdio>

namespace mirelta::cli {

void ReportWarning(const std::string& file, std::uint64_t number, std::string_view name,
                   std::uint64_t line, const std::string& text) {
  // The line is put together first and written with one call, so it is not handed to stderr in
  // fragments.
  std::string message = "mirelta-seq: ";
  message.append(file).append(": record ").append(std::to_string(number));
  // A record without a name is identified by its number and line alone.
  if (!name.empty()) message.append(" (").append(name).append(")");
  message.append(", line ")
      .append(std::to_string(line))
      .append(": warning: ")
      .append(text)
      .append("\n");
  std::fputs(message.c_str(), stderr);
}

void ReportRecordWarnings(const std::string& file, std::uint64_t number,
                          const FastaRecord& record) {
  if (!record.annotated) return;
  for (const records::RecordWarning& warning : record.annotation.warnings) {
    ReportWarning(file, number, record.name(), warning.line, warning.text);
  }
}

std::string TableField(std::string_view text) {
  std::string field(text);
  for (char& letter : field) {
    // Replaces one byte by one blank, so the length stays the same: "a\r\nb" becomes "a", two
    // blanks and "b".
    if (letter == '\t' || letter == '\n' || letter == '\r') letter = ' ';
  }
  return field;
}

}  // namespace mirelta::cli
