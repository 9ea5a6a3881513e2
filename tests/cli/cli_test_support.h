// For the command-line tests and the reader's fuzzer: a private temporary folder, whole-file
// reads and writes, gzip data made in memory, and a literal reading of the record rules.
#pragma once

#include <isa-l/igzip_lib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirelta::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirelta-cli-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  std::string File(std::string_view name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// One gzip member holding `text`.
inline std::string Gzip(std::string_view text) {
  std::string out(text.size() + text.size() / 2 + 1024, '\0');
  isal_zstream stream;
  isal_deflate_stateless_init(&stream);
  stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<std::uint32_t>(text.size());
  stream.next_out = reinterpret_cast<std::uint8_t*>(out.data());
  stream.avail_out = static_cast<std::uint32_t>(out.size());
  stream.end_of_stream = 1;
  stream.gzip_flag = IGZIP_GZIP;
  if (isal_deflate_stateless(&stream) != COMP_OK) throw std::runtime_error("gzip failed");
  out.resize(stream.total_out);
  return out;
}

/// A record as the reader gives it; a quality line only for FASTQ.
struct Record {
  bool hasHeader;
  std::string header;
  std::string sequence;
  std::optional<std::string> quality = std::nullopt;
  bool operator==(const Record&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Record& record) {
  out << "{" << record.hasHeader << ", \"" << record.header << "\", \"" << record.sequence << "\"";
  if (record.quality) out << ", \"" << *record.quality << "\"";
  return out << "}";
}

/// Appends the cleaned text of one sequence line: pieces between CRs, each trimmed of the
/// bytes 0-32 at both ends, blanks removed.
inline void AppendLine(std::string_view line, std::string& sequence) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t cr = line.find('\r', at);
    std::string_view piece = line.substr(at, cr == std::string_view::npos ? std::string_view::npos : cr - at);
    while (!piece.empty() && static_cast<unsigned char>(piece.front()) <= 32) piece.remove_prefix(1);
    while (!piece.empty() && static_cast<unsigned char>(piece.back()) <= 32) piece.remove_suffix(1);
    for (char byte : piece) {
      if (byte != ' ') sequence += byte;
    }
    if (cr == std::string_view::npos) break;
    at = cr + 1;
  }
}

/// Whether a line holds only bytes 1-32.
inline bool IsBlankLine(std::string_view line) {
  for (char byte : line) {
    if (byte == '\0' || static_cast<unsigned char>(byte) > 32) return false;
  }
  return true;
}

/// The lines of `input`: split at LF, without the empty one after a final LF.
inline std::vector<std::string_view> Lines(std::string_view input) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < input.size();) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    lines.push_back(input.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

/// FASTQ records of four lines, blank lines and the blanks before a header line skipped; none
/// for a record that ends early or is not whole.
inline std::optional<std::vector<Record>> ReferenceFastq(const std::vector<std::string_view>& lines) {
  std::vector<Record> records;
  for (std::size_t at = 0; at < lines.size();) {
    std::string_view header = lines[at];
    while (!header.empty() && static_cast<unsigned char>(header.front()) <= 32) header.remove_prefix(1);
    if (header.empty()) {
      ++at;
      continue;
    }
    if (header.front() != '@' || at + 3 >= lines.size() || !lines[at + 2].starts_with('+')) return std::nullopt;
    if (header.back() == '\r') header.remove_suffix(1);
    Record record{true, std::string(header), "", ""};
    std::string_view sequence = lines[at + 1];
    if (sequence.ends_with('\r')) sequence.remove_suffix(1);
    AppendLine(sequence, record.sequence);
    std::string_view quality = lines[at + 3];
    while (!quality.empty() && static_cast<unsigned char>(quality.front()) <= 32) quality.remove_prefix(1);
    while (!quality.empty() && static_cast<unsigned char>(quality.back()) <= 32) quality.remove_suffix(1);
    if (quality.size() != record.sequence.size()) return std::nullopt;
    record.quality = std::string(quality);
    records.push_back(std::move(record));
    at += 4;
  }
  return records;
}

/// The records of `input` read line by line, the obvious way; none when the reader must refuse
/// the input: a NUL byte (binary data), a FASTQ record it cannot read, FASTA and FASTQ mixed.
inline std::optional<std::vector<Record>> ReferenceRecords(std::string_view input) {
  std::vector<Record> records;
  if (input.empty()) return records;
  if (input.find('\0') != std::string_view::npos) return std::nullopt;
  if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
  std::vector<std::string_view> lines = Lines(input);
  std::size_t first = 0;
  while (first < lines.size() && IsBlankLine(lines[first])) ++first;
  const char kind = first < lines.size() ? lines[first].front() : ' ';
  if (kind == '@') return ReferenceFastq(std::vector(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()));
  const bool fasta = kind == '>';
  if (fasta) {
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
  } else {
    records.push_back({false, "", ""});
  }
  for (std::string_view line : lines) {
    if (fasta && line.starts_with('@')) return std::nullopt;
    if (fasta && line.starts_with('>')) {
      const std::size_t cr = line.find('\r');
      records.push_back({true, std::string(line.substr(0, cr)), ""});
      if (cr != std::string_view::npos) AppendLine(line.substr(cr + 1), records.back().sequence);
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    AppendLine(line, records.back().sequence);
  }
  return records;
}

}  // namespace mirelta::test
