// One BGZF block, as bgzip writes them: a gzip member of at most 64 KB whose header carries its
// size in an extra field "BC", so that a reader can step from block to block and start inflating
// at any of them. A gzip file without that field is not bgzip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct inflate_state;

namespace mirelta::genome {

inline constexpr std::size_t kBgzfHeaderBytes = 18;  // a header with just the BC field
inline constexpr std::size_t kBgzfMaxBlock = 65536;  // compressed or not

/// Whether `bytes` start with the gzip magic bytes.
bool StartsGzip(const char* bytes, std::size_t available);

/// The size of the BGZF block whose header starts at `bytes` (of which `available` are there,
/// at least kBgzfHeaderBytes unless the file ends first); 0 when it is no BGZF header.
std::size_t BgzfBlockSize(const char* bytes, std::size_t available);

/// Inflates whole BGZF blocks, checking their CRC and length.
class BgzfInflater {
 public:
  BgzfInflater();
  BgzfInflater(const BgzfInflater&) = delete;
  BgzfInflater& operator=(const BgzfInflater&) = delete;
  ~BgzfInflater();

  /// Inflates the block of `size` bytes at `block` into `out` (kBgzfMaxBlock bytes); returns
  /// the count of bytes it holds. Throws GenomeError naming `file` and the block's `offset`.
  std::size_t Inflate(const char* block, std::size_t size, char* out, const std::string& file,
                      std::uint64_t offset);

 private:
  std::unique_ptr<inflate_state> state_;
};

}  // namespace mirelta::genome
