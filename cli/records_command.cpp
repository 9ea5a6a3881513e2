/*
 * Writes a table row for each record it is given. Letters of a long record may arrive first as
 * pieces, which are merely added up in taken_; Process then adds the remainder and writes the row.
 * FASTQ records can skip that path through ProcessInPlace, and both paths advance the same record
 * number.
 */
#include "cli/records_command.h"

#include "cli/fastq_view.h"
#include "cli/record_warnings.h"
#include "cli/write_number.h"

namespace mirelta::cli {

namespace {

constexpr std::size_t kTakenPieceSize = std::size_t{1} << 20;

/// The header line after its name and the blanks that follow it.
std::string_view DescriptionInHeader(std::string_view header) {
  // Skips the marker byte and the name, so the header must not be empty: substr(1) would throw.
  // The cast below keeps bytes above 127 from counting as negative, and so as blanks.
  std::string_view rest = header.substr(1 + NameInHeader(header).size());
  while (!rest.empty() && static_cast<unsigned char>(rest.front()) <= 32) rest.remove_prefix(1);
  return rest;
}

}  // namespace

void RecordsCommand::Begin() { output_.Write("name\tlength\tfeatures\tdescription\n"); }

void RecordsCommand::StartFile(const std::string& name) {
  file_ = name;
  recordNumber_ = 0;
}

void RecordsCommand::TakePiecesFrom(FastaReader& reader) {
  reader.TakePieces(kTakenPieceSize, [this](const FastaRecord& record) {
    // Process adds the size of the sequence it receives to this sum, so letters counted here must
    // not turn up there again.
    taken_ += record.sequence.size();
    return std::size_t{0};
  });
}

void RecordsCommand::Process(const FastaRecord& record) {
  ++recordNumber_;
  // Two pieces of 1048576 letters and a remainder of 500 give 2097652.
  const std::uint64_t length = taken_ + record.sequence.size();
  // Reset before either branch writes its row, or the next record would start with this one's
  // letters.
  taken_ = 0;
  if (!record.annotated) {
    WriteHeaderRow(record.hasHeader ? std::string_view(record.header) : std::string_view(), length);
    return;
  }
  ReportRecordWarnings(file_, recordNumber_, record);
  const records::RecordAnnotation& annotation = record.annotation;
  // A record with neither letters nor a declared length shows 0.
  const std::uint64_t declared =
      annotation.hasSequence ? length : annotation.declaredLength.value_or(0);
  WriteRow(record.name(), declared, std::to_string(annotation.features.size()),
           annotation.description);
}

void RecordsCommand::ProcessInPlace(const FastqView& view) {
  ++recordNumber_;
  WriteHeaderRow(view.header, view.sequence.size());
}

void RecordsCommand::WriteHeaderRow(std::string_view header, std::uint64_t length) {
  if (header.empty()) {
    WriteRow("", length, ".", "");
    return;
  }
  WriteRow(NameInHeader(header), length, ".", DescriptionInHeader(header));
}

void RecordsCommand::WriteRow(std::string_view name, std::uint64_t length,
                              std::string_view features, std::string_view description) {
  // Name and description come from the input, where a tab would shift the columns; the features
  // field is a number or "." and needs no cleaning.
  output_.Write(TableField(name));
  output_.Put('\t');
  WriteNumber(output_, length);
  output_.Put('\t');
  output_.Write(features);
  output_.Put('\t');
  output_.Write(TableField(description));
  output_.Put('\n');
}

}  // namespace mirelta::cli
