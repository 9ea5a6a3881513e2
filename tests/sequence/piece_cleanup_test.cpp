// PieceCleanup and TextCleanup: the cleanup done piece by piece as a file is read, and over the
// text itself, against FormatSequence of the text as an editor holds it.
#include "sequence/piece_cleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sequence/sequence.h"
#include "tests/sequence/cleanup_support.h"
#include "tests/sequence/reference.h"
#include "tests/test_support.h"

namespace mirelta {
namespace {

using test::Escaped;
using test::SameBytes;
using test::WrappedRows;

/// `text` as an editor holds it: every lone CR and lone LF as CR LF.
std::string Held(std::string_view text) {
  std::string held;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char byte = text[i];
    if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      held += "\r\n";
      ++i;
    } else if (byte == '\r' || byte == '\n') {
      held += "\r\n";
    } else {
      held += byte;
    }
  }
  return held;
}

/// PieceCleanup over `text` cut into pieces of random lengths up to `longest`; nothing when it
/// declines the text.
std::optional<std::string> CleanedInPieces(std::string_view text, test::TextGenerator& generator,
                                           std::size_t longest) {
  PieceCleanup cleanup;
  std::string out(text.size() + kPieceCleanupSlack, '\0');
  char* end = out.data();
  std::size_t done = 0;
  while (done < text.size()) {
    const std::size_t length = std::min(text.size() - done, 1 + generator.Below(longest));
    // Each piece in a buffer of its own, as a reader would hand it over.
    const std::string piece(text.substr(done, length));
    end = cleanup.Clean(piece, end);
    if (end == nullptr) return std::nullopt;
    done += length;
  }
  end = cleanup.Clean({}, end);
  if (end == nullptr) return std::nullopt;
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

TEST(PieceCleanup, GivesTheCleanupOfTheHeldTextForTextsWithoutControlBytes) {
  test::TextGenerator generator(109);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      const std::string header = std::string(">h\r").append(generator.FromAlphabet("\nA", length));
      const std::string longHeader = std::string(">").append(generator.FromAlphabet("AC \n", length));
      for (const std::string& text :
           {generator.FromAlphabet("ACGTacgt \r\n>\x80\xff", length + 1), header, longHeader}) {
        const std::optional<std::string> cleaned = CleanedInPieces(text, generator, 1 + length / 3);
        if (text.front() == '>' && text.find_first_of("\r\n") == std::string::npos) {
          EXPECT_FALSE(cleaned) << "a header without a line break is content: " << Escaped(text);
          continue;
        }
        ASSERT_TRUE(cleaned) << Escaped(text);
        ASSERT_TRUE(SameBytes(FormatSequence(Held(text)), *cleaned)) << "text: " << Escaped(text);
      }
    }
  }
}

TEST(PieceCleanup, DeclinesATextOnlyWhereAControlByteStandsInsideALine) {
  struct Case {
    const char* text;
    const char* cleaned;  // nullptr: declined
  };
  test::TextGenerator generator(110);
  for (const Case& c : {Case{"AC\t\nGT", "ACGT"}, Case{"\tAC\x01 \r\n \x1fGT\t", "ACGT"},
                        Case{">h\t\n\tAC", "AC"}, Case{"AC GT\n\n\t\nT", "ACGTT"},
                        Case{"AC\tGT", nullptr}, Case{"AC \t GT\nT", nullptr},
                        Case{"A\x01T", nullptr}}) {
    for (const std::size_t longest : {1, 2, 100}) {
      SCOPED_TRACE(testing::Message() << Escaped(c.text) << " in pieces of up to " << longest);
      const std::optional<std::string> cleaned = CleanedInPieces(c.text, generator, longest);
      EXPECT_EQ(cleaned.has_value(), c.cleaned != nullptr);
      if (cleaned && c.cleaned) {
        EXPECT_TRUE(SameBytes(c.cleaned, *cleaned));
      }
    }
  }
}

TEST(PieceCleanup, GivesTheCleanupOfEveryDivisionIntoRowsOrDeclines) {
  // Declined exactly when the whole-text cleanup keeps a control byte (one inside a line);
  // otherwise the cleanup of the displayed rows, however they divide the lines.
  test::TextGenerator generator(111);
  for (const std::size_t length : test::kBlockEdgeLengths) {
    for (int round = 0; round < 10; ++round) {
      const std::string text = Held(generator.FromAlphabet("ACGTACGT \t\x01\r\n", length));
      const std::string whole = FormatSequence(text);
      const bool keepsControl =
          std::any_of(whole.begin(), whole.end(), [](char c) { return c > 0 && c < ' '; });
      const std::optional<std::string> cleaned = CleanedInPieces(text, generator, 1 + length / 3);
      ASSERT_EQ(cleaned.has_value(), !keepsControl) << Escaped(text);
      if (!cleaned) continue;
      const std::string_view body = WithoutHeader(text);
      ASSERT_TRUE(SameBytes(reference::FormatLines(body, WrappedRows(generator, body)), *cleaned))
          << Escaped(text);
    }
  }
}

TEST(TextCleanup, WritesTheCleanupOverTheTextItselfInPiecesOfAnyLength) {
  test::TextGenerator generator(112);
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{100},
                                   std::size_t{(2 << 20) + 7}}) {
    for (const std::string& text :
         {Held(generator.FromAlphabet("ACGT  acgt\r\n\t", length)),
          Held(generator.FromAlphabet("ACGT\t\x01", length))}) {
      const std::optional<std::size_t> cleanedLength = TextCleanup::Length(text);
      const std::optional<std::string> expected = CleanedInPieces(text, generator, 5000);
      ASSERT_EQ(cleanedLength.has_value(), expected.has_value());
      if (!expected) continue;
      ASSERT_EQ(*cleanedLength, expected->size());
      // Written over the text itself, in pieces of random lengths, as an editor writes it.
      std::string storage = text;
      TextCleanup cleanup(storage);
      for (std::size_t at = 0; at < *cleanedLength;) {
        const std::size_t count = std::min(*cleanedLength - at, 1 + generator.Below(3 << 20));
        cleanup.Next(count, storage.data() + at);
        at += count;
      }
      storage.resize(*cleanedLength);
      ASSERT_TRUE(SameBytes(*expected, storage));
    }
  }
}

}  // namespace
}  // namespace mirelta
