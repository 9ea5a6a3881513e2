// records_dump: the records of a GenBank or EMBL text on standard input as JSON lines, one per
// record, for the differential test against Biopython (biopython_test.py): names, description,
// declared length, letters, features with their parts and qualifiers, and warnings. A record
// that cannot be read ends the output with {"error": "..."}.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "base/big_buffer.h"
#include "records/line_reader.h"
#include "records/record_error.h"
#include "records/record_reader.h"

namespace {

using namespace mirelta::records;

std::string Json(std::string_view text) {
  std::string out = "\"";
  for (const char letter : text) {
    // Where char is signed, a byte such as 0xC3 would be negative, fall below 32 and be escaped as
    // a control character; the cast keeps it at 195.
    const auto byte = static_cast<unsigned char>(letter);
    if (letter == '"' || letter == '\\') {
      out += '\\';
      out += letter;
    } else if (byte < 32) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += letter;
    }
  }
  return out + "\"";
}

// The names carry their own quotes and go into the output as they are; passing them through Json
// would quote them twice.
const char* FuzzName(Fuzz fuzz) {
  switch (fuzz) {
    case Fuzz::kExact: return "\"exact\"";
    case Fuzz::kBefore: return "\"before\"";
    case Fuzz::kAfter: return "\"after\"";
    case Fuzz::kWithin: return "\"within\"";
    case Fuzz::kOneOf: return "\"oneof\"";
  }
  return "null";
}

// No operator is a bare null, so the output tells it from a name without comparing strings.
const char* OperatorName(LocationOperator op) {
  switch (op) {
    case LocationOperator::kNone: return "null";
    case LocationOperator::kJoin: return "\"join\"";
    case LocationOperator::kOrder: return "\"order\"";
    case LocationOperator::kBond: return "\"bond\"";
  }
  return "null";
}

// Gives the location twice, as the text in the record and as the parsed parts. The "error" string
// is written for each feature, also when it is empty.
std::string FeatureJson(const Feature& feature) {
  // Appended piece by piece: GCC 12 warns of an overlap in "literal" + string temporaries.
  std::string out = "{\"type\": ";
  out.append(Json(feature.type)).append(", \"location\": ").append(Json(feature.locationText));
  out.append(", \"error\": ").append(Json(feature.locationError));
  out.append(", \"operator\": ").append(OperatorName(feature.location.op)).append(", \"parts\": [");
  // A part is an array, so its order is the format: start, end, strand, reference, kind of start,
  // kind of end. A change here must be matched by whatever reads the output.
  for (std::size_t at = 0; at < feature.location.parts.size(); ++at) {
    const LocationPart& part = feature.location.parts[at];
    if (at > 0) out += ", ";
    out.append("[")
        .append(std::to_string(part.start))
        .append(", ")
        .append(std::to_string(part.end))
        .append(", ");
    // The strand is written as the number behind its enumerator, so renumbering Strand changes the
    // output. No strand is null and not a number.
    out.append(part.strand == Strand::kNone ? "null"
                                            : std::to_string(static_cast<int>(part.strand)))
        .append(", ");
    out.append(part.reference.empty() ? "null" : Json(part.reference)).append(", ");
    out.append(FuzzName(part.startFuzz)).append(", ").append(FuzzName(part.endFuzz)).append("]");
  }
  out += "], \"qualifiers\": [";
  // Pairs in a list, not a JSON object: a key that occurs twice keeps both values, and the order
  // is kept.
  for (std::size_t at = 0; at < feature.qualifiers.size(); ++at) {
    if (at > 0) out += ", ";
    out.append("[").append(Json(feature.qualifiers[at].key)).append(", ");
    out.append(Json(feature.qualifiers[at].value)).append("]");
  }
  return out + "]}";
}

// The letters come as an argument of their own because the reader gives them in a buffer beside
// the annotation.
std::string RecordJson(const RecordAnnotation& record, std::string_view letters) {
  std::string out = "{\"name\": ";
  out.append(Json(record.name)).append(", \"id\": ").append(Json(record.id));
  out.append(", \"description\": ").append(Json(record.description));
  out.append(", \"title\": ").append(Json(record.Title())).append(", \"length\": ");
  out.append(record.declaredLength ? std::to_string(*record.declaredLength) : std::string("null"));
  // "sequence" is a string even when there are no letters, so this flag is what tells a record
  // without a sequence.
  out.append(", \"has_sequence\": ").append(record.hasSequence ? "true" : "false");
  out.append(", \"sequence\": ").append(Json(letters)).append(", \"features\": [");
  for (std::size_t at = 0; at < record.features.size(); ++at) {
    if (at > 0) out += ", ";
    out += FeatureJson(record.features[at]);
  }
  out += "], \"warnings\": [";
  for (std::size_t at = 0; at < record.warnings.size(); ++at) {
    if (at > 0) out += ", ";
    out.append("[").append(std::to_string(record.warnings[at].line)).append(", ");
    out.append(Json(record.warnings[at].text)).append("]");
  }
  return out + "]}";
}

}  // namespace

// Exits with 0 after an error as well; a caller finds a failure by the "error" object and not by
// the exit status.
int main() {
  // The lambda below refills this one block on each call, so a view it returned holds until the
  // next read. The block is declared before `lines` and so outlives it.
  char block[1 << 16];
  LineReader lines([&block]() -> std::string_view {
    // A short read is fine, since lines may run across blocks. A count of 0 or below gives an
    // empty view, which ends the input.
    const ssize_t count = ::read(STDIN_FILENO, block, sizeof block);
    return count > 0 ? std::string_view(block, static_cast<std::size_t>(count))
                     : std::string_view();
  });
  std::string_view first;
  // Empty input gives no output at all, not an error object.
  if (!lines.Next(first)) return 0;
  const auto format = FlatFormatOf(first);
  if (!format) {
    std::printf("{\"error\": \"neither GenBank nor EMBL\"}\n");
    return 0;
  }
  // The format was told from the first line of the first record. Without giving it back, the
  // record reader would start at the second line.
  lines.PutBack();
  const auto reader = MakeRecordReader(*format, lines);
  RecordAnnotation record;
  mirelta::BigBuffer letters;
  // A record is printed before the next is read, so the records ahead of an unreadable one are
  // already out and the error comes as the last line.
  try {
    while (reader->Next(record, letters))
      std::printf("%s\n", RecordJson(record, letters.view()).c_str());
  } catch (const RecordError& error) {
    std::printf("{\"error\": %s}\n", Json(error.what()).c_str());
  }
  return 0;
}
