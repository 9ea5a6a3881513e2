// A samtools-compatible .fai index: one entry per record of a FASTA or FASTQ file, giving its
// name, its length in bases, where its sequence starts, and its line layout (bases and bytes per
// line), for FASTQ also where its quality starts. Text() is byte for byte what samtools faidx
// (FASTA) and samtools fqidx (FASTQ) write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mirelta::genome {

enum class SequenceFormat { kFasta, kFastq };

struct FaiEntry {
  std::string name;
  std::uint64_t length = 0;      // bases
  std::uint64_t offset = 0;      // byte of the first base
  std::uint64_t lineBases = 0;   // bases in each full line
  std::uint64_t lineWidth = 0;   // bytes in each full line, its line break included
  std::uint64_t qualOffset = 0;  // FASTQ: byte of the first quality letter

  /// The byte of base `index` (0-based), from `start` (offset or qualOffset).
  std::uint64_t ByteOf(std::uint64_t start, std::uint64_t index) const {
    if (lineBases == 0) return start;
    return start + index / lineBases * lineWidth + index % lineBases;
  }
  /// The byte after the record's last base (its sequence's end in the file).
  std::uint64_t SequenceEnd() const { return length == 0 ? offset : ByteOf(offset, length - 1) + 1; }
};

class FaiIndex {
 public:
  explicit FaiIndex(SequenceFormat format = SequenceFormat::kFasta) : format_(format) {}

  SequenceFormat format() const { return format_; }
  const std::vector<FaiEntry>& entries() const { return entries_; }

  /// Adds `entry` unless a record of its name is there already (samtools keeps the first);
  /// returns whether it was added.
  bool Add(FaiEntry entry);
  /// The entry named `name`; null for none.
  const FaiEntry* Find(std::string_view name) const;

  /// The index file's bytes: five tab-separated columns per record, six for FASTQ.
  std::string Text() const;
  /// Reads an index file's bytes; `file` names it in the errors. Throws GenomeError naming the
  /// line of a malformed row.
  static FaiIndex Parse(std::string_view text, const std::string& file);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };

  SequenceFormat format_;
  std::vector<FaiEntry> entries_;
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> byName_;
};

}  // namespace mirelta::genome
