// Every sequence operation against its literal reference on the fuzzer's bytes: the first two
// bytes choose the search start and the pattern's length, the rest is the text and the pattern
// (for the degenerate search both mapped onto bases and IUPAC codes).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sequence/every_orf.h"
#include "sequence/orf_scan.h"
#include "sequence/sequence.h"
#include "tests/sequence/reference.h"

namespace {

void Expect(bool same, const char* operation) {
  if (same) return;
  std::fprintf(stderr, "%s differs from its reference\n", operation);
  std::abort();
}

bool SameOrf(const mirelta::OrfResult& found, const mirelta::OrfResult& expected) {
  return found.lastStart == expected.lastStart &&
         found.orf.has_value() == expected.orf.has_value() &&
         (!found.orf || (found.orf->start == expected.orf->start &&
                         found.orf->length == expected.orf->length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace reference = mirelta::reference;
  if (size < 2) return 0;
  const std::size_t fromChoice = data[0];
  const std::size_t patternLength = data[1] % 24;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string_view pattern = bytes.substr(0, std::min(patternLength, bytes.size()));
  const std::string_view text = bytes.substr(pattern.size());
  const std::size_t from = fromChoice % (text.size() + 3);  // 0 to beyond the end

  Expect(mirelta::FormatSequence(text) == reference::FormatSequence(text), "FormatSequence");
  Expect(mirelta::ConvertToRna(text) == reference::ConvertToRna(text), "ConvertToRna");
  Expect(mirelta::ConvertToDna(text) == reference::ConvertToDna(text), "ConvertToDna");
  Expect(mirelta::ConvertToUpper(text) == reference::ConvertToUpper(text), "ConvertToUpper");
  Expect(mirelta::ConvertToLower(text) == reference::ConvertToLower(text), "ConvertToLower");
  Expect(mirelta::ReverseSequence(text) == reference::ReverseSequence(text), "ReverseSequence");
  Expect(mirelta::ComplementSequence(text) == reference::ComplementSequence(text),
         "ComplementSequence");
  for (int frame = 1; frame <= 3; ++frame) {
    std::string result = "kept", expected = "kept";
    mirelta::TranslateFrame(text, frame, result);
    reference::TranslateFrame(text, frame, expected);
    Expect(result == expected, "TranslateFrame");
  }
  const std::size_t start = std::max<std::size_t>(from, 1);
  Expect(mirelta::FindPattern(text, pattern, start) == reference::FindPattern(text, pattern, start),
         "FindPattern");
  // The degenerate search on the same bytes read as bases and codes, which random bytes rarely
  // are: the pattern as IUPAC codes (and a byte that is none), the text as bases, N and codes.
  std::string codes(pattern), bases(text);
  for (char& c : codes) c = "ACGTURYSWKMBDHVNacgturyswkmbdhvn-"[static_cast<unsigned char>(c) % 33];
  for (char& c : bases) c = "ACGTUacgtuNnRy-\xc1"[static_cast<unsigned char>(c) % 16];
  Expect(mirelta::FindDegeneratePattern(bases, codes, start) ==
             reference::FindDegeneratePattern(bases, codes, start),
         "FindDegeneratePattern");
  const std::string_view before = std::string_view(text).substr(0, std::min(text.size(), from));
  Expect(mirelta::FindLastPattern(before, pattern) == reference::FindLastPattern(before, pattern),
         "FindLastPattern");
  Expect(SameOrf(mirelta::FindOrf(text, start), reference::FindOrf(text, start)), "FindOrf");
  // Every ORF in one pass against the reference's walk: from start, then from one past each
  // ORF's start.
  std::vector<mirelta::Orf> every;
  mirelta::ForEachOrf(text, start, mirelta::WindowOrfCodons(),
                      [&](const mirelta::Orf& orf) { every.push_back(orf); });
  std::size_t walked = 0;
  for (std::size_t next = start;;) {
    const mirelta::OrfResult expected = reference::FindOrf(text, next);
    if (!expected.orf) break;
    Expect(walked < every.size() && every[walked].start == expected.orf->start &&
               every[walked].length == expected.orf->length,
           "ForEachOrf");
    ++walked;
    next = expected.orf->start + 1;
  }
  Expect(walked == every.size(), "ForEachOrf");
  // The ORF scan of the text read backwards (and complemented), each run of line-break bytes
  // two bytes longer, against FindOrf on that reading made whole.
  for (const bool complement : {false, true}) {
    const std::string read = complement
                                 ? reference::ComplementSequence(reference::ReverseSequence(text))
                                 : reference::ReverseSequence(text);
    std::string widened;
    for (std::size_t i = 0; i < read.size(); ++i) {
      widened += read[i];
      const bool isBreak = read[i] == '\r' || read[i] == '\n';
      const bool nextBreak = i + 1 < read.size() && (read[i + 1] == '\r' || read[i + 1] == '\n');
      if (isBreak && !nextBreak) widened += "\r\n";
    }
    mirelta::OrfScan scan;
    std::size_t shift = 0;
    mirelta::ScanOrfTurned(text, 0, 0, text.size(), start - 1, shift, complement, scan);
    Expect(SameOrf(scan.Result(), reference::FindOrf(widened, start)), "ScanOrfTurned");
  }
  return 0;
}
