/*
 * Writes the requested regions of one indexed file in the order given, each as a header line, its
 * bases and, for FASTQ, its qualities. Run gathers the region texts, opens the file and hands both
 * to WriteRegion, whose buffers are reused from region to region. Errors from the genome code are
 * rethrown as CliError under the file they name, while warnings go to standard error and the run
 * continues.
 */
#include "cli/faidx_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "cli/cli_error.h"
#include "genome/open_file.h"
#include "genome/region.h"
#include "genome/reverse_strand.h"

namespace mirelta::cli {

namespace {

void Warn(const std::string& name, const std::string& text) {
  std::fprintf(stderr, "mirelta-seq: %s: %s\n", name.c_str(), text.c_str());
}

}  // namespace

FaidxCommand::FaidxCommand(const Options& options, OutputFile& output)
    : options_(options), output_(output) {}

std::vector<std::string> FaidxCommand::Regions() const {
  std::vector<std::string> regions;
  if (!options_.regionFile.empty()) {
    std::string text;
    if (!genome::ReadWholeFile(options_.regionFile, text)) {
      throw CliError(options_.regionFile, std::strerror(errno));
    }
    // A line break at the end of the text adds no region, but a blank line gives an empty one:
    // "a\r\n\nb" yields "a", "" and "b".
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      regions.push_back(std::move(line));
      at = end + 1;
    }
  }
  regions.insert(regions.end(), options_.regions.begin(), options_.regions.end());
  return regions;
}

void FaidxCommand::Run() {
  const std::string& path = options_.files[0];
  // Read before the file is opened, so an unreadable region file fails before any index work. With
  // no regions the file is still opened below, and nothing is written.
  const std::vector<std::string> regions = Regions();
  std::optional<genome::IndexedFile> file;
  try {
    file.emplace(path);
  } catch (const genome::GenomeError& error) {
    throw CliError(error.file(), error.what());
  }
  for (const std::string& warning : file->warnings()) Warn(path, warning);
  try {
    for (const std::string& region : regions) WriteRegion(*file, region);
  } catch (const genome::GenomeError& error) {
    throw CliError(error.file(), error.what());
  }
}

void FaidxCommand::WriteRegion(genome::IndexedFile& file, const std::string& text) {
  const bool fastq = file.index().format() == genome::SequenceFormat::kFastq;
  const genome::Region region = genome::ParseRegion(text, file.index());
  output_.Put(fastq ? '@' : '>');
  output_.Write(text);
  if (options_.reverseComplement) output_.Write("/rc");
  output_.Put('\n');
  const std::string& path = options_.files[0];
  // Tested only after the header line is out, since that line is to appear even for a region that
  // names no record.
  if (!region.entry) {
    // samtools ends here, its header line written: what came before is kept.
    if (options_.output.empty()) output_.Commit();
    throw CliError(path, "region '" + text + "': " +
                             (region.problem.empty() ? "no record of that name" : region.problem));
  }
  const genome::FaiEntry& entry = *region.entry;
  const std::uint64_t first = region.First();
  const std::uint64_t last = region.Last();
  // The span excludes last, so equal ends mean no bases. This only warns: the header stays, and
  // for FASTQ the "+" line still follows.
  if (first == last) {
    Warn(path, "region '" + text + "': no bases (the record '" + entry.name + "' has " +
                   std::to_string(entry.length) + ")");
  } else if (region.RunsPast()) {
    Warn(path, "region '" + text + "': cut at the end of record '" + entry.name + "' (" +
                   std::to_string(entry.length) + " bases)");
  }
  bases_.clear();
  file.Fetch(entry, first, last, false, bases_);
  if (options_.reverseComplement) genome::ReverseComplementBases(bases_);
  WriteLines(bases_);
  if (!fastq) return;
  output_.Write("+\n");
  quality_.clear();
  file.Fetch(entry, first, last, true, quality_);
  // Qualities are reversed but have no complement, which keeps each one with its base: ACG with
  // qualities 123 becomes CGT with 321.
  if (options_.reverseComplement) std::reverse(quality_.begin(), quality_.end());
  WriteLines(quality_);
}

void FaidxCommand::WriteLines(const std::string& bytes) {
  output_.StartLines(options_.width);
  output_.WriteLinePiece(bytes);
  output_.EndLines(false);
}

}  // namespace mirelta::cli
