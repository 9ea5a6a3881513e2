// faidx: regions of one FASTA or FASTQ file, plain or bgzip, read at their offsets through the
// file's samtools index (genome/indexed_file.h), which it builds when there is none. It writes
// what samtools faidx 1.16 writes (fqidx for FASTQ): for each region a header line of the region
// as given ("/rc" added with -i), then its bases in lines of -w; a region that starts past its
// record's end is a header alone, one that runs past it is cut there. A region that names no
// record, or is malformed, ends the run with status 1 after its header line, as samtools does.
// Not a RecordCommand: it reads no record stream but jumps to each region.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/output_file.h"
#include "genome/indexed_file.h"

namespace mirelta::cli {

class FaidxCommand {
 public:
  /// Runs with `options`, writing to `output`; both outlive the command.
  FaidxCommand(const Options& options, OutputFile& output);

  /// Opens the file with its index, making the index when needed, and writes every region.
  /// Warnings go to standard error. Throws CliError.
  void Run();

 private:
  /// The regions of --region-file, then those given after the file.
  std::vector<std::string> Regions() const;
  void WriteRegion(genome::IndexedFile& file, const std::string& text);
  void WriteLines(const std::string& bytes);

  const Options& options_;
  OutputFile& output_;
  std::string bases_;
  std::string quality_;
};

}  // namespace mirelta::cli
