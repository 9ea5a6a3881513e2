// The FASTA reader of mirelta-seq on the fuzzer's bytes: plain input against a literal reading
// of the record rules, and the same input gzip-compressed, whole or cut, against it again.
// Gzip input from the fuzzer itself must give records or a CliError, never a crash.
#include <isa-l/igzip_lib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/byte_source.h"
#include "cli/cli_error.h"
#include "cli/fasta_reader.h"

namespace {

using mirelta::cli::CliError;

struct Record {
  bool hasHeader;
  std::string header;
  std::string sequence;
  bool operator==(const Record&) const = default;
};

using Records = std::optional<std::vector<Record>>;  // none: the input was refused

/// Appends the cleaned text of one sequence line: pieces between CRs, each trimmed of the
/// bytes 0-32 at both ends, blanks removed.
void AppendLine(std::string_view line, std::string& sequence) {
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

Records Reference(std::string_view input) {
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

/// The records the reader gives for `bytes`, read through a memory file.
Records Read(std::string_view bytes, std::string* error = nullptr) {
  const int fd = ::memfd_create("fasta_reader_fuzz", 0);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  Records records;
  try {
    mirelta::cli::ByteSource source("/proc/self/fd/" + std::to_string(fd));
    mirelta::cli::FastaReader reader(source);
    mirelta::cli::FastaRecord record;
    records.emplace();
    while (reader.Next(record)) {
      records->push_back({record.hasHeader, record.header, std::string(record.sequence.view())});
    }
  } catch (const CliError& failure) {
    if (error) *error = failure.what();
    records.reset();
  }
  ::close(fd);
  return records;
}

std::string Gzip(std::string_view text) {
  std::string out(text.size() + text.size() / 2 + 1024, '\0');
  isal_zstream stream;
  isal_deflate_stateless_init(&stream);
  stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<std::uint32_t>(text.size());
  stream.next_out = reinterpret_cast<std::uint8_t*>(out.data());
  stream.avail_out = static_cast<std::uint32_t>(out.size());
  stream.end_of_stream = 1;
  stream.gzip_flag = IGZIP_GZIP;
  if (isal_deflate_stateless(&stream) != COMP_OK) std::abort();
  out.resize(stream.total_out);
  return out;
}

void Expect(bool same, const char* what) {
  if (same) return;
  std::fprintf(stderr, "%s differs from the literal reading\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b) {
    Read(input);  // damaged gzip is refused with a message; nothing else may happen
    return 0;
  }
  const Records expected = Reference(input);
  std::string error;
  const Records plain = Read(input, &error);
  Expect(plain == expected, "plain input");
  if (!plain) Expect(error.starts_with("binary data (a NUL byte in record "), "the refusal");
  const std::string gzip = Gzip(input);
  Expect(Read(gzip) == expected, "gzip input");
  // Cut anywhere after its magic bytes, the compressed input is refused.
  if (gzip.size() > 2) {
    const std::size_t cut = 2 + size % (gzip.size() - 2);
    Expect(!Read(std::string_view(gzip).substr(0, cut)), "cut gzip input");
  }
  return 0;
}
