#include "records/feature.h"

#include <algorithm>
#include <optional>

namespace mirelta::records {

namespace {

bool IsBlank(char letter) {
  return letter == ' ' || letter == '\t' || letter == '\r' || letter == '\v' || letter == '\f' || letter == '\n';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char letter : text) {
    if (!IsBlank(letter)) kept += letter;
  }
  return kept;
}

/// `text` with each "" turned into ", left to right.
std::string Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    out += text[at];
    if (text[at] == '"' && at + 1 < text.size() && text[at + 1] == '"') ++at;
  }
  return out;
}

/// A qualifier as its lines give it: the value's lines joined by LF; none for "/key".
struct RawQualifier {
  std::string key;
  std::optional<std::string> value;
};

/// The value as Biopython keeps it: lines joined by a blank, enclosing quotes removed, ""
/// unescaped, /translation without blanks.
std::string CleanValue(const std::string& key, std::string value) {
  std::replace(value.begin(), value.end(), '\n', ' ');
  if (value.size() > 1 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  value = Unescaped(value);
  if (key == "translation") value = WithoutBlanks(value);
  return value;
}

/// The feature's lines one at a time, empty ones skipped.
class LineWalk {
 public:
  explicit LineWalk(const std::vector<std::string>& lines) : lines_(lines) {}
  bool Next(std::string_view& line) {
    while (next_ < lines_.size()) {
      const std::string& candidate = lines_[next_++];
      if (!candidate.empty()) {
        line = candidate;
        return true;
      }
    }
    return false;
  }

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
};

}  // namespace

const std::string* Feature::Value(std::string_view key) const {
  for (const Qualifier& qualifier : qualifiers) {
    if (qualifier.key == key) return &qualifier.value;
  }
  return nullptr;
}

Feature ReadFeature(std::string_view type, const std::vector<std::string>& lines,
                    const LocationContext& context) {
  Feature feature;
  feature.type = type;
  LineWalk walk(lines);
  std::string_view line;
  const std::string name(type);
  if (!walk.Next(line)) throw FeatureError("the " + name + " feature has no location");
  std::string location(Trim(line));
  auto continueLocation = [&] {
    if (!walk.Next(line)) throw FeatureError("the location of the " + name + " feature ends early");
    location += Trim(line);
  };
  while (location.ends_with(',')) continueLocation();
  auto open = [&] {
    return std::count(location.begin(), location.end(), '(') > std::count(location.begin(), location.end(), ')');
  };
  // A location wrapped elsewhere than after a comma goes on while its brackets are open.
  while (location.ends_with(',') || open()) continueLocation();

  std::vector<RawQualifier> raw;
  for (bool first = true; walk.Next(line); first = false) {
    if (first && line.starts_with(')')) {
      location += Trim(line);  // the location's closing bracket wrapped onto a line of its own
      continue;
    }
    if (line.front() != '/') {
      // An unquoted value that goes on.
      if (raw.empty()) throw FeatureError("the " + name + " feature has a line that is no qualifier: '" + std::string(line) + "'");
      if (!raw.back().value) {
        throw FeatureError("/" + raw.back().key + " takes no value, but the line after it is '" + std::string(line) + "'");
      }
      raw.back().value->append("\n").append(line);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      raw.push_back({std::string(line.substr(1)), std::nullopt});
      continue;
    }
    RawQualifier qualifier{std::string(line.substr(1, equals - 1)), std::string(line.substr(equals + 1))};
    std::string& value = *qualifier.value;
    if (value.starts_with(' ') && Trim(value).starts_with('"')) value = std::string(Trim(value));
    if (value.size() > 1 && value.front() == '"') {
      // A quoted value goes on to the line that ends with a quote.
      while (value.back() != '"') {
        if (!walk.Next(line)) {
          throw FeatureError("the value of /" + qualifier.key + " opens a quote that the " + name +
                             " feature never closes");
        }
        value.append("\n").append(line);
      }
    }
    raw.push_back(std::move(qualifier));
  }

  feature.locationText = WithoutBlanks(location);
  try {
    feature.location = ParseLocation(feature.locationText, context);
  } catch (const LocationError& error) {
    feature.locationError = error.what();
  }
  for (RawQualifier& qualifier : raw) {
    if (!qualifier.value) {
      if (!feature.Value(qualifier.key)) feature.qualifiers.push_back({std::move(qualifier.key), ""});
      continue;
    }
    std::string value = CleanValue(qualifier.key, std::move(*qualifier.value));
    feature.qualifiers.push_back({std::move(qualifier.key), std::move(value)});
  }
  return feature;
}

}  // namespace mirelta::records
