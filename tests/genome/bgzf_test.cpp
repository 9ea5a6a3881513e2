// bgzip files read at any offset, the .gzi index as bgzip writes it, and the gzip files that
// are not bgzip.
#include <gtest/gtest.h>

#include <string>

#include "genome/bgzf_reader.h"
#include "genome/bgzf_stream.h"
#include "genome/genome_error.h"
#include "genome/gzi_index.h"
#include "genome/indexed_file.h"
#include "genome/open_file.h"
#include "tests/cli/cli_test_support.h"
#include "tests/genome/bgzf_support.h"
#include "tests/test_support.h"

namespace mirelta::genome {
namespace {

std::string Little(std::initializer_list<std::uint64_t> values) {
  std::string out;
  for (const std::uint64_t value : values) test::AppendLittle(out, value, 8);
  return out;
}

/// The .gzi of `file` made while streaming it, and the bytes streamed.
std::pair<std::string, std::string> Stream(const std::string& path) {
  OpenFile file(path);
  GziIndex gzi;
  BgzfStream stream(file, gzi);
  std::string bytes;
  for (std::string_view piece = stream.Next(); !piece.empty(); piece = stream.Next()) bytes += piece;
  return {gzi.Bytes(), bytes};
}

TEST(GziIndex, ListsTheBlocksWithDataAfterTheFirst) {
  // Layouts and the .gzi that bgzip -r writes for them (checked with htslib 1.16).
  test::TempFolder folder;
  const std::string path = folder.File("x.gz");
  const std::string a(1000, 'A'), b(300, 'C');
  const std::size_t blockA = test::BgzfBlock(a).size(), empty = test::BgzfBlock("").size();
  struct Layout {
    const char* what;
    std::vector<std::string> pieces;  // each a block, then the end-of-file block
    std::string gzi;
  };
  const Layout layouts[] = {
      {"one block", {a}, Little({0})},
      {"two blocks", {a, b}, Little({1, blockA, 1000})},
      {"no data", {}, Little({~std::uint64_t{0}})},
      {"an empty block first", {"", a, b}, Little({1, empty + blockA, 1000})},
      {"an empty block between", {a, "", b}, Little({1, blockA + empty, 1000})},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    test::WriteFile(path, test::Bgzf(layout.pieces));
    const auto [gzi, bytes] = Stream(path);
    EXPECT_EQ(gzi, layout.gzi);
    std::string joined;
    for (const std::string& piece : layout.pieces) joined += piece;
    EXPECT_EQ(bytes, joined);
    EXPECT_EQ(GziIndex::Parse(gzi, "x.gzi").Bytes(), gzi);
  }
}

TEST(GziIndex, RefusesWhatIsNoIndex) {
  for (const std::string& bytes : {std::string("abc"), Little({2, 10, 20}),
                                   Little({2, 10, 20, 5, 30}), Little({2, 10, 20, 30, 20})}) {
    EXPECT_THROW(GziIndex::Parse(bytes, "x.gzi"), GenomeError);
  }
}

TEST(BgzfReader, ReadsAnyRangeAcrossBlocks) {
  test::TempFolder folder;
  const std::string path = folder.File("x.gz");
  test::TextGenerator random(3);
  const std::string text = random.FromAlphabet("ACGTN\n", 20000);
  // Small blocks, some empty, so that most ranges cross several.
  test::WriteFile(path, test::BgzfInPieces(text, [&] {
    return random.OneIn(8) ? std::size_t{0} : random.Below(700) + 1;
  }));
  OpenFile file(path);
  GziIndex gzi;
  {
    BgzfStream stream(file, gzi);
    while (!stream.Next().empty()) {
    }
  }
  BgzfReader reader(file, gzi);
  EXPECT_EQ(reader.UncompressedSize(), text.size());
  std::string out(3000, '\0');
  for (int round = 0; round < 2000; ++round) {
    const std::size_t offset = random.Below(text.size() + 10);
    const std::size_t count = random.Below(3000);
    const std::size_t got = reader.ReadAt(offset, out.data(), count);
    const std::string expected = offset < text.size() ? text.substr(offset, count) : "";
    ASSERT_EQ(std::string(out.data(), got), expected) << "offset " << offset << " count " << count;
  }
}

TEST(BgzfReader, ReportsDamage) {
  test::TempFolder folder;
  const std::string path = folder.File("x.gz");
  std::string file = test::Bgzf({std::string(5000, 'A'), std::string(5000, 'C')});
  file[test::BgzfBlock(std::string(5000, 'A')).size() + 30] ^= 0x55;  // the second block's data
  test::WriteFile(path, file);
  EXPECT_THROW(Stream(path), GenomeError);
  test::WriteFile(path, file.substr(0, file.size() - 40));  // cut in the middle of a block
  EXPECT_THROW(Stream(path), GenomeError);
}

TEST(IndexedFile, TellsGzipThatIsNotBgzip) {
  test::TempFolder folder;
  const std::string path = folder.File("x.fa.gz");
  test::WriteFile(path, test::Gzip(">a\nACGT\n"));
  EXPECT_THROW(IndexedFile file(path), NotBgzfError);
  // A bgzip file whose later member is plain gzip cannot be indexed either.
  test::WriteFile(path, test::BgzfBlock(">a\nAC\n") + test::Gzip("GT\n"));
  EXPECT_THROW(IndexedFile file(path), GenomeError);
}

}  // namespace
}  // namespace mirelta::genome
