// mirelta-seq: Mirelta's sequence operations over FASTA and plain sequence files, record by
// record, and regions of indexed files (faidx). See HelpText() in help_text.cpp and the manual page mirelta-seq.1.
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "base/huge_pages.h"
#include "cli/byte_source.h"
#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/faidx_command.h"
#include "cli/fasta_reader.h"
#include "cli/help_text.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/progress_bar.h"

#ifndef MIRELTA_VERSION
#error "MIRELTA_VERSION is set by the build"
#endif

namespace {

using namespace mirelta::cli;

void Report(const std::string& name, const std::string& reason) {
  std::fprintf(stderr, "mirelta-seq: %s: %s\n", name.c_str(), reason.c_str());
}

// Commit comes only after all files have been processed. An exception on the way passes it by and
// goes to main, so a failed run does not commit what it wrote.
int Run(const Options& options) {
  OutputFile output(options.output);
  if (ReadsThroughIndex(options.command)) {
    FaidxCommand(options, output).Run();
    output.Commit();
    return 0;
  }
  RecordProcessor processor(options, output);
  processor.Begin();
  FastaRecord record;
  // Standard error is tested because the bar is drawn there; sending standard output to a file
  // does not hide it.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  for (const std::string& file : options.files) {
    ByteSource source(file);
    processor.StartFile(source.name());
    const bool shown = !options.quiet && terminal && source.fileSize() > kProgressFrom;
    ProgressBar progress(shown, source.name(), source.fileSize());
    // The callback holds a reference to progress, so progress must be declared before the reader
    // and outlive it.
    FastaReader reader(source, [&](std::uint64_t done) { progress.Update(done); });
    processor.SetUpReader(reader);
    // Running out of memory on a record is reported under the name of the file being read.
    // Elsewhere bad_alloc reaches main, which can only name the program.
    try {
      processor.ProcessAll(reader, record);
    } catch (const std::bad_alloc&) {
      throw CliError(source.name(), "out of memory");
    }
  }
  output.Commit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // GenBank's features are megabytes of small strings, whose first touch huge pages make cheap.
  mirelta::HeapOnHugePages(std::size_t{64} << 20);
  // Parsing is inside the try as well, so a usage error is reported like a file's error, with the
  // status its CliError carries.
  try {
    const Options options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    // Help wins when both --help and --version are given. Both return before Run opens any output,
    // so an -o file is left alone.
    if (options.help) {
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    }
    if (options.version) {
      std::printf("mirelta-seq %s\n", MIRELTA_VERSION);
      return 0;
    }
    return Run(options);
  } catch (const CliError& error) {
    Report(error.name(), error.what());
    return error.status();
  } catch (const std::bad_alloc&) {
    Report("mirelta-seq", "out of memory");
    return kFailure;
  }
}
