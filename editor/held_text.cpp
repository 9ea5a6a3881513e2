/*
 * Works out what an editor would hold of a text by counting first and writing or comparing later.
 * Of and Counted give a HeldText that only views the caller's bytes, so those must stay alive and
 * unchanged until WriteTo or Equals has used them. The capacity check needs nothing but the
 * counts, so a text that is too long throws before a byte is written.
 */
#include "editor/held_text.h"

#include <cstring>

#include "editor/byte_scan.h"
#include "editor/editor_error.h"
#include "editor/text_reader.h"

namespace mirelta {

namespace {

// An empty view may have a null data pointer, which memmove must not be given even for zero bytes.
// The ranges may overlap, as they do when NormaliseInPlace moves a run within its block.
void CopyBytes(char* to, const char* from, std::size_t count) {
  if (count > 0) std::memmove(to, from, count);
}

/// Where `source` continues after the line break at `at`: a CR LF pair is one break.
std::size_t AfterBreak(std::string_view source, std::size_t at) {
  return source[at] == '\r' && at + 1 < source.size() && source[at + 1] == '\n' ? at + 2 : at + 1;
}

/// Writes `source` with every line break as CR LF; `to` holds its normalised length.
void NormaliseInto(std::string_view source, char* to) {
  std::size_t from = 0;
  while (true) {
    const std::size_t at = scan::FindLineBreak(source, from);
    const std::size_t end = at == scan::kNotFound ? source.size() : at;
    CopyBytes(to, source.data() + from, end - from);
    to += end - from;
    if (at == scan::kNotFound) return;
    *to++ = '\r';
    *to++ = '\n';
    from = AfterBreak(source, at);
  }
}

}  // namespace

HeldText HeldText::Of(std::string_view text, std::uint64_t capacity) {
  scan::LineBreakCounts breaks = scan::CountLineBreaks(text);
  const std::size_t nul = breaks.nuls > 0 ? scan::FindByte(text, '\0') : scan::kNotFound;
  const std::string_view kept = text.substr(0, nul);
  // The first count also covered the bytes after the NUL, so the kept part is counted again.
  if (breaks.nuls > 0) breaks = scan::CountLineBreaks(kept);
  return Counted(kept, breaks, nul != scan::kNotFound, capacity);
}

HeldText HeldText::Counted(std::string_view kept, const scan::LineBreakCounts& breaks, bool cut,
                           std::uint64_t capacity) {
  const std::size_t lone = breaks.loneCr + breaks.loneLf;
  // A lone break grows by one byte and a pair by none: "a\nb\r\nc" has 6 bytes and one lone LF, so
  // it is held in 7 bytes with 2 line breaks.
  const auto length = static_cast<std::int64_t>(kept.size() + lone);
  if (static_cast<std::uint64_t>(length) > capacity) throw EditorError::Capacity();
  return {kept, lone > 0, length, cut, breaks.pairs + lone};
}

void HeldText::WriteTo(char* to) const {
  if (hasLoneBreaks) {
    NormaliseInto(kept, to);
  } else {
    CopyBytes(to, kept.data(), kept.size());
  }
}

bool HeldText::Equals(const TextSource& current) const {
  if (current.Length() != length) return false;
  if (!hasLoneBreaks) return HoldsAt(current, 0, kept);
  // The held text is kept's lines with every line break made CR LF.
  std::size_t from = 0;
  TextSource::Position compared = 0;
  while (true) {
    const std::size_t at = scan::FindLineBreak(kept, from);
    const std::size_t end = at == scan::kNotFound ? kept.size() : at;
    if (!HoldsAt(current, compared, kept.substr(from, end - from))) return false;
    compared += static_cast<TextSource::Position>(end - from);
    if (at == scan::kNotFound) return true;
    if (!HoldsAt(current, compared, "\r\n")) return false;
    compared += 2;
    from = AfterBreak(kept, at);
  }
}

std::string NormalisedCopy(std::string_view source) {
  const scan::LineBreakCounts breaks = scan::CountLineBreaks(source);
  if (breaks.loneCr + breaks.loneLf == 0) return std::string(source);
  std::string result(source.size() + breaks.loneCr + breaks.loneLf, '\0');
  NormaliseInto(source, result.data());
  return result;
}

// `normalisedLength` must be exact: `write - read` is then the number of lone breaks still unread,
// so no write reaches an unread byte. With "a\nb" (3 bytes to 4), b moves from 2 to 3, CR LF goes
// to 1 and 2, and a stays at 0.
void NormaliseInPlace(char* bytes, std::size_t length, std::size_t normalisedLength) {
  std::size_t read = length;
  std::size_t write = normalisedLength;
  while (read > 0) {
    const std::size_t at = scan::FindLastLineBreak(std::string_view(bytes, read), read);
    const std::size_t runStart = at == scan::kNotFound ? 0 : at + 1;
    write -= read - runStart;
    CopyBytes(bytes + write, bytes + runStart, read - runStart);
    if (at == scan::kNotFound) break;
    // A CR found here is alone: a CR before an LF is taken with that LF.
    read = bytes[at] == '\n' && at > 0 && bytes[at - 1] == '\r' ? at - 1 : at;
    // `read` is settled before this, since the two bytes can land on the break just found.
    write -= 2;
    bytes[write] = '\r';
    bytes[write + 1] = '\n';
  }
}

}  // namespace mirelta
