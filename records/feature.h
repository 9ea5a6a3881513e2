// A feature of a GenBank or EMBL record's feature table: its key, its location and its
// qualifiers, and how it is read from its lines as Biopython reads it (Bio.GenBank.Scanner's
// parse_feature and _FeatureConsumer, Biopython 1.80).
//
// The lines are the feature's key line from column 22 on, then each following line of the
// feature with its first 21 columns dropped and the blanks at both ends cut. The location is
// the first line, and the next ones while it ends in "," or holds more "(" than ")", joined
// without blanks. Each qualifier starts with "/": "/key=value", or "/key" without a value. A
// value that starts with a quote goes on to the line that ends with one; an unquoted value goes
// on to the next qualifier. Its lines are joined with one blank between them, the quotes that
// enclose it removed and each "" inside turned into ", and the lines of /translation joined
// without blanks. A "/key" without a value reads as the empty value unless the key came before,
// as in Biopython's dictionary of qualifiers.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/location.h"

namespace mirelta::records {

struct Qualifier {
  std::string key;    // without its "/"
  std::string value;  // empty for a key without a value

  bool operator==(const Qualifier&) const = default;
};

struct Feature {
  std::string type;                   // the feature key: "CDS", "gene", "misc_feature"
  std::string locationText;           // the location as written, without blanks
  Location location;                  // no parts when it could not be read (see locationError)
  std::string locationError;          // why not; empty when it was read
  std::vector<Qualifier> qualifiers;  // in the order written
  std::uint64_t line = 0;             // the line of its key, in the input

  /// The value of the first qualifier named `key`; null when there is none.
  const std::string* Value(std::string_view key) const;
};

/// Reads a feature from its lines (see above). Throws FeatureError for lines that make no
/// feature: no location, a quote that is never closed, a line that belongs to no qualifier.
/// A location that cannot be read leaves the feature without one and says why.
Feature ReadFeature(std::string_view type, const std::vector<std::string_view>& lines,
                    const LocationContext& context);

class FeatureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace mirelta::records
