// The FASTA and FASTQ reader of mirelta-seq on the fuzzer's bytes: plain input against a literal
// reading of the record rules, and the same input gzip-compressed, whole or cut, against it
// again. Gzip input from the fuzzer itself must give records or a CliError, never a crash.
// An input that starts with "@" is also read as FASTQ records made whole: its lines grouped in
// fours, each quality line cut or padded to its sequence's length, so that the fuzzer reaches
// past the first record. Each input is read again with the FASTQ records that the reader can
// give in place taken so, which must change neither the records nor the refusal. An input whose
// first line starts a GenBank or EMBL file goes to records/ (records_fuzz fuzzes it): it must
// give the same records or refusal plain and gzip-compressed.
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
#include "records/record_reader.h"
#include "tests/cli/cli_test_support.h"

namespace {

using mirelta::cli::CliError;
using mirelta::test::Gzip;
using mirelta::test::Record;
using Records = std::optional<std::vector<Record>>;  // none: the input was refused

/// The records the reader gives for `bytes`, read through a memory file; with `inPlace`, each
/// FASTQ record that NextInBlock takes is taken so.
Records Read(std::string_view bytes, std::string* error = nullptr, bool inPlace = false) {
  const int fd = ::memfd_create("fasta_reader_fuzz", 0);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  Records records;
  try {
    mirelta::cli::ByteSource source("/proc/self/fd/" + std::to_string(fd));
    mirelta::cli::FastaReader reader(source);
    mirelta::cli::FastaRecord record;
    records.emplace();
    mirelta::cli::FastqView view;
    for (;;) {
      while (inPlace && reader.NextInBlock(view)) {
        records->push_back({true, std::string(view.header), std::string(view.sequence), std::string(view.quality)});
      }
      if (!reader.Next(record)) break;
      records->push_back({record.hasHeader, record.header, std::string(record.sequence.view()),
                          record.fastq ? std::optional(std::string(record.quality.view())) : std::nullopt});
    }
  } catch (const CliError& failure) {
    if (error) *error = failure.what();
    records.reset();
  }
  ::close(fd);
  return records;
}

void Expect(bool same, const char* what) {
  if (same) return;
  std::fprintf(stderr, "%s differs from the literal reading\n", what);
  std::abort();
}

/// `input`'s lines in fours, each fourth line made as long as the cleaned second one.
std::string WholeFastq(std::string_view input) {
  const std::vector<std::string_view> lines = mirelta::test::Lines(input);
  std::string fastq;
  for (std::size_t at = 0; at + 3 < lines.size(); at += 4) {
    std::string sequence;
    mirelta::test::AppendLine(lines[at + 1], sequence);
    std::string quality(lines[at + 3].substr(0, sequence.size()));
    quality.resize(sequence.size(), 'I');
    fastq += std::string(lines[at]) + "\n" + std::string(lines[at + 1]) + "\n" + std::string(lines[at + 2]) + "\n" +
             quality + "\n";
  }
  return fastq;
}

/// Whether the reader takes `input` for GenBank or EMBL: its first line, after a byte-order mark
/// and the bytes 1-32 that the reader skips, starts such a file.
bool IsFlatFile(std::string_view input) {
  if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
  std::size_t at = 0;
  while (at < input.size() && input[at] != '\0' && static_cast<unsigned char>(input[at]) <= 32) ++at;
  const std::string_view first = input.substr(at, 128);
  return mirelta::records::FlatFormatOf(first.substr(0, first.find('\n'))).has_value();
}

void Check(std::string_view input) {
  if (IsFlatFile(input)) {
    std::string error, gzipError;
    const Records plain = Read(input, &error);
    Expect(Read(Gzip(input), &gzipError) == plain && gzipError == error, "gzip input of a GenBank or EMBL file");
    if (!plain) Expect(error.starts_with("record ") || error.starts_with("binary data"), "the refusal");
    return;
  }
  const Records expected = mirelta::test::ReferenceRecords(input);
  std::string error;
  const Records plain = Read(input, &error);
  Expect(plain == expected, "plain input");
  if (!plain) {
    Expect(error.starts_with("binary data (a NUL byte in record ") || error.starts_with("record "), "the refusal");
  }
  std::string inPlaceError;
  Expect(Read(input, &inPlaceError, true) == expected && inPlaceError == error, "reading in place");
  const std::string gzip = Gzip(input);
  Expect(Read(gzip) == expected, "gzip input");
  // Cut anywhere after its magic bytes, the compressed input is refused.
  if (gzip.size() > 2) {
    const std::size_t cut = 2 + input.size() % (gzip.size() - 2);
    Expect(!Read(std::string_view(gzip).substr(0, cut)), "cut gzip input");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b) {
    Read(input);  // damaged gzip is refused with a message; nothing else may happen
    return 0;
  }
  Check(input);
  if (input.starts_with('@')) Check(WholeFastq(input));
  return 0;
}
