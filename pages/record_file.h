// A file of records as Open Record reads it: its records listed (name, length, description),
// and the bases of a record or region read as they stand in the file, lower case included.
//
// FASTA and FASTQ files, plain or bgzip, are read through their .fai index, taken when it is
// current and built otherwise (genome/indexed_file.h): a region's bases come straight from
// their offsets, however large the file. GenBank and EMBL files (records/) are read whole in
// one pass, each record listed by its id (the accession with its version) and description.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/progress.h"
#include "editor/text_storage.h"
#include "pages/record_list.h"
#include "pages/record_origin.h"

namespace mirelta {

/// A file that Open Record cannot read: the message names the file, and the record and line
/// where there is one.
class RecordFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RecordFile {
 public:
  virtual ~RecordFile() = default;

  /// Opens the file at `path` (named `shownName` in messages). `progress` hears the work of
  /// indexing or reading it, and a cancel throws WorkCancelled with nothing written. Throws
  /// RecordFileError.
  static std::unique_ptr<RecordFile> Open(const std::string& path, const std::string& shownName,
                                          Progress* progress = nullptr);

  RecordList& Records() { return records_; }

  /// The fault of `region` ("name", "name:start-end", "name:start", 1-based, both ends
  /// included) as the user reads it; empty when it names bases of a record.
  virtual std::string Check(std::string_view region) = 0;

  /// A region's bases, in storage an editor takes over (FileText::Held).
  struct Bases {
    RecordOrigin origin;
    TextStorage storage;
    std::int64_t length = 0;

    std::string_view Letters() const {
      return {storage.bytes.get(), static_cast<std::size_t>(length)};
    }
  };
  /// The bases of `region` (Check finds no fault in it). `progress` hears the bases read, and a
  /// cancel throws WorkCancelled. Throws RecordFileError.
  virtual Bases Read(std::string_view region, Progress* progress = nullptr) = 0;

 protected:
  RecordList records_;
};

}  // namespace mirelta
