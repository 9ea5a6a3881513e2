#include "records/feature.h"

#include <algorithm>

#include "records/line_text.h"

namespace mirelta::records {

namespace {

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char letter : text) {
    if (!IsBlank(letter)) kept += letter;
  }
  return kept;
}

/// Makes a value's text what Biopython keeps: the quotes that enclose it removed, each "" inside
/// turned into " (left to right), and for /translation no blanks at all.
void CleanValue(std::string_view key, std::string& value) {
  if (value.size() > 1 && value.front() == '"' && value.back() == '"') {
    value.pop_back();
    value.erase(0, 1);
  }
  char* const start = value.data();
  char* out = start;
  if (value.find("\"\"") != std::string::npos) {
    for (const char* from = start; from < start + value.size(); ++from) {
      *out++ = *from;
      if (*from == '"' && from + 1 < start + value.size() && from[1] == '"') ++from;
    }
    value.resize(static_cast<std::size_t>(out - start));
  }
  if (key == "translation" && std::any_of(value.begin(), value.end(), IsBlank)) {
    out = start;
    for (const char letter : value) {
      *out = letter;
      out += !IsBlank(letter);
    }
    value.resize(static_cast<std::size_t>(out - start));
  }
}

/// The feature's lines one at a time, empty ones skipped.
class LineWalk {
 public:
  explicit LineWalk(const std::vector<std::string_view>& lines) : lines_(lines) {}
  bool Next(std::string_view& line) {
    while (next_ < lines_.size()) {
      line = lines_[next_++];
      if (!line.empty()) return true;
    }
    return false;
  }

 private:
  const std::vector<std::string_view>& lines_;
  std::size_t next_ = 0;
};

}  // namespace

const std::string* Feature::Value(std::string_view key) const {
  for (const Qualifier& qualifier : qualifiers) {
    if (qualifier.key == key) return &qualifier.value;
  }
  return nullptr;
}

Feature ReadFeature(std::string_view type, const std::vector<std::string_view>& lines,
                    const LocationContext& context) {
  Feature feature;
  feature.type = type;
  LineWalk walk(lines);
  std::string_view line;
  const std::string& name = feature.type;
  if (!walk.Next(line)) throw FeatureError("the " + name + " feature has no location");
  std::string location(Trim(line));
  auto continueLocation = [&] {
    if (!walk.Next(line)) throw FeatureError("the location of the " + name + " feature ends early");
    location += Trim(line);
  };
  while (location.ends_with(',')) continueLocation();
  auto open = [&] {
    return std::count(location.begin(), location.end(), '(') >
           std::count(location.begin(), location.end(), ')');
  };
  // A location wrapped elsewhere than after a comma goes on while its brackets are open.
  while (location.ends_with(',') || open()) continueLocation();

  feature.qualifiers.reserve(static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [](std::string_view text) { return text.starts_with('/'); })));
  // Each value is kept as its lines joined by blanks, and cleaned once all are read.
  std::string* value = nullptr;  // the value that an unquoted line goes on; null after "/key"
  std::string_view valueless;    // that "/key"
  bool translation = false;      // whether the value is /translation's
  for (bool first = true; walk.Next(line); first = false) {
    if (first && line.starts_with(')')) {
      location += Trim(line);  // the location's closing bracket wrapped onto a line of its own
      continue;
    }
    if (line.front() != '/') {
      if (!value && valueless.empty()) {
        throw FeatureError("the " + name + " feature has a line that is no qualifier: '" +
                           std::string(line) + "'");
      }
      if (!value) {
        throw FeatureError("/" + std::string(valueless) +
                           " takes no value, but the line after it is '" + std::string(line) + "'");
      }
      // An unquoted value that goes on; the lines of a translation are joined without blanks.
      if (!translation) value->append(" ");
      value->append(line);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      // A key without a value reads as the empty value, once: Biopython keeps a dictionary.
      valueless = line.substr(1);
      if (!feature.Value(valueless)) feature.qualifiers.push_back({std::string(valueless), ""});
      value = nullptr;
      continue;
    }
    std::string_view text = line.substr(equals + 1);
    if (text.starts_with(' ') && Trim(text).starts_with('"')) text = Trim(text);
    feature.qualifiers.push_back({std::string(line.substr(1, equals - 1)), std::string(text)});
    value = &feature.qualifiers.back().value;
    translation = feature.qualifiers.back().key == "translation";
    if (value->size() > 1 && value->front() == '"') {
      // A quoted value goes on to the line that ends with a quote.
      while (value->back() != '"') {
        if (!walk.Next(line)) {
          throw FeatureError("the value of /" + feature.qualifiers.back().key +
                             " opens a quote that the " + name + " feature never closes");
        }
        if (!translation) value->append(" ");
        value->append(line);
      }
    }
  }

  feature.locationText = WithoutBlanks(location);
  try {
    feature.location = ParseLocation(feature.locationText, context);
  } catch (const LocationError& error) {
    feature.locationError = error.what();
  }
  for (Qualifier& qualifier : feature.qualifiers) CleanValue(qualifier.key, qualifier.value);
  return feature;
}

}  // namespace mirelta::records
