// BGZF data made in memory for the genome tests: blocks of chosen contents, empty ones included,
// as bgzip lays them out, so that block boundaries fall where a test wants them.
#pragma once

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelta::test {

inline void AppendLittle(std::string& out, std::uint64_t value, int bytes) {
  for (int byte = 0; byte < bytes; ++byte) out += static_cast<char>(value >> (8 * byte));
}

/// One BGZF block holding `data` (at most 64 KB), deflated by ISA-L.
inline std::string BgzfBlock(std::string_view data) {
  std::string deflated(data.size() + 1024, '\0');
  isal_zstream stream;
  isal_deflate_stateless_init(&stream);
  stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<std::uint32_t>(data.size());
  stream.next_out = reinterpret_cast<std::uint8_t*>(deflated.data());
  stream.avail_out = static_cast<std::uint32_t>(deflated.size());
  stream.end_of_stream = 1;
  isal_deflate_stateless(&stream);
  deflated.resize(deflated.size() - stream.avail_out);
  std::string block = {'\x1f', '\x8b', 8, 4, 0, 0, 0, 0, 0, '\xff', 6, 0, 'B', 'C', 2, 0};
  AppendLittle(block, 18 + deflated.size() + 8 - 1, 2);
  block += deflated;
  AppendLittle(block, crc32_gzip_refl(0, reinterpret_cast<const std::uint8_t*>(data.data()),
                                      data.size()), 4);
  AppendLittle(block, data.size(), 4);
  return block;
}

/// A bgzip file of `pieces`, one block each, and the end-of-file block.
inline std::string Bgzf(const std::vector<std::string>& pieces) {
  std::string file;
  for (const std::string& piece : pieces) file += BgzfBlock(piece);
  return file + BgzfBlock("");
}

/// `text` cut into blocks of the sizes `next` gives (0: an empty block), as a bgzip file.
template <class Sizes>
std::string BgzfInPieces(std::string_view text, Sizes next) {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    const std::size_t size = std::min(text.size(), next());
    pieces.emplace_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return Bgzf(pieces);
}

}  // namespace mirelta::test
