// A FASTA or FASTQ file, plain or bgzip, read through its .fai index (and .gzi for bgzip): the
// index is taken from beside the file or from the cache folder when it is current, else built
// in one pass over the file and written (index_store.h says where and when). Any region's bases
// are then read straight from their offsets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/big_buffer.h"
#include "base/progress.h"
#include "genome/bgzf_reader.h"
#include "genome/fai_index.h"
#include "genome/genome_error.h"
#include "genome/gzi_index.h"
#include "genome/open_file.h"

namespace mirelta::genome {

/// A gzip file that is not bgzip: it has no index, only a pass from its start can read it.
class NotBgzfError : public GenomeError {
 public:
  using GenomeError::GenomeError;
};

/// Builds the index of the file open in `file` in one pass, with the .gzi blocks into `gzi`
/// for bgzip (null for a plain file). Memory stays a few megabytes whatever the file's size.
/// Warnings (records left out) are added to `warnings`. Throws GenomeError. `progress`, when
/// given, hears the bytes of the file read of its size, and a cancel throws WorkCancelled.
FaiIndex BuildFaiIndex(OpenFile& file, GziIndex* gzi, std::vector<std::string>& warnings,
                       Progress* progress = nullptr);

class IndexedFile {
 public:
  /// Opens `path` with its index. Throws GenomeError, NotBgzfError for gzip without BGZF.
  /// `progress` hears an index being built (BuildFaiIndex), and a cancel throws WorkCancelled
  /// with no index written.
  explicit IndexedFile(const std::string& path, Progress* progress = nullptr);
  IndexedFile(const IndexedFile&) = delete;
  IndexedFile& operator=(const IndexedFile&) = delete;

  const FaiIndex& index() const { return index_; }
  bool bgzf() const { return reader_ != nullptr; }
  /// Whether the index was built by this opening, rather than read.
  bool built() const { return built_; }
  /// The .fai file read or written; empty when a built index could be written nowhere.
  const std::string& indexPath() const { return indexPath_; }
  /// Records left out while building, and an index that could not be written.
  const std::vector<std::string>& warnings() const { return warnings_; }

  /// Appends bases [first, last) of `entry` (last at most its length) to `out`, or their quality
  /// letters when `quality`. As samtools, the bytes are read from the first base's offset on and
  /// every byte that is not printable (a line break, a blank) is left out.
  void Fetch(const FaiEntry& entry, std::uint64_t first, std::uint64_t last, bool quality,
             std::string& out);
  /// Calls visit(record, line) with the header line of each record in the index's order,
  /// without its '>' or '@' and its line break (the name, then any description). The lines lie
  /// between the records' letters: a file of many short records is read in order a few
  /// megabytes at a time, a genome's few headers each on its own. `progress` hears the records
  /// done, and a cancel throws WorkCancelled. Throws GenomeError.
  void ForEachHeaderLine(const std::function<void(std::size_t, std::string_view)>& visit,
                         Progress* progress = nullptr);

 private:
  /// Takes a current index from `fai` (and `gzi` for bgzip); false when there is none.
  bool TakeIndex(const std::string& fai, const std::string& gzi);
  /// Whether `index` can be this file's: every record within the data, after a line break.
  bool Fits(const FaiIndex& index, std::uint64_t dataSize);
  void Build(const std::string& path, Progress* progress);
  std::size_t ReadBytes(std::uint64_t offset, char* out, std::size_t count);
  /// Fetch where the bytes are not lines of printable bytes only: byte by byte.
  void FetchPrintable(std::uint64_t from, std::uint64_t count, std::string& out);

  OpenFile file_;
  FaiIndex index_;
  GziIndex gzi_;
  std::unique_ptr<BgzfReader> reader_;
  bool built_ = false;
  std::string indexPath_;
  std::vector<std::string> warnings_;
  BigBuffer scratch_;
};

}  // namespace mirelta::genome
