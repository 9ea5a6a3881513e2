#include "pages/record_file.h"

#include <algorithm>

#include "genome/indexed_file.h"
#include "genome/region.h"

namespace mirelta {

namespace {

/// A header line's description: what follows the name and the blanks after it.
std::string_view DescriptionOf(std::string_view header) {
  const std::size_t nameEnd = header.find_first_of(" \t");
  if (nameEnd == std::string_view::npos) return {};
  const std::size_t start = header.find_first_not_of(" \t", nameEnd);
  if (start == std::string_view::npos) return {};
  std::string_view description = header.substr(start);
  while (!description.empty() && (description.back() == ' ' || description.back() == '\t'))
    description.remove_suffix(1);
  return description;
}

/// A FASTA or FASTQ file read through its index.
class IndexedRecords : public RecordFile {
 public:
  IndexedRecords(const std::string& path, std::string shownName, Progress* progress)
      : shownName_(std::move(shownName)), file_(path, progress) {
    // The header lines come in the index's order: each record is listed as its line comes.
    const std::vector<genome::FaiEntry>& entries = file_.index().entries();
    file_.ForEachHeaderLine(
        [&](std::size_t record, std::string_view line) {
          records_.Add(entries[record].name, static_cast<std::int64_t>(entries[record].length),
                       DescriptionOf(line));
        },
        progress);
  }

  std::string Check(std::string_view text) override {
    const genome::Region region = genome::ParseRegion(text, file_.index());
    // Appended piece by piece: GCC 12 warns of a false overlap in chains of + on strings.
    std::string fault;
    if (!region.entry && !region.problem.empty()) {
      fault.append("The region '").append(text).append("' cannot be read: ");
      fault.append(region.problem).append(".");
    } else if (!region.entry) {
      fault.append("No record of ").append(shownName_).append(" is named '");
      fault.append(text).append("'.");
    } else if (region.begin < 0) {
      fault.append("The region '").append(text).append("' starts at 0: positions count from 1.");
    } else if (region.First() >= region.Last() && region.entry->length > 0) {
      fault.append("The region '").append(text).append("' starts after the end of ");
      fault.append(region.entry->name).append(", which has ");
      fault.append(GroupedNumber(static_cast<std::int64_t>(region.entry->length)));
      fault.append(" bases.");
    }
    return fault;
  }

  Bases Read(std::string_view text, Progress* progress) override {
    const std::string fault = Check(text);
    if (!fault.empty()) throw RecordFileError(fault);
    const genome::Region region = genome::ParseRegion(text, file_.index());
    const genome::FaiEntry& entry = *region.entry;
    Bases bases;
    bases.origin = {shownName_, entry.name, static_cast<std::int64_t>(entry.length),
                    static_cast<std::int64_t>(region.First()) + 1,
                    static_cast<std::int64_t>(region.Last())};
    // A piece at a time, so that the progress moves and a cancel is heard.
    constexpr std::uint64_t kPiece = std::uint64_t{16} << 20;
    const std::uint64_t first = region.First();
    const std::uint64_t last = region.Last();
    if (progress) progress->SetTotal(static_cast<Progress::Amount>(last - first));
    bases.letters.reserve(static_cast<std::size_t>(last - first));
    try {
      for (std::uint64_t at = first; at < last; at += kPiece) {
        if (progress && progress->Cancelled()) throw WorkCancelled();
        const std::uint64_t to = std::min(last, at + kPiece);
        file_.Fetch(entry, at, to, false, bases.letters);
        if (progress) progress->SetDone(static_cast<Progress::Amount>(to - first));
      }
    } catch (const genome::GenomeError& error) {
      throw RecordFileError(shownName_ + ", record '" + entry.name + "': " + error.what());
    }
    return bases;
  }

 private:
  std::string shownName_;
  genome::IndexedFile file_;
};

}  // namespace

std::unique_ptr<RecordFile> RecordFile::Open(const std::string& path,
                                             const std::string& shownName, Progress* progress) {
  try {
    return std::make_unique<IndexedRecords>(path, shownName, progress);
  } catch (const genome::GenomeError& error) {
    throw RecordFileError(shownName + ": " + error.what());
  }
}

}  // namespace mirelta
