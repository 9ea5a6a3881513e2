// The GenBank and EMBL readers and the location parser of records/ on the fuzzer's bytes. The
// input is read as GenBank and as EMBL, whole and in blocks of a few bytes: each reading gives
// the same records or the same refusal (a RecordError, nothing else), and what it gives holds
// together: letters without digits or bytes 0-32, the declared length where there are letters,
// parts that start before they end. Its first line is also read as a location, in a linear, a
// circular and a protein record: a LocationError or parts that hold together.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/big_buffer.h"
#include "records/line_reader.h"
#include "records/location.h"
#include "records/record_error.h"
#include "records/record_reader.h"

namespace {

using namespace mirelta::records;

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void CheckParts(const Location& location) {
  Expect(!location.parts.empty(), "a location read without parts");
  Expect(location.parts.size() > 1 || location.op == LocationOperator::kNone, "one part joined");
  for (const LocationPart& part : location.parts)
    Expect(part.start <= part.end, "a part that ends before it starts");
}

/// Everything the reader gives for `text`, as text, or its refusal.
std::string ReadAll(std::string_view text, FlatFormat format, std::size_t blockSize) {
  LineReader lines([text, blockSize]() mutable {
    const std::string_view block = text.substr(0, blockSize);
    text.remove_prefix(block.size());
    return block;
  });
  const auto reader = MakeRecordReader(format, lines);
  RecordAnnotation record;
  mirelta::BigBuffer letters;
  std::string all;
  try {
    while (reader->Next(record, letters)) {
      for (const char letter : letters.view()) {
        const auto byte = static_cast<unsigned char>(letter);
        Expect(byte > 32 && (byte < '0' || byte > '9'), "a digit or blank among the letters");
      }
      if (record.declaredLength && !letters.empty()) {
        Expect(*record.declaredLength == letters.size(), "letters of another length than declared");
      }
      all += record.name + "|" + record.id + "|" + record.description + "|" + record.Title() + "|";
      all += std::string(letters.view()) + "|" + (record.hasSequence ? "+" : "-") + "\n";
      for (const Feature& feature : record.features) {
        if (feature.locationError.empty()) CheckParts(feature.location);
        all += feature.type + " " + feature.locationText + " " +
               std::to_string(feature.location.parts.size());
        for (const Qualifier& qualifier : feature.qualifiers)
          all += " /" + qualifier.key + "=" + qualifier.value;
        all += "\n";
      }
      for (const RecordWarning& warning : record.warnings)
        all += std::to_string(warning.line) + warning.text + "\n";
    }
  } catch (const RecordError& error) {
    all += std::string("refused: ") + error.what();
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string location(input.substr(0, input.find('\n')));
  std::erase_if(location, [](char byte) { return byte == ' ' || byte == '\t' || byte == '\r'; });
  for (const LocationContext& context :
       {LocationContext{std::nullopt, false, true}, LocationContext{100, true, true},
        LocationContext{50, false, false}}) {
    try {
      CheckParts(ParseLocation(location, context));
    } catch (const LocationError&) {
    }
  }
  const std::size_t blockSize = 1 + (size > 0 ? data[0] % 7 : 0);
  for (const FlatFormat format : {FlatFormat::kGenbank, FlatFormat::kEmbl}) {
    Expect(ReadAll(input, format, 1 << 16) == ReadAll(input, format, blockSize),
           "blocks change the records");
  }
  return 0;
}
