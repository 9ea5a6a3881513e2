// Slow, literal versions of the sequence operations, written step by step from their documented
// algorithms without any cleverness. The tests compare the real (vectorised) functions with
// them on many texts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sequence/sequence.h"

namespace mirelta::reference {

// Each function is a plain loop over bytes that keeps no state between calls, so a result depends
// on the arguments alone. Cleanup runs as a chain: FormatSequence drops the header, splits the
// rest into lines and hands both to FormatLines, which trims, joins and removes blanks.
// Translation brings the text to lower-case RNA letters before looking codons up in a table. The
// searches take and return 1-based positions and lean on substr giving a shorter piece near the
// end of the text, which then equals no full-length pattern or codon.
inline bool IsAsciiUpper(char byte) { return byte >= 'A' && byte <= 'Z'; }
inline bool IsAsciiLower(char byte) { return byte >= 'a' && byte <= 'z'; }

// Only a to z move, by the fixed distance of 32 ('a' 97 to 'A' 65). Bytes with the high bit set
// lie outside the range whether char is signed or not, and come back unchanged.
inline char ToAsciiUpper(char byte) {
  return IsAsciiLower(byte) ? static_cast<char>(byte - 32) : byte;
}

inline char ToAsciiLower(char byte) {
  return IsAsciiUpper(byte) ? static_cast<char>(byte + 32) : byte;
}

// --- Alphabet conversions -----------------------------------------------------------------

inline std::string ConvertToRna(std::string_view text) {
  std::string result;
  for (char byte : text) {
    if (byte == 'T') {
      result += 'U';
    } else if (byte == 't') {
      result += 'u';
    } else {
      result += byte;
    }
  }
  return result;
}

inline std::string ConvertToDna(std::string_view text) {
  std::string result;
  for (char byte : text) {
    if (byte == 'U') {
      result += 'T';
    } else if (byte == 'u') {
      result += 't';
    } else {
      result += byte;
    }
  }
  return result;
}

inline std::string ConvertToUpper(std::string_view text) {
  std::string result;
  for (char byte : text) result += ToAsciiUpper(byte);
  return result;
}

inline std::string ConvertToLower(std::string_view text) {
  std::string result;
  for (char byte : text) result += ToAsciiLower(byte);
  return result;
}

// --- Cleanup ------------------------------------------------------------------------------

// Bytes 0 to 32: blank, tab, CR, LF and the other control characters.
inline bool IsInTrimSet(char byte) { return static_cast<unsigned char>(byte) <= 32; }

// A ">" at the very first byte starts a header that ends with the first CR, if the text has one.
inline std::string_view WithoutHeader(std::string_view text) {
  // Only the very first byte can open a header; a '>' further on is content.
  if (text.empty() || text.front() != '>') return text;
  const std::size_t firstCr = text.find('\r');
  // A lone LF does not end a header: ">h\nAC" has no CR, so the whole text stays, '>' included.
  if (firstCr == std::string_view::npos) return text;
  // Only the CR is skipped. For ">h\r\nAC" the body is "\nAC", whose leading LF later counts as an
  // empty line and adds nothing to the cleanup.
  return text.substr(firstCr + 1);
}

// The lines of a text, ended by CR LF, a lone CR or a lone LF. A final empty line is not a line.
inline std::vector<LineSpan> LinesAtBreaks(std::string_view text) {
  // Spans are offsets into the text passed in and leave the break bytes out. "A\r\n\nC" gives
  // {0,1}, {3,0} and {4,1}: an empty line in the middle is kept.
  std::vector<LineSpan> lines;
  std::size_t lineStart = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    const char byte = text[position];
    if (byte != '\r' && byte != '\n') {
      ++position;
      continue;
    }
    lines.push_back({lineStart, position - lineStart});
    const bool isCrLf = byte == '\r' && position + 1 < text.size() && text[position + 1] == '\n';
    // A CR LF pair is stepped over as one break; stepping by one would make its LF end an extra
    // empty line.
    position += isCrLf ? 2 : 1;
    lineStart = position;
  }
  // Text after the last break is a line too, while a text that ends in a break adds nothing here.
  if (lineStart < text.size()) lines.push_back({lineStart, text.size() - lineStart});
  return lines;
}

// Moves the view's two ends inward without copying. A line made up of trim bytes alone ends up
// empty, which the emptiness tests allow for before front() or back() is read.
inline std::string_view TrimLine(std::string_view line) {
  while (!line.empty() && IsInTrimSet(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsInTrimSet(line.back())) line.remove_suffix(1);
  return line;
}

// The spans must have been taken from this same text, so a caller that drops the header has to
// split the remaining body, not the original.
inline std::string FormatLines(std::string_view text, const std::vector<LineSpan>& lines) {
  std::string joined;
  for (const LineSpan& line : lines) joined += TrimLine(text.substr(line.start, line.length));
  std::string result;
  // Inside a line only blanks go; other control bytes disappear at line ends alone. The single
  // line "A\tC G\t" becomes "A\tCG".
  for (char byte : joined) {
    if (byte != ' ') result += byte;
  }
  return result;
}

inline std::string FormatSequence(std::string_view text) {
  const std::string_view body = WithoutHeader(text);
  return FormatLines(body, LinesAtBreaks(body));
}

// --- Reverse and complement ---------------------------------------------------------------

inline std::string ReverseSequence(std::string_view text) {
  std::string result;
  // The index runs one ahead of the byte it reads, so the unsigned counter stops at 0 without
  // wrapping and an empty text never enters the loop.
  for (std::size_t index = text.size(); index > 0; --index) result += text[index - 1];
  return result;
}

// Swaps letters in pairs and keeps their case, so applying it twice gives the byte back. U has no
// partner here and stays, although A becomes T.
inline char ComplementOf(char byte) {
  switch (byte) {
    case 'A': return 'T';
    case 'T': return 'A';
    case 'G': return 'C';
    case 'C': return 'G';
    case 'a': return 't';
    case 't': return 'a';
    case 'g': return 'c';
    case 'c': return 'g';
    default: return byte;
  }
}

inline std::string ComplementSequence(std::string_view text) {
  std::string result;
  for (char byte : text) result += ComplementOf(byte);
  return result;
}

// --- Translation --------------------------------------------------------------------------

struct CodonEntry {
  std::string_view triplet;
  char aminoAcid;
};

// The standard genetic code (NCBI translation table 1) over lower-case RNA letters.
inline constexpr CodonEntry kStandardCode[64] = {
    {"uuu", 'F'}, {"uuc", 'F'}, {"uua", 'L'}, {"uug", 'L'},
    {"ucu", 'S'}, {"ucc", 'S'}, {"uca", 'S'}, {"ucg", 'S'},
    {"uau", 'Y'}, {"uac", 'Y'}, {"uaa", '*'}, {"uag", '*'},
    {"ugu", 'C'}, {"ugc", 'C'}, {"uga", '*'}, {"ugg", 'W'},
    {"cuu", 'L'}, {"cuc", 'L'}, {"cua", 'L'}, {"cug", 'L'},
    {"ccu", 'P'}, {"ccc", 'P'}, {"cca", 'P'}, {"ccg", 'P'},
    {"cau", 'H'}, {"cac", 'H'}, {"caa", 'Q'}, {"cag", 'Q'},
    {"cgu", 'R'}, {"cgc", 'R'}, {"cga", 'R'}, {"cgg", 'R'},
    {"auu", 'I'}, {"auc", 'I'}, {"aua", 'I'}, {"aug", 'M'},
    {"acu", 'T'}, {"acc", 'T'}, {"aca", 'T'}, {"acg", 'T'},
    {"aau", 'N'}, {"aac", 'N'}, {"aaa", 'K'}, {"aag", 'K'},
    {"agu", 'S'}, {"agc", 'S'}, {"aga", 'R'}, {"agg", 'R'},
    {"guu", 'V'}, {"guc", 'V'}, {"gua", 'V'}, {"gug", 'V'},
    {"gcu", 'A'}, {"gcc", 'A'}, {"gca", 'A'}, {"gcg", 'A'},
    {"gau", 'D'}, {"gac", 'D'}, {"gaa", 'E'}, {"gag", 'E'},
    {"ggu", 'G'}, {"ggc", 'G'}, {"gga", 'G'}, {"ggg", 'G'},
};

// The piece must already be in lower-case RNA letters. It is compared as a whole, so one cut short
// by the end of the text, or one holding another letter, matches no entry and gives 'X'.
inline char LookUpCodon(std::string_view piece) {
  for (const CodonEntry& entry : kStandardCode) {
    if (piece == entry.triplet) return entry.aminoAcid;
  }
  return 'X';
}

// Letters are appended to whatever result already holds. The frame must be 1, 2 or 3, which keeps
// every codon's first position inside the text.
inline void TranslateFrame(std::string_view text, int frame, std::string& result) {
  std::string prepared;
  for (char byte : text) {
    if (byte == 'T') {
      prepared += 'U';
    } else if (byte == 't') {
      prepared += 'u';
    } else {
      prepared += byte;
    }
  }
  const std::string lowered = ConvertToLower(prepared);
  const std::string_view codons = lowered;
  const std::size_t length = codons.size();
  // One letter is written for each third count, so each frame yields length / 3 letters. With 7
  // bytes and frame 3, counts 3 and 6 give first positions 3 and 6; the second codon has two bytes
  // left and becomes 'X'.
  for (std::size_t counter = 1; counter <= length; ++counter) {
    if (counter % 3 != 0) continue;
    const std::size_t firstPosition = counter + static_cast<std::size_t>(frame) - 3;  // 1-based
    result += LookUpCodon(codons.substr(firstPosition - 1, 3));
  }
}

// --- Searches -----------------------------------------------------------------------------

inline bool EqualIgnoringAsciiCase(std::string_view left, std::string_view right) {
  // The size test also rejects the shortened pieces that the searches cut near the end of a text.
  if (left.size() != right.size()) return false;
  for (std::size_t index = 0; index < left.size(); ++index) {
    if (ToAsciiLower(left[index]) != ToAsciiLower(right[index])) return false;
  }
  return true;
}

// The search starts at position from itself, which must be at least 1 because position - 1 would
// wrap at 0. For "ACGacg", pattern "acg" and from 2 the answer is 4. An empty pattern matches at
// from.
inline std::optional<std::size_t> FindPattern(std::string_view text, std::string_view pattern,
                                              std::size_t from) {
  const std::size_t length = text.size();
  if (from > length) return std::nullopt;
  for (std::size_t position = from; position <= length; ++position) {
    if (EqualIgnoringAsciiCase(text.substr(position - 1, pattern.size()), pattern)) {
      return position;
    }
  }
  return std::nullopt;
}

inline std::optional<std::size_t> FindLastPattern(std::string_view text,
                                                  std::string_view pattern) {
  // Without this test the unsigned subtraction below would wrap for a pattern longer than the
  // text.
  if (pattern.size() > text.size()) return std::nullopt;
  // Starts at the last place where the pattern fits and walks down to 1. An empty pattern
  // therefore gives size + 1.
  for (std::size_t position = text.size() - pattern.size() + 1; position >= 1; --position) {
    if (EqualIgnoringAsciiCase(text.substr(position - 1, pattern.size()), pattern)) {
      return position;
    }
  }
  return std::nullopt;
}

// The bases an IUPAC nucleotide code lists; none for any other byte.
inline std::string_view BasesOfCode(char code) {
  switch (ToAsciiUpper(code)) {
    case 'A': return "A";
    case 'C': return "C";
    case 'G': return "G";
    case 'T': case 'U': return "T";
    case 'R': return "AG";
    case 'Y': return "CT";
    case 'S': return "CG";
    case 'W': return "AT";
    case 'K': return "GT";
    case 'M': return "AC";
    case 'B': return "CGT";
    case 'D': return "AGT";
    case 'H': return "ACT";
    case 'V': return "ACG";
    case 'N': return "ACGT";
    default: return "";
  }
}

// A sequence byte matches a code when it is A, C, G, T or U (read as T), either case, and the
// code lists it.
inline bool MatchesCode(char byte, char code) {
  const char upper = ToAsciiUpper(byte);
  const char base = upper == 'U' ? 'T' : upper;
  // Both conditions are needed: an N in the sequence is not one of the four bases, so it fails
  // even against the code N, which lists them all.
  return std::string_view("ACGT").find(base) != std::string_view::npos &&
         BasesOfCode(code).find(base) != std::string_view::npos;
}

inline std::optional<std::size_t> FindDegeneratePattern(std::string_view text,
                                                        std::string_view pattern,
                                                        std::size_t from) {
  if (from > text.size()) return std::nullopt;
  // A from of 0 is raised to 1. The bound is written as a sum, so a pattern longer than the text
  // ends the loop at once instead of wrapping.
  for (std::size_t position = std::max<std::size_t>(from, 1);
       position + pattern.size() <= text.size() + 1; ++position) {
    bool all = true;
    for (std::size_t i = 0; i < pattern.size() && all; ++i) {
      all = MatchesCode(text[position - 1 + i], pattern[i]);
    }
    if (all) return position;
  }
  return std::nullopt;
}

// Expects upper-case DNA letters, as UpperCodonAt gives for DNA text; "UAA" or a shorter piece is
// no stop.
inline bool IsStopCodon(std::string_view codon) {
  return codon == "TGA" || codon == "TAA" || codon == "TAG";
}

// The three characters of the upper-cased text from 1-based position on, fewer near the end.
// Upper-cases only what it reads, so that a scan over a large text stays cheap.
inline std::string UpperCodonAt(std::string_view text, std::size_t position) {
  return ConvertToUpper(text.substr(position - 1, 3));
}

inline OrfResult FindOrf(std::string_view text, std::size_t from) {
  const std::size_t length = text.size();
  OrfResult result;
  if (from > length) return result;
  // Every offset is tried, so starts in all three frames are found in order of position.
  for (std::size_t start = from; start <= length; ++start) {
    if (UpperCodonAt(text, start) != "ATG") continue;
    // Recorded before a stop is looked for, so it survives when no ORF is found: "ATGATGCTAA" has
    // no in-frame stop, and the result holds no ORF but a lastStart of 4.
    result.lastStart = start;
    for (std::size_t stop = start + 3; stop <= length; stop += 3) {
      if (IsStopCodon(UpperCodonAt(text, stop))) {
        // The length includes both the start and the stop codon. In "ATGAAATAG" the start is 1 and
        // the stop 7, giving 7 - 1 + 3 = 9.
        result.orf = Orf{start, stop - start + 3};
        return result;
      }
    }
  }
  return result;
}

}  // namespace mirelta::reference
