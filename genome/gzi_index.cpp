/*
 * Keeps the block starts of a bgzip file as a table sorted by offset. AddBlock fills it while the
 * file is read, or Parse restores it from the bytes that Bytes() lays out, and BlockOf searches
 * it. The first block with data has no entry; sawData_ alone remembers it. The search needs
 * ascending offsets, which Parse checks and AddBlock leaves to its caller.
 */
#include "genome/gzi_index.h"

#include <algorithm>
#include <cstring>

#include "genome/genome_error.h"

namespace mirelta::genome {

namespace {

void AppendLittleEndian(std::string& out, std::uint64_t value) {
  for (int byte = 0; byte < 8; ++byte) out += static_cast<char>(value >> (8 * byte));
}

std::uint64_t ReadLittleEndian(const char* bytes) {
  std::uint64_t value = 0;
  // The cast keeps bytes from 0x80 up from being sign-extended over the higher bits.
  for (int byte = 7; byte >= 0; --byte) value = value << 8 | static_cast<unsigned char>(bytes[byte]);
  return value;
}

}  // namespace

void GziIndex::AddBlock(std::uint64_t compressed, std::uint64_t uncompressed, std::uint64_t size) {
  if (size == 0) return;
  if (sawData_) starts_.push_back({compressed, uncompressed});
  sawData_ = true;
}

BgzfBlockStart GziIndex::BlockOf(std::uint64_t offset) const {
  // Finds the first start beyond `offset` and steps back one. With starts at 100 and 200, offset
  // 200 gives the second, 199 the first, and 99 gives {0, 0}.
  const auto after = std::upper_bound(
      starts_.begin(), starts_.end(), offset,
      [](std::uint64_t value, const BgzfBlockStart& start) { return value < start.uncompressed; });
  return after == starts_.begin() ? BgzfBlockStart{} : after[-1];
}

std::string GziIndex::Bytes() const {
  std::string out;
  out.reserve(8 + starts_.size() * 16);
  // bgzip writes "blocks with data less one", which for none is all ones.
  AppendLittleEndian(out, sawData_ ? starts_.size() : ~std::uint64_t{0});
  for (const BgzfBlockStart& start : starts_) {
    AppendLittleEndian(out, start.compressed);
    AppendLittleEndian(out, start.uncompressed);
  }
  return out;
}

GziIndex GziIndex::Parse(std::string_view bytes, const std::string& file) {
  if (bytes.size() < 8) throw GenomeError(file, "a .gzi index shorter than 8 bytes");
  const std::uint64_t count = ReadLittleEndian(bytes.data());
  GziIndex index;
  // sawData_ stays false here, so Bytes() writes the same all-ones count again.
  if (count == ~std::uint64_t{0} && bytes.size() == 8) return index;
  // Dividing the size, rather than multiplying `count`, cannot overflow, and it bounds the reserve
  // below by the bytes really present: 40 bytes hold (40 - 8) / 16 = 2 entries.
  if ((bytes.size() - 8) % 16 != 0 || (bytes.size() - 8) / 16 != count) {
    throw GenomeError(file, "a .gzi index of " + std::to_string(bytes.size()) +
                                " bytes cannot hold the " + std::to_string(count) +
                                " blocks it announces");
  }
  index.sawData_ = true;
  index.starts_.reserve(count);
  for (std::uint64_t at = 8; at < bytes.size(); at += 16) {
    const BgzfBlockStart start{ReadLittleEndian(bytes.data() + at),
                               ReadLittleEndian(bytes.data() + at + 8)};
    if (!index.starts_.empty() && (start.compressed <= index.starts_.back().compressed ||
                                   start.uncompressed <= index.starts_.back().uncompressed)) {
      throw GenomeError(file, "the .gzi index's blocks are out of order at block " +
                                  std::to_string(index.starts_.size() + 1));
    }
    index.starts_.push_back(start);
  }
  return index;
}

}  // namespace mirelta::genome
