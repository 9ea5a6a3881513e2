// The commands that change a record letter for letter: format (the sequence itself), rna, dna,
// upper, lower, reverse, complement and revcomp. Each letter of the result stands for one of
// the record's, so a FASTQ record stays FASTQ, its quality reversed with the letters by reverse
// and revcomp, and FASTQ records are taken where the reader's block holds them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "cli/record_command.h"
#include "cli/sequence_writer.h"
#include "sequence/sequence.h"

namespace mirelta::cli {

class LetterCommand : public RecordCommand {
 public:
  LetterCommand(const Options& options, OutputFile& output);

  void Process(const FastaRecord& record) override;
  bool TakesFastqInPlace() const override { return true; }
  void ProcessInPlace(const FastqView& view) override;

 private:
  /// Writes the result for the bytes [from, to) of `text` at `out`.
  void Change(std::string_view text, std::size_t from, std::size_t to, char* out) const;

  bool reverses_;               // reverse, revcomp: the bytes in opposite order
  std::optional<ByteMap> map_;  // then each byte mapped; none for format and reverse
  SequenceWriter writer_;
};

}  // namespace mirelta::cli
