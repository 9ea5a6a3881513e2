/*
 * Converts between the editor's bytes and Unicode one character at a time. The table is read
 * forwards to decode and searched backwards to encode, and both directions treat its zero entries
 * alike, so any byte that is decoded and encoded again comes back unchanged.
 */
#include "controls/code_page.h"

#include <array>

namespace mirelta {
namespace {

// Windows-1252 for bytes 128-159; zero where it has no character (Latin-1 serves there).
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QChar CharOfByte(unsigned char byte) {
  // Byte 0x80 takes entry 0 and gives U+20AC; byte 0x81 finds a zero entry and falls through to
  // U+0081.
  if (byte >= 0x80 && byte < 0xA0 && kWindows1252High[byte - 0x80] != 0) {
    return QChar(kWindows1252High[byte - 0x80]);
  }
  return QChar(byte);
}

std::optional<unsigned char> ByteOfChar(QChar character) {
  const char16_t unicode = character.unicode();
  if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF)) {
    return static_cast<unsigned char>(unicode);
  }
  for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
    const char16_t mapped = kWindows1252High[i];
    // The index restores the byte: U+201A sits at entry 2, so it gives 0x82. U+0081 matches
    // through the zero at entry 1, but U+0080 has no byte, since entry 0 is taken.
    if (mapped == unicode || (mapped == 0 && unicode == 0x80 + i)) {
      return static_cast<unsigned char>(0x80 + i);
    }
  }
  return std::nullopt;
}

QString DecodeBytes(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char byte : bytes) *out++ = CharOfByte(static_cast<unsigned char>(byte));
  return text;
}

std::string EncodeText(const QString& text, char replacement) {
  // One byte per UTF-16 unit is the upper bound; surrogate pairs use less, hence the final resize.
  std::string bytes(static_cast<std::size_t>(text.size()), '\0');
  const QChar* characters = text.constData();
  const qsizetype count = text.size();
  std::size_t out = 0;
  for (qsizetype i = 0; i < count; ++i) {
    const char16_t unicode = characters[i].unicode();
    if (unicode < 0x80) {
      // ASCII is itself, and most of what is pasted.
      bytes[out++] = static_cast<char>(unicode);
      continue;
    }
    const std::optional<unsigned char> byte = ByteOfChar(characters[i]);
    bytes[out++] = byte ? static_cast<char>(*byte) : replacement;
    // A character beyond the 16-bit range is one character, written in two halves.
    if (characters[i].isHighSurrogate() && i + 1 < count && characters[i + 1].isLowSurrogate()) {
      ++i;
    }
  }
  bytes.resize(out);
  return bytes;
}

bool IsShownByte(unsigned char byte) {
  // Byte 0x81 becomes the control character U+0081, which isPrint rejects.
  return byte >= 0x20 && byte != 0x7F && CharOfByte(byte).isPrint();
}

}  // namespace mirelta
