// mirelta-seq's parts run inside the test process: the records the reader gives for a file or
// for bytes, and what a command writes over an input.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/byte_source.h"
#include "cli/commands.h"
#include "cli/fasta_reader.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "tests/cli/cli_test_support.h"

namespace mirelta::test {

inline std::vector<Record> ReadRecords(const std::string& path) {
  cli::ByteSource source(path);
  cli::FastaReader reader(source);
  cli::FastaRecord record;
  std::vector<Record> records;
  while (reader.Next(record)) {
    records.push_back({record.hasHeader, record.header, std::string(record.sequence.view()),
                       record.fastq ? std::optional(std::string(record.quality.view())) : std::nullopt});
  }
  return records;
}

inline std::vector<Record> ReadBytes(std::string_view bytes) {
  TempFolder folder;
  WriteFile(folder.File("in"), bytes);
  return ReadRecords(folder.File("in"));
}

/// The output of mirelta-seq with `arguments` (files excluded) over `input`.
inline std::string Output(std::vector<std::string> arguments, std::string_view input) {
  TempFolder folder;
  WriteFile(folder.File("in"), input);
  arguments.insert(arguments.end(), {"-o", folder.File("out"), folder.File("in")});
  const cli::Options options = cli::ParseOptions(arguments);
  {
    cli::OutputFile output(options.output);
    cli::RecordProcessor processor(options, output);
    processor.Begin();
    cli::ByteSource source(options.files.front());
    processor.StartFile(source.name());
    cli::FastaReader reader(source);
    processor.SetUpReader(reader);
    cli::FastaRecord record;
    processor.ProcessAll(reader, record);
    output.Commit();
  }
  return ReadFile(folder.File("out"));
}

}  // namespace mirelta::test
