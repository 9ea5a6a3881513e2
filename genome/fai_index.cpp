/*
 * Holds the records of a .fai index in file order, with a map from name to position for lookups.
 * Text writes the rows and Parse reads them back, adding each through Add, so both ways of filling
 * an index keep the first record of a name.
 */
#include "genome/fai_index.h"

#include <algorithm>
#include <charconv>

#include "genome/genome_error.h"

namespace mirelta::genome {

namespace {

void AppendNumber(std::string& out, std::uint64_t value) {
  // The largest 64-bit value has 20 digits, so the conversion always has room.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

/// The next field of `line` up to a tab, taken off it.
std::string_view TakeField(std::string_view& line) {
  const std::size_t tab = line.find('\t');
  const std::string_view field = line.substr(0, tab);
  line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
  return field;
}

}  // namespace

bool FaiIndex::Add(FaiEntry entry) {
  // The map takes the position the entry is about to get, and copies the name before the entry is
  // moved. Positions stay right when the vector grows, as pointers would not.
  if (!byName_.try_emplace(entry.name, entries_.size()).second) return false;
  entries_.push_back(std::move(entry));
  return true;
}

const FaiEntry* FaiIndex::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  // The pointer leads into the vector, so a later Add may invalidate it.
  return found == byName_.end() ? nullptr : &entries_[found->second];
}

std::string FaiIndex::Text() const {
  std::string out;
  out.reserve(entries_.size() * 48);
  for (const FaiEntry& entry : entries_) {
    out += entry.name;
    for (const std::uint64_t value :
         {entry.length, entry.offset, entry.lineBases, entry.lineWidth}) {
      out += '\t';
      AppendNumber(out, value);
    }
    if (format_ == SequenceFormat::kFastq) {
      out += '\t';
      AppendNumber(out, entry.qualOffset);
    }
    out += '\n';
  }
  return out;
}

FaiIndex FaiIndex::Parse(std::string_view text, const std::string& file) {
  FaiIndex index;
  // Room for every row at once: an index of a million reads is read without a rehash.
  const auto rows = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  index.entries_.reserve(rows);
  index.byName_.reserve(rows);
  std::size_t lineNumber = 0;
  std::size_t columns = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Made only for a fault: a string per row costs a third of a large index's reading.
    const auto where = [&lineNumber] { return "line " + std::to_string(lineNumber) + ": "; };
    FaiEntry entry;
    entry.name = TakeField(line);
    std::uint64_t values[5] = {};
    std::size_t count = 0;
    // Runs for at least four numbers even when the line is used up, so a short row fails on an
    // empty field: a name and one number are reported as column 3 not being a number.
    while (!line.empty() || count < 4) {
      const std::string_view field = TakeField(line);
      if (count == 5) throw GenomeError(file, where() + "more than 6 columns");
      std::uint64_t& value = values[count++];
      const auto [stop, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      // Also refuses values beyond 64 bits and digits followed by anything else, such as "12x".
      if (field.empty() || error != std::errc() || stop != field.data() + field.size()) {
        throw GenomeError(file, where() + "column " + std::to_string(count + 1) +
                                    " is not a number: '" + std::string(field) + "'");
      }
    }
    // The first row sets the count for the rest, so a file cannot mix FASTA and FASTQ rows.
    if (columns != 0 && count != columns) {
      throw GenomeError(file, where() + std::to_string(count + 1) + " columns where line 1 has " +
                                  std::to_string(columns + 1));
    }
    columns = count;
    entry.length = values[0];
    entry.offset = values[1];
    entry.lineBases = values[2];
    entry.lineWidth = values[3];
    entry.qualOffset = values[4];
    // A width no larger than the bases is accepted when the record fits on one line, since ByteOf
    // then never steps to a second: with 5 bases in 5 bytes, length 5 passes and 6 fails.
    if (entry.lineWidth <= entry.lineBases && entry.length > entry.lineBases) {
      throw GenomeError(file, where() + "a line of " + std::to_string(entry.lineBases) +
                                  " bases cannot take " + std::to_string(entry.lineWidth) +
                                  " bytes");
    }
    index.format_ = count == 5 ? SequenceFormat::kFastq : SequenceFormat::kFasta;
    // A repeated name is dropped without an error.
    index.Add(std::move(entry));
  }
  return index;
}

}  // namespace mirelta::genome
