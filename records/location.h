// Where a feature lies: the location of the INSDC feature table as GenBank and EMBL write it
// ("complement(join(<1..200,300..>400))"), read into parts as Biopython reads it
// (Bio.SeqFeature.Location.fromstring, Biopython 1.80), which the command line follows.
//
// A part is a range of bases, 0-based and half-open: "123..456" is [122, 456), a single base
// "5" is [4, 5), a between position "5^6" the empty range [5, 5) (and on a circular record of
// length N, "N^1" is [N, N)). "<" and ">" mark an end that lies beyond the position given;
// "(120.125)" and "one-of(120,123)" an end that is one of several, taken at its widest: the
// first base for a start, the last for an end. complement(...) puts a part on the reverse
// strand; join, order and bond make a location of several parts, and complement(join(a,b))
// gives its parts as b, a, each reversed. "J00194.1:100..202" is a part of another record.
// On a circular record a range whose start lies after its end runs across the origin: two
// parts, to the record's end and from its start. A protein record has no strands: its parts
// have none unless written in complement(...).
//
// Where Biopython accepts a malformed location by accident (a join that lacks its closing
// bracket, "join(1..2,3..4]"; a complement inside a complement), this reader refuses it with
// the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirelta::records {

enum class Strand : signed char { kNone = 0, kForward = 1, kReverse = -1 };

/// How exactly an end of a part is known.
enum class Fuzz : unsigned char {
  kExact,   // 123
  kBefore,  // <123
  kAfter,   // >123
  kWithin,  // (120.125)
  kOneOf,   // one-of(120,123)
};

struct LocationPart {
  std::uint64_t start = 0;  // the first base, from 0
  std::uint64_t end = 0;    // one past the last base; start == end for a between position
  Fuzz startFuzz = Fuzz::kExact;
  Fuzz endFuzz = Fuzz::kExact;
  Strand strand = Strand::kNone;
  std::string reference;  // the record a remote part lies in ("J00194.1"); empty: this record

  bool operator==(const LocationPart&) const = default;
};

enum class LocationOperator : unsigned char { kNone, kJoin, kOrder, kBond };

struct Location {
  LocationOperator op = LocationOperator::kNone;  // kNone for a location of one part
  std::vector<LocationPart> parts;                // in Biopython's order; empty: none was read

  /// The strand every part has; kNone when they differ or have none.
  Strand strand() const;
  bool operator==(const Location&) const = default;
};

/// What a location needs to know of its record.
struct LocationContext {
  std::optional<std::uint64_t> length;  // as the record's first line declares it
  bool circular = false;
  bool stranded = true;  // false for a protein record
};

class LocationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The location written as `text`, which holds no blanks. Throws LocationError with the reason
/// for a text it cannot read.
Location ParseLocation(std::string_view text, const LocationContext& context);

}  // namespace mirelta::records
