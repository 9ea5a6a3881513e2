// The editor's 8-bit text shown and exchanged as Unicode: bytes 0-127 as ASCII, 128-159 as
// Windows-1252 (Latin-1 where it has no character), 160-255 as Latin-1.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace mirelta {

/// The character a byte stands for.
QChar CharOfByte(unsigned char byte);

/// The byte of a character, or none when the code page has no such character.
std::optional<unsigned char> ByteOfChar(QChar character);

QString DecodeBytes(std::string_view bytes);

/// Whether a byte is drawn as its character: not a control character, and one the font prints.
bool IsShownByte(unsigned char byte);

/// Each character as its byte; a character outside the code page becomes `replacement`.
std::string EncodeText(const QString& text, char replacement = '?');

}  // namespace mirelta
