// A piece table's text read back and checked for what every table must keep, for the suites of
// the piece table, the readers over it and the buffers under it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editor/piece_table.h"
#include "editor/text_reader.h"

namespace mirelta::test {

/// `text` as pieces of `step` bytes, each in a buffer of its own (one piece when step is 0).
inline PieceTable Cut(const std::string& text, std::size_t step) {
  if (step == 0) return PieceTable::Copied(text);
  PieceTable table;
  for (std::size_t at = 0; at < text.size(); at += step) {
    table.Replace(table.Length(), 0, PieceTable::Copied(text.substr(at, step)));
  }
  return table;
}

/// Bytes read through Span alone, piece by piece: what every other reader builds on.
inline std::string SpanText(const PieceTable& table) {
  std::string text;
  for (TextSource::Position at = 0; at < table.Length();) {
    const std::string_view span = table.Span(at, table.Length());
    if (span.empty()) {
      ADD_FAILURE() << "an empty span at " << at;
      break;
    }
    text.append(span);
    at += static_cast<TextSource::Position>(span.size());
  }
  return text;
}

/// The text, checked for what every table must keep: pieces that are not empty and add up to
/// the length, and spans that read what the pieces say.
inline std::string Checked(const PieceTable& table) {
  TextSource::Position total = 0;
  for (const PieceTable::Piece& piece : table.Pieces()) {
    EXPECT_GT(piece.length, 0);
    total += piece.length;
  }
  EXPECT_EQ(total, table.Length());
  EXPECT_EQ(table.Empty(), table.Length() == 0);
  std::string text = SpanText(table);
  EXPECT_EQ(Bytes(table), text);
  return text;
}

}  // namespace mirelta::test
