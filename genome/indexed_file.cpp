#include "genome/indexed_file.h"

#include <algorithm>

#include "genome/bgzf_stream.h"
#include "genome/fai_builder.h"
#include "genome/index_store.h"
#include "genome/printable_bytes.h"

namespace mirelta::genome {

namespace {

constexpr std::size_t kReadBlock = std::size_t{4} << 20;
/// The most bytes after the last record that an index is taken with: blank lines at most.
constexpr std::size_t kLongestTail = 4096;

}  // namespace

FaiIndex BuildFaiIndex(OpenFile& file, GziIndex* gzi, std::vector<std::string>& warnings,
                       Progress* progress) {
  FaiBuilder builder(file.path());
  if (progress) progress->SetTotal(static_cast<Progress::Amount>(file.size()));
  auto tell = [progress](std::uint64_t done) {
    if (!progress) return;
    if (progress->Cancelled()) throw WorkCancelled();
    progress->SetDone(static_cast<Progress::Amount>(done));
  };
  if (gzi) {
    BgzfStream stream(file, *gzi);
    for (std::string_view bytes = stream.Next(); !bytes.empty(); bytes = stream.Next()) {
      builder.Feed(bytes);
      tell(stream.CompressedRead());
    }
  } else {
    file.WillReadInOrder();
    BigBuffer block;
    block.resize(kReadBlock);
    for (std::uint64_t offset = 0;;) {
      const std::size_t got = file.ReadAt(offset, block.data(), kReadBlock);
      if (got == 0) break;
      builder.Feed({block.data(), got});
      offset += got;
      tell(offset);
    }
  }
  FaiIndex index = builder.Finish();
  warnings.insert(warnings.end(), builder.warnings().begin(), builder.warnings().end());
  return index;
}

IndexedFile::IndexedFile(const std::string& path, Progress* progress) : file_(path) {
  char head[kBgzfHeaderBytes];
  const std::size_t got = file_.ReadAt(0, head, sizeof head);
  if (StartsGzip(head, got)) {
    if (BgzfBlockSize(head, got) == 0) {
      throw NotBgzfError(path, "compressed with gzip, not bgzip: it has no index and can only be "
                               "read from its start (bgzip makes a file that has one)");
    }
    reader_ = std::make_unique<BgzfReader>(file_, gzi_);
  }
  const IndexPlaces fai = IndexPlacesOf(path, ".fai");
  const IndexPlaces gzi = IndexPlacesOf(path, ".gzi");
  if (TakeIndex(fai.beside, gzi.beside) ||
      (!fai.cached.empty() && TakeIndex(fai.cached, gzi.cached))) {
    return;
  }
  Build(path, progress);
}

bool IndexedFile::TakeIndex(const std::string& fai, const std::string& gzi) {
  if (!IsNotOlder(fai, file_.status())) return false;
  if (bgzf() && !IsNotOlder(gzi, file_.status())) return false;
  std::string text;
  if (!ReadWholeFile(fai, text)) return false;
  try {
    FaiIndex index = FaiIndex::Parse(text, fai);
    std::uint64_t dataSize = file_.size();
    if (bgzf()) {
      if (!ReadWholeFile(gzi, text)) return false;
      gzi_ = GziIndex::Parse(text, gzi);
      // A reader of its own: the blocks it keeps were placed by this .gzi.
      reader_ = std::make_unique<BgzfReader>(file_, gzi_);
      dataSize = reader_->UncompressedSize();
    }
    if (!Fits(index, dataSize)) return false;
    index_ = std::move(index);
  } catch (const GenomeError&) {
    // A damaged index, or a .gzi that does not fit the file: built again.
    gzi_ = GziIndex();
    return false;
  }
  indexPath_ = fai;
  return true;
}

bool IndexedFile::Fits(const FaiIndex& index, std::uint64_t dataSize) {
  const std::vector<FaiEntry>& entries = index.entries();
  if (entries.empty()) return false;
  for (const FaiEntry& entry : entries) {
    if (entry.offset == 0 || entry.SequenceEnd() > dataSize) return false;
    if (index.format() == SequenceFormat::kFastq &&
        (entry.qualOffset == 0 ||
         (entry.length > 0 && entry.ByteOf(entry.qualOffset, entry.length - 1) >= dataSize))) {
      return false;
    }
  }
  // The first and the last record's sequence start right after a line break.
  for (const FaiEntry* entry : {&entries.front(), &entries.back()}) {
    char before = 0;
    if (ReadBytes(entry->offset - 1, &before, 1) != 1 || before != '\n') return false;
  }
  // After the last record's bases (or quality) come only line breaks and blanks: the index was
  // made for a file of this size. (A file whose lines hold blanks fails this and is indexed
  // each time: it is still read right.)
  const FaiEntry& last = entries.back();
  std::uint64_t end = last.SequenceEnd();
  if (index.format() == SequenceFormat::kFastq && last.length > 0) {
    end = last.ByteOf(last.qualOffset, last.length - 1) + 1;
  }
  if (dataSize - end > kLongestTail) return false;
  char tail[kLongestTail];
  const std::size_t count = static_cast<std::size_t>(dataSize - end);
  if (ReadBytes(end, tail, count) != count) return false;
  for (std::size_t at = 0; at < count; ++at) {
    if (IsPrintable(tail[at]) && tail[at] != '>' && tail[at] != '@') return false;
  }
  return true;
}

void IndexedFile::Build(const std::string& path, Progress* progress) {
  gzi_ = GziIndex();
  index_ = BuildFaiIndex(file_, bgzf() ? &gzi_ : nullptr, warnings_, progress);
  // Forget any block read by a .gzi that was not taken.
  if (bgzf()) reader_ = std::make_unique<BgzfReader>(file_, gzi_);
  built_ = true;
  // Beside the file, else in the cache; a run that can write neither goes on without.
  std::string reasons;
  for (const bool beside : {true, false}) {
    const IndexPlaces fai = IndexPlacesOf(path, ".fai");
    const std::string target = beside ? fai.beside : fai.cached;
    if (target.empty()) continue;
    std::string failure;
    if (bgzf()) {
      const IndexPlaces gzi = IndexPlacesOf(path, ".gzi");
      failure = WriteFileAtomically(beside ? gzi.beside : gzi.cached, gzi_.Bytes());
    }
    if (failure.empty()) failure = WriteFileAtomically(target, index_.Text());
    if (failure.empty()) {
      indexPath_ = target;
      return;
    }
    reasons += (reasons.empty() ? "" : "; ") + target + ": " + failure;
  }
  warnings_.push_back("the index was built but could not be written (" + reasons + ")");
}

std::size_t IndexedFile::ReadBytes(std::uint64_t offset, char* out, std::size_t count) {
  return reader_ ? reader_->ReadAt(offset, out, count) : file_.ReadAt(offset, out, count);
}

void IndexedFile::Fetch(const FaiEntry& entry, std::uint64_t first, std::uint64_t last,
                        bool quality, std::string& out) {
  if (first >= last) return;
  const std::uint64_t start = quality ? entry.qualOffset : entry.offset;
  if (entry.lineBases == 0) {
    // A first line without a base gives no layout: the printable bytes from the start on.
    const std::size_t before = out.size();
    FetchPrintable(start, last, out);
    out.erase(before, std::min<std::size_t>(first, out.size() - before));
    return;
  }
  const std::uint64_t from = entry.ByteOf(start, first);
  const std::uint64_t span = entry.ByteOf(start, last - 1) + 1 - from;
  scratch_.resize(span);
  const std::size_t before = out.size();
  if (ReadBytes(from, scratch_.data(), span) == span) {
    // The bases of each line, its line break stepped over.
    out.reserve(before + (last - first));
    std::uint64_t column = first % entry.lineBases;
    std::uint64_t at = 0;
    for (std::uint64_t left = last - first; left > 0;) {
      const std::uint64_t take = std::min(entry.lineBases - column, left);
      out.append(scratch_.data() + at, take);
      at += take + (entry.lineWidth - entry.lineBases);
      left -= take;
      column = 0;
    }
    if (AllPrintable(out.data() + before, out.size() - before)) return;
  }
  out.resize(before);
  FetchPrintable(from, last - first, out);
}

void IndexedFile::FetchPrintable(std::uint64_t from, std::uint64_t count, std::string& out) {
  scratch_.resize(std::size_t{64} << 10);
  while (count > 0) {
    const std::size_t got = ReadBytes(from, scratch_.data(), scratch_.size());
    if (got == 0) return;
    for (std::size_t at = 0; at < got && count > 0; ++at) {
      if (IsPrintable(scratch_.data()[at])) {
        out += scratch_.data()[at];
        --count;
      }
    }
    from += got;
  }
}

void IndexedFile::ForEachHeaderLine(
    const std::function<void(std::size_t, std::string_view)>& visit, Progress* progress) {
  // Each header line ends right before its record's first letter, after the previous record's
  // last letter (or quality letter).
  constexpr std::uint64_t kWindow = std::uint64_t{64} << 10;
  constexpr std::uint64_t kLongestHeader = std::uint64_t{1} << 20;
  const std::vector<FaiEntry>& entries = index_.entries();
  const bool fastq = index_.format() == SequenceFormat::kFastq;
  if (progress) progress->SetTotal(static_cast<Progress::Amount>(entries.size()));
  std::uint64_t held = 0;  // scratch_ holds the file's bytes [held, held + heldCount)
  std::size_t heldCount = 0;
  std::uint64_t previousEnd = 0;
  for (std::size_t record = 0; record < entries.size(); ++record) {
    const FaiEntry& entry = entries[record];
    const std::uint64_t end = entry.offset;  // after the header's line break
    const std::uint64_t start =
        std::max(previousEnd, end > kLongestHeader ? end - kLongestHeader : 0);
    if (start < held || end > held + heldCount) {
      // A window from the header on: the next headers of short records lie in it too.
      const std::uint64_t count = std::max(end - start, kWindow);
      scratch_.resize(static_cast<std::size_t>(count));
      heldCount = ReadBytes(start, scratch_.data(), static_cast<std::size_t>(count));
      held = start;
      if (held + heldCount < end) {
        throw GenomeError(file_.path(), "record '" + entry.name + "': the file ends before it");
      }
    }
    std::string_view before(scratch_.data() + (start - held),
                            static_cast<std::size_t>(end - start));
    // The line that ends at `end`, without its line break.
    if (!before.empty() && before.back() == '\n') before.remove_suffix(1);
    if (!before.empty() && before.back() == '\r') before.remove_suffix(1);
    const std::size_t lineStart = before.find_last_of('\n');
    std::string_view line =
        lineStart == std::string_view::npos ? before : before.substr(lineStart + 1);
    if (!line.empty() && (line.front() == '>' || line.front() == '@')) line.remove_prefix(1);
    visit(record, line);
    previousEnd = fastq && entry.length > 0 ? entry.ByteOf(entry.qualOffset, entry.length - 1) + 1
                                            : entry.SequenceEnd();
    if (progress && record % 4096 == 0) {
      if (progress->Cancelled()) throw WorkCancelled();
      progress->SetDone(static_cast<Progress::Amount>(record));
    }
  }
}

}  // namespace mirelta::genome
