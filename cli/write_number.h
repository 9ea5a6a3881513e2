// A number of a table or BED line, written in decimal without a copy.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>

#include "cli/output_file.h"

namespace mirelta::cli {

inline void WriteNumber(OutputFile& output, std::size_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  output.Write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace mirelta::cli
