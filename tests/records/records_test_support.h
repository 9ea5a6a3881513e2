// For the tests of records/: a text read as GenBank or EMBL records, handed to the reader in
// blocks of a given size so that lines run across blocks, and a record's letters beside its
// annotation.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/big_buffer.h"
#include "records/line_reader.h"
#include "records/record_error.h"
#include "records/record_reader.h"

namespace mirelta::test {

struct ReadRecord {
  records::RecordAnnotation annotation;
  std::string letters;
};

/// Gives `text` in blocks of `blockSize` bytes.
inline records::LineReader::NextBlock BlocksOf(std::string_view text, std::size_t blockSize) {
  return [text, blockSize]() mutable {
    const std::string_view block = text.substr(0, std::min(blockSize, text.size()));
    text.remove_prefix(block.size());
    return block;
  };
}

/// The records of `text` in `format`; throws RecordError as the reader does.
inline std::vector<ReadRecord> ReadAll(std::string_view text, records::FlatFormat format,
                                       std::size_t blockSize = 1 << 16) {
  records::LineReader lines(BlocksOf(text, blockSize));
  const auto reader = records::MakeRecordReader(format, lines);
  std::vector<ReadRecord> all;
  records::RecordAnnotation annotation;
  BigBuffer letters;
  while (reader->Next(annotation, letters))
    all.push_back({annotation, std::string(letters.view())});
  return all;
}

/// The reason the reader refuses `text`, as RecordError gives it; nullopt when it reads it.
inline std::optional<std::string> Refusal(std::string_view text, records::FlatFormat format) {
  try {
    ReadAll(text, format);
  } catch (const records::RecordError& error) {
    return error.what();
  }
  return std::nullopt;
}

}  // namespace mirelta::test
