// Sequence operations: pure functions over a sequence text held as 8-bit bytes.
//
// Every function accepts any bytes (NUL, CR, LF and bytes 128-255 included), never fails and
// never validates: a byte that a rule does not name passes through unchanged. Letters are the
// ASCII letters A-Z and a-z only. Positions that cross this interface are 1-based, as the user
// sees them; a match or ORF at position p of length n is the editor selection p - 1, n.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mirelta {

struct GeneticCode;  // sequence/genetic_code.h

// Cleanup: drops a leading header line (a ">" at the very first byte, up to and including the
// first CR), divides the rest into lines, trims bytes 0-32 from both ends of every line, joins
// the lines and removes every blank. Here the lines end at CR LF, a lone CR or a lone LF.
std::string FormatSequence(std::string_view text);

// The text that remains after the header is dropped; the text itself when it has no header.
std::string_view WithoutHeader(std::string_view text);

// A line of a text, as 0-based offset and length, without its line break.
struct LineSpan {
  std::size_t start;
  std::size_t length;
};

// The cleanup's trim, join and blank removal over a given division into lines (as an editor
// displays them, wrapped rows included), for a text whose header is already dropped. Bytes of
// the text outside every line are not part of the result.
std::string FormatLines(std::string_view text, std::span<const LineSpan> lines);

// Alphabet conversions; the result has the argument's length and line breaks.
std::string ConvertToRna(std::string_view text);    // T t -> U u
std::string ConvertToDna(std::string_view text);    // U u -> T t
std::string ConvertToUpper(std::string_view text);  // a-z -> A-Z
std::string ConvertToLower(std::string_view text);  // A-Z -> a-z

// The bytes in opposite order (a CR LF pair comes out as LF CR).
std::string ReverseSequence(std::string_view text);
// A<->T, C<->G, a<->t, c<->g; every other byte unchanged.
std::string ComplementSequence(std::string_view text);

// Pieces of the results above, for writing a result straight where it is to stay, piece by
// piece: each writes bytes [from, to) of the result for the whole `text` to `out`. A byte map
// may write over the text's own bytes at [from, to).
enum class ByteMap { kComplement, kToRna, kToDna, kToUpper, kToLower };
void MapPiece(ByteMap map, std::string_view text, std::size_t from, std::size_t to, char* out);
void ReversePiece(std::string_view text, std::size_t from, std::size_t to, char* out);
// The result of TranslateFrame has text.size() / 3 letters.
void TranslationPiece(std::string_view text, int frame, std::size_t from, std::size_t to,
                      char* out);

// Appends the translation of text in reading frame 1, 2 or 3 by the standard genetic code:
// floor(length / 3) one-letter codes, "*" for a stop codon, "X" for a codon that is not one of
// the 64 (any byte other than a letter of ACGTU, or a codon cut short by the end of the text).
void TranslateFrame(std::string_view text, int frame, std::string& result);
// The same by another genetic code (the standard one is StandardCode()).
void TranslateFrame(std::string_view text, int frame, const GeneticCode& code,
                    std::string& result);
void TranslationPiece(std::string_view text, int frame, const GeneticCode& code,
                      std::size_t from, std::size_t to, char* out);

// The first position p >= from where the pattern occurs, ASCII letters compared ignoring case.
// An empty pattern occurs at from itself. None when from is beyond the text.
std::optional<std::size_t> FindPattern(std::string_view text, std::string_view pattern,
                                       std::size_t from);

// The last position p where the pattern occurs, compared as FindPattern compares; an empty
// pattern occurs after the last byte (p = size + 1).
std::optional<std::size_t> FindLastPattern(std::string_view text, std::string_view pattern);

// The degenerate search: each byte of the pattern is an IUPAC nucleotide code (A C G T U R Y S
// W K M B D H V N, either case) and stands for a set of bases; a sequence byte matches it when
// the byte is a base of the set: A, C, G, T or U (T and U the same base), either case. Any
// other sequence byte (N, another code, a gap) matches nothing, as in seqkit locate -d, and a
// pattern byte that is no code matches nothing. The first position p >= from where every byte
// of the pattern matches; an empty pattern occurs at from itself. None when from is beyond the
// text.
std::optional<std::size_t> FindDegeneratePattern(std::string_view text, std::string_view pattern,
                                                 std::size_t from);

// FindPattern and FindDegeneratePattern with the pattern prepared once (pattern_matcher.h,
// degenerate_pattern.h), for a search run over many texts.
class PatternMatcher;
class DegeneratePattern;
std::optional<std::size_t> FindPattern(std::string_view text, const PatternMatcher& pattern,
                                       std::size_t from);
std::optional<std::size_t> FindDegeneratePattern(std::string_view text,
                                                 const DegeneratePattern& pattern,
                                                 std::size_t from);

// Whether every byte of the pattern is an IUPAC nucleotide code.
bool IsDegeneratePattern(std::string_view pattern);

// The complement of every IUPAC code, its set of bases complemented, case kept: A<->T, C<->G,
// R<->Y, K<->M, B<->V, D<->H, U -> A; S, W and N stay; other bytes unchanged.
std::string ComplementDegenerate(std::string_view pattern);

// An open reading frame: "ATG" up to and including the first stop codon in its frame.
struct Orf {
  std::size_t start;
  std::size_t length;
};

struct OrfResult {
  std::optional<Orf> orf;                 // the first start codon at or after from that has one
  std::optional<std::size_t> lastStart;   // the last start codon examined, if any
};

// Scans start codons from position from on (letters ignoring case, U is not T); a start codon
// without an in-frame stop codon before the end of the text yields nothing and the scan goes
// on. lastStart is the ORF's start when one is found, else the last start codon in the text
// at or after from. The next scan resumes at lastStart + 1.
OrfResult FindOrf(std::string_view text, std::size_t from);

// The codons that start and that end an open reading frame, as sets of codon indexes
// (CodonSet, sequence/genetic_code.h). FindOrf's are ATG and TAA, TAG, TGA.
struct OrfCodons {
  std::uint64_t starts;
  std::uint64_t stops;

  friend bool operator==(const OrfCodons&, const OrfCodons&) = default;
};
OrfCodons WindowOrfCodons();

// FindOrf with other start and stop codons, by the same rules: letters ignoring case, U is
// not T. With WindowOrfCodons() it is FindOrf itself.
OrfResult FindOrf(std::string_view text, std::size_t from, const OrfCodons& codons);

// FindOrf a window at a time, for a text that does not lie in one block: `window` holds the
// text's bytes from 0-based position `origin` on, and ScanOrfWindow takes the codons that start
// at 0-based positions [first, end) of the text into `scan` (sequence/orf_scan.h). The window
// reaches at least 2 bytes past `end`, for the codons that start just before it, or to the end
// of the text (origin <= first <= end). True once the result is known: then, or once the
// windows have taken every codon from FindOrf's from - 1 to the end, scan.Result() is FindOrf's.
class OrfScan;
bool ScanOrfWindow(std::string_view window, std::size_t origin, std::size_t first,
                   std::size_t end, OrfScan& scan);
// The same by other start and stop codons.
bool ScanOrfWindow(std::string_view window, std::size_t origin, std::size_t first,
                   std::size_t end, OrfScan& scan, const OrfCodons& codons);
// ScanOrfWindow over the reversal of a text (the reverse complement when `complement`) as an
// editor holds it when the text is in lines: each reversed CR LF pair makes a run of line
// breaks one pair longer. `window` holds the text's bytes that the reversal's positions
// [origin, origin + window.size()) read, in the text's order (so the last is read first); the
// positions first and end count in the reversal without the added pairs. The codon at such a
// position p is taken at p + shift, `shift` growing by 2 after each run of line breaks (CR and
// LF bytes) and carried from one window to the next. Codons that would be taken before `least`
// are left out.
bool ScanOrfTurned(std::string_view window, std::size_t origin, std::size_t first,
                   std::size_t end, std::size_t least, std::size_t& shift, bool complement,
                   OrfScan& scan);

// Counts of the bases in a text, letters of either case: A, C, G and T, and every other byte.
struct BaseCounts {
  std::size_t a = 0;
  std::size_t c = 0;
  std::size_t g = 0;
  std::size_t t = 0;
  std::size_t other = 0;
};
BaseCounts CountBases(std::string_view text);

}  // namespace mirelta
