// records: one row per record of its name, its length, its number of features and its
// description. A GenBank or EMBL record gives its id, the length of its letters (or, for a record
// that holds none, the length it declares, as Biopython's len() does), its features and its
// description; a FASTA or FASTQ record its header's first word, the length of its sequence, "."
// and the rest of its header line. A long FASTA record is counted piece by piece as the reader
// reads it, and FASTQ records where the reader's block holds them, so no memory the size of a
// record is touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/record_command.h"

namespace mirelta::cli {

class RecordsCommand : public RecordCommand {
 public:
  explicit RecordsCommand(OutputFile& output) : output_(output) {}

  void Begin() override;
  void StartFile(const std::string& name) override;
  void TakePiecesFrom(FastaReader& reader) override;
  bool NeedsLetters() const override { return false; }
  void Process(const FastaRecord& record) override;
  bool TakesFastqInPlace() const override { return true; }
  void ProcessInPlace(const FastqView& view) override;

 private:
  /// The row of a FASTA or FASTQ record of `length` letters with the header line `header`.
  void WriteHeaderRow(std::string_view header, std::uint64_t length);
  void WriteRow(std::string_view name, std::uint64_t length, std::string_view features,
                std::string_view description);

  OutputFile& output_;
  std::string file_;
  std::uint64_t recordNumber_ = 0;  // the record being read in file_, from 1
  std::uint64_t taken_ = 0;         // the letters of the record handed over in pieces so far
};

}  // namespace mirelta::cli
