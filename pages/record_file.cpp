#include "pages/record_file.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "genome/indexed_file.h"
#include "genome/open_file.h"
#include "genome/region.h"
#include "records/record_error.h"
#include "records/record_reader.h"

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

/// The fault of the region `text` of the records of `index` (a file shown as `shownName`), as
/// the dialog shows it; empty for none.
std::string RegionFault(std::string_view text, const genome::FaiIndex& index,
                        const std::string& shownName) {
  const genome::Region region = genome::ParseRegion(text, index);
  // Appended piece by piece: GCC 12 warns of a false overlap in chains of + on strings.
  std::string fault;
  if (!region.entry && !region.problem.empty()) {
    fault.append("The region '").append(text).append("' cannot be read: ");
    fault.append(region.problem).append(".");
  } else if (!region.entry) {
    fault.append("No record of ").append(shownName).append(" is named '");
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

/// Where `region` (without a fault) lies in its record, in the file shown as `shownName`.
RecordOrigin OriginOf(const genome::Region& region, const std::string& shownName) {
  return {shownName, region.entry->name, static_cast<std::int64_t>(region.entry->length),
          static_cast<std::int64_t>(region.First()) + 1, static_cast<std::int64_t>(region.Last())};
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
    return RegionFault(text, file_.index(), shownName_);
  }

  Bases Read(std::string_view text, Progress* progress) override {
    const std::string fault = Check(text);
    if (!fault.empty()) throw RecordFileError(fault);
    const genome::Region region = genome::ParseRegion(text, file_.index());
    const genome::FaiEntry& entry = *region.entry;
    Bases bases;
    bases.origin = OriginOf(region, shownName_);
    const std::uint64_t first = region.First();
    const std::uint64_t last = region.Last();
    // Storage on huge pages, as a file's text: its first touch costs a fraction of the heap's.
    bases.storage = TextStorage::For(static_cast<std::int64_t>(last - first), progress);
    // A piece at a time, so that the progress moves and a cancel is heard.
    constexpr std::uint64_t kPiece = std::uint64_t{16} << 20;
    if (progress) progress->SetTotal(static_cast<Progress::Amount>(last - first));
    std::string piece;
    try {
      for (std::uint64_t at = first; at < last; at += kPiece) {
        if (progress && progress->Cancelled()) throw WorkCancelled();
        const std::uint64_t to = std::min(last, at + kPiece);
        piece.clear();
        file_.Fetch(entry, at, to, false, piece);
        // The index counts printable bytes: a fetch gives as many, unless the file changed.
        if (piece.size() != to - at) {
          throw RecordFileError(shownName_ + ", record '" + entry.name +
                                "': the file no longer matches its index");
        }
        std::copy(piece.begin(), piece.end(), bases.storage.bytes.get() + (at - first));
        if (progress) progress->SetDone(static_cast<Progress::Amount>(to - first));
      }
    } catch (const genome::GenomeError& error) {
      throw RecordFileError(shownName_ + ", record '" + entry.name + "': " + error.what());
    }
    bases.length = static_cast<std::int64_t>(last - first);
    return bases;
  }

 private:
  std::string shownName_;
  genome::IndexedFile file_;
};

/// A GenBank or EMBL file, read whole in one pass: its records with their letters and features.
class AnnotatedRecords : public RecordFile {
 public:
  AnnotatedRecords(const std::string& path, std::string shownName, records::FlatFormat format,
                   Progress* progress)
      : shownName_(std::move(shownName)) {
    genome::OpenFile file(path);
    constexpr std::size_t kBlock = std::size_t{4} << 20;
    std::string block(kBlock, '\0');
    std::uint64_t offset = 0;
    if (progress) progress->SetTotal(static_cast<Progress::Amount>(file.size()));
    records::LineReader lines([&]() -> std::string_view {
      if (progress) {
        if (progress->Cancelled()) throw WorkCancelled();
        progress->SetDone(static_cast<Progress::Amount>(offset));
      }
      const std::size_t got = file.ReadAt(offset, block.data(), kBlock);
      offset += got;
      return {block.data(), got};
    });
    const std::unique_ptr<records::RecordReader> reader = records::MakeRecordReader(format, lines);
    records::RecordAnnotation annotation;
    BigBuffer letters;
    while (reader->Next(annotation, letters)) {
      genome::FaiEntry entry;
      entry.name = annotation.id;
      entry.length = letters.size();
      records_.Add(annotation.id, static_cast<std::int64_t>(letters.size()),
                   annotation.description);
      // A second record of an id is listed, but its regions name the first.
      index_.Add(std::move(entry));
      letters_.emplace_back(letters.data(), letters.size());
      annotations_.push_back(std::move(annotation));
      annotation = {};
    }
    if (records_.Count() == 0) throw RecordFileError(shownName_ + ": it holds no record.");
  }

  std::string Check(std::string_view text) override {
    return RegionFault(text, index_, shownName_);
  }

  Bases Read(std::string_view text, Progress*) override {
    const std::string fault = Check(text);
    if (!fault.empty()) throw RecordFileError(fault);
    const genome::Region region = genome::ParseRegion(text, index_);
    const auto record = static_cast<std::size_t>(region.entry - index_.entries().data());
    Bases bases{OriginOf(region, shownName_), {}, 0};
    const auto length = static_cast<std::int64_t>(region.Last() - region.First());
    bases.storage = TextStorage::For(length);
    std::copy_n(letters_[record].data() + region.First(), length, bases.storage.bytes.get());
    bases.length = length;
    return bases;
  }

 private:
  std::string shownName_;
  genome::FaiIndex index_;  // the records' ids and lengths, for their regions
  std::vector<std::string> letters_;
  std::vector<records::RecordAnnotation> annotations_;  // their features, for the map
};

/// The format of a GenBank or EMBL file, from its first line that is not blank; nullopt for
/// any other file.
std::optional<records::FlatFormat> FlatFormatOfFile(const std::string& path) {
  genome::OpenFile file(path);
  char head[4096];
  std::string_view start(head, file.ReadAt(0, head, sizeof head));
  while (!start.empty() && (start.front() == '\n' || start.front() == '\r' ||
                            start.front() == ' ' || start.front() == '\t')) {
    start.remove_prefix(1);
  }
  return records::FlatFormatOf(start);
}

}  // namespace

std::unique_ptr<RecordFile> RecordFile::Open(const std::string& path,
                                             const std::string& shownName, Progress* progress) {
  try {
    if (const std::optional<records::FlatFormat> format = FlatFormatOfFile(path)) {
      return std::make_unique<AnnotatedRecords>(path, shownName, *format, progress);
    }
    return std::make_unique<IndexedRecords>(path, shownName, progress);
  } catch (const genome::GenomeError& error) {
    throw RecordFileError(shownName + ": " + error.what());
  } catch (const records::RecordError& error) {
    throw RecordFileError(shownName + ", " + error.what());
  }
}

}  // namespace mirelta
