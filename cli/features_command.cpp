/*
 * Writes the features of annotated records as rows of a tab-separated table or, when bed_ is set,
 * as twelve-column BED lines. Begin comes first, as it writes the table's column names, and
 * StartFile must precede a file's records because error messages and warnings use the name and
 * count it sets. For each feature, Process has CollectBlocks refill the shared blocks_, which
 * WriteRow or WriteBed then reads, so neither writer may run without that step.
 */
#include "cli/features_command.h"

#include <algorithm>

#include "cli/cli_error.h"
#include "cli/record_warnings.h"
#include "cli/write_number.h"

namespace mirelta::cli {

namespace {

/// The feature's name: the first of these qualifiers it has.
std::string_view FeatureName(const records::Feature& feature) {
  // The order of the keys is their precedence: a feature with both a gene and a product shows the
  // gene.
  for (const std::string_view key : {"gene", "locus_tag", "label", "product"}) {
    if (const std::string* value = feature.Value(key)) return *value;
  }
  return {};
}

char StrandLetter(records::Strand strand) {
  switch (strand) {
    case records::Strand::kForward: return '+';
    case records::Strand::kReverse: return '-';
    case records::Strand::kNone: break;
  }
  return '.';
}

}  // namespace

void FeaturesCommand::Begin() {
  if (!bed_) output_.Write("record\ttype\tstart\tend\tstrand\tlocation\tname\n");
}

void FeaturesCommand::StartFile(const std::string& name) {
  file_ = name;
  recordNumber_ = 0;
}

void FeaturesCommand::Process(const FastaRecord& record) {
  ++recordNumber_;
  if (!record.annotated) {
    const char* kind = record.fastq ? "FASTQ" : record.hasHeader ? "FASTA" : "plain sequence text";
    throw CliError(file_, std::string("is ") + kind +
                              ", which has no features: features reads GenBank and EMBL files");
  }
  ReportRecordWarnings(file_, recordNumber_, record);
  // Checked before the features, so a nameless record fails in BED mode even if it has none.
  if (bed_ && record.name().empty()) {
    throw CliError(file_, "record " + std::to_string(recordNumber_) +
                              " has no name, which a BED line needs as its chrom");
  }
  for (const records::Feature& feature : record.annotation.features) {
    CollectBlocks(feature);
    if (bed_) {
      WriteBed(record, feature);
    } else {
      WriteRow(record, feature);
    }
  }
}

// Leaves blocks_ sorted and free of overlaps, as BED asks of its blocks; parts that refer to
// another record are dropped. Blocks that only touch stay apart: 10-20, 15-30 and 30-40 become
// 10-30 and 30-40.
void FeaturesCommand::CollectBlocks(const records::Feature& feature) {
  blocks_.clear();
  for (const records::LocationPart& part : feature.location.parts) {
    if (part.reference.empty()) blocks_.push_back({part.start, part.end});
  }
  std::sort(blocks_.begin(), blocks_.end(),
            [](const Block& a, const Block& b) { return a.start < b.start; });
  std::size_t kept = 0;
  for (const Block& block : blocks_) {
    if (kept > 0 && block.start < blocks_[kept - 1].end) {
      // The maximum matters when a block lies inside the one before: 10-50 and 20-30 must still
      // end at 50.
      blocks_[kept - 1].end = std::max(blocks_[kept - 1].end, block.end);
    } else {
      // Compacts in place: kept never exceeds the index being read, so no unread block is
      // overwritten.
      blocks_[kept++] = block;
    }
  }
  blocks_.resize(kept);
}

void FeaturesCommand::WriteRow(const FastaRecord& record, const records::Feature& feature) {
  output_.Write(record.name());
  output_.Put('\t');
  output_.Write(TableField(feature.type));
  output_.Put('\t');
  if (blocks_.empty()) {
    output_.Write(".\t.\t.\t");
  } else {
    // Blocks count from 0 and exclude their end, while the table counts from 1 and includes it:
    // block 9-20 prints as 10 and 20.
    WriteNumber(output_, blocks_.front().start + 1);
    output_.Put('\t');
    WriteNumber(output_, blocks_.back().end);
    output_.Put('\t');
    output_.Put(StrandLetter(feature.location.strand()));
    output_.Put('\t');
  }
  output_.Write(TableField(feature.locationText));
  output_.Put('\t');
  output_.Write(TableField(FeatureName(feature)));
  output_.Put('\n');
}

void FeaturesCommand::WriteBed(const FastaRecord& record, const records::Feature& feature) {
  if (blocks_.empty()) {
    // An unreadable location was warned of as the record was read.
    if (feature.locationError.empty()) {
      ReportWarning(file_, recordNumber_, record.name(), feature.line,
                    "the " + feature.type + " feature at " + feature.locationText +
                        " lies in other records only; it has no BED line");
    }
    return;
  }
  const std::uint64_t start = blocks_.front().start;
  const std::uint64_t end = blocks_.back().end;
  const std::string_view name = FeatureName(feature);
  output_.Write(record.name());
  output_.Put('\t');
  WriteNumber(output_, start);
  output_.Put('\t');
  WriteNumber(output_, end);
  output_.Put('\t');
  output_.Write(TableField(name.empty() ? std::string_view(feature.type) : name));
  output_.Write("\t0\t");
  output_.Put(StrandLetter(feature.location.strand()));
  output_.Put('\t');
  // The thick range repeats the whole span.
  WriteNumber(output_, start);
  output_.Put('\t');
  WriteNumber(output_, end);
  output_.Write("\t0\t");
  WriteNumber(output_, blocks_.size());
  output_.Put('\t');
  for (std::size_t at = 0; at < blocks_.size(); ++at) {
    if (at > 0) output_.Put(',');
    WriteNumber(output_, blocks_[at].end - blocks_[at].start);
  }
  output_.Put('\t');
  for (std::size_t at = 0; at < blocks_.size(); ++at) {
    if (at > 0) output_.Put(',');
    // Block starts are relative to the line's start: 100-150 and 200-230 give sizes 50,30 and
    // starts 0,100.
    WriteNumber(output_, blocks_[at].start - start);
  }
  output_.Put('\n');
}

}  // namespace mirelta::cli
