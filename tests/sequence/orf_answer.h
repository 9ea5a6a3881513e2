// An ORF search result in a form that compares with == and prints readably.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>

#include "sequence/sequence.h"

namespace mirelta::test {

// An OrfResult in a form that compares with == and prints readably.
struct OrfAnswer {
  std::optional<std::size_t> start;
  std::optional<std::size_t> length;
  std::optional<std::size_t> lastStart;

  bool operator==(const OrfAnswer&) const = default;
};

inline OrfAnswer ToAnswer(const OrfResult& result) {
  OrfAnswer answer;
  if (result.orf) {
    answer.start = result.orf->start;
    answer.length = result.orf->length;
  }
  answer.lastStart = result.lastStart;
  return answer;
}

inline void PrintTo(const OrfAnswer& answer, std::ostream* out) {
  const auto print = [out](const std::optional<std::size_t>& value) {
    if (value) {
      *out << *value;
    } else {
      *out << "none";
    }
  };
  *out << "{orf start ";
  print(answer.start);
  *out << ", length ";
  print(answer.length);
  *out << ", last start ";
  print(answer.lastStart);
  *out << "}";
}

}  // namespace mirelta::test
