/*
 * Recognizes BGZF blocks by their gzip headers and inflates them with ISA-L. BgzfBlockSize turns a
 * header into the length of the whole compressed block, and Inflate needs that length to find the
 * deflated data between the header and the 8-byte trailer. Output is accepted only when both its
 * length and its CRC agree with the trailer.
 */
#include "genome/bgzf_block.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include "genome/genome_error.h"

namespace mirelta::genome {

namespace {

unsigned Byte(const char* bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

std::uint32_t Little32(const char* bytes) {
  return Byte(bytes, 0) | Byte(bytes, 1) << 8 | Byte(bytes, 2) << 16 |
         static_cast<std::uint32_t>(Byte(bytes, 3)) << 24;
}

constexpr unsigned kExtraFlag = 4;  // FLG.FEXTRA

}  // namespace

bool StartsGzip(const char* bytes, std::size_t available) {
  return available >= 2 && Byte(bytes, 0) == 0x1f && Byte(bytes, 1) == 0x8b;
}

std::size_t BgzfBlockSize(const char* bytes, std::size_t available) {
  if (available < kBgzfHeaderBytes || !StartsGzip(bytes, available) || Byte(bytes, 2) != 8 ||
      (Byte(bytes, 3) & kExtraFlag) == 0) {
    return 0;
  }
  const std::size_t extraLength = Byte(bytes, 10) | Byte(bytes, 11) << 8;
  // The subfields of the extra field, each an id of two bytes and a length of two.
  for (std::size_t at = 12; at + 4 <= 12 + extraLength && at + 4 <= available;) {
    const std::size_t length = Byte(bytes, at + 2) | Byte(bytes, at + 3) << 8;
    // A BC subfield whose two value bytes lie beyond the available bytes does not count, so a cut
    // header gives 0.
    if (Byte(bytes, at) == 'B' && Byte(bytes, at + 1) == 'C' && length == 2 && at + 6 <= available) {
      // The field holds the block's size less one: the bytes 0x1b 0x00 give 28, and 0xff 0xff
      // gives 65536, the largest block.
      const std::size_t size = (Byte(bytes, at + 4) | Byte(bytes, at + 5) << 8) + 1;
      // The header, the deflated data and the 8 bytes of CRC and length must fit.
      return size >= 12 + extraLength + 8 ? size : 0;
    }
    at += 4 + length;
  }
  return 0;
}

BgzfInflater::BgzfInflater() : state_(std::make_unique<inflate_state>()) {}

BgzfInflater::~BgzfInflater() = default;

std::size_t BgzfInflater::Inflate(const char* block, std::size_t size, char* out,
                                  const std::string& file, std::uint64_t offset) {
  const auto fail = [&](const std::string& reason) {
    throw GenomeError(file, "damaged bgzip block at byte " + std::to_string(offset) + ": " + reason);
  };
  // With an extra field of 6 bytes the deflated data starts at byte 18. The block must have passed
  // BgzfBlockSize with this same size, or the subtraction for avail_in could wrap.
  const std::size_t header = 12 + (Byte(block, 10) | Byte(block, 11) << 8);
  isal_inflate_init(state_.get());
  state_->next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(block) + header);
  state_->avail_in = static_cast<std::uint32_t>(size - header - 8);
  state_->next_out = reinterpret_cast<std::uint8_t*>(out);
  // The caller's buffer must have this full size whatever the block holds; data that would inflate
  // past it ends in an error here.
  state_->avail_out = static_cast<std::uint32_t>(kBgzfMaxBlock);
  if (isal_inflate_stateless(state_.get()) != ISAL_DECOMP_OK) fail("its data does not inflate");
  const std::size_t produced = kBgzfMaxBlock - state_->avail_out;
  const char* trailer = block + size - 8;
  if (produced != Little32(trailer + 4)) fail("its length is not the one its trailer gives");
  if (crc32_gzip_refl(0, reinterpret_cast<const std::uint8_t*>(out), produced) !=
      Little32(trailer)) {
    fail("wrong checksum");
  }
  return produced;
}

}  // namespace mirelta::genome
