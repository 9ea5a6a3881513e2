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

/// A record as the reader gives it.
struct Record {
  bool hasHeader;
  std::string header;
  std::string sequence;
  bool operator==(const Record&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Record& record) {
  return out << "{" << record.hasHeader << ", \"" << record.header << "\", \"" << record.sequence << "\"}";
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

/// The records of `input` read line by line, the obvious way; none when a NUL byte makes the
/// input binary data, which the reader refuses.
inline std::optional<std::vector<Record>> ReferenceRecords(std::string_view input) {
  std::vector<Record> records;
  if (input.empty()) return records;
  const bool fasta = input[0] == '>';
  if (!fasta) records.push_back({false, "", ""});
  std::size_t at = 0;
  while (at < input.size()) {
    std::size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(at, end - at);
    at = end + 1;
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    if (fasta && !line.empty() && line[0] == '>') {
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
