/*
 * Turns the command into two settings in the constructor, a reversal and an optional byte map,
 * which Change applies for both ways a record can come in. Process gives the writer a callback
 * that can fill any range of the result, while ProcessInPlace has the whole result made in one
 * call.
 */
#include "cli/letter_command.h"

#include <cstring>

namespace mirelta::cli {

namespace {

bool Reverses(Command command) {
  return command == Command::kReverse || command == Command::kRevcomp;
}

/// The byte map of a command, after the reversal for revcomp.
std::optional<ByteMap> MapOf(Command command) {
  switch (command) {
    case Command::kRna: return ByteMap::kToRna;
    case Command::kDna: return ByteMap::kToDna;
    case Command::kUpper: return ByteMap::kToUpper;
    case Command::kLower: return ByteMap::kToLower;
    case Command::kComplement:
    case Command::kRevcomp: return ByteMap::kComplement;
    default: return std::nullopt;
  }
}

}  // namespace

// writer_ is given reverses_, so reverses_ must stay declared before it in the class: members are
// initialized in the order of their declaration.
LetterCommand::LetterCommand(const Options& options, OutputFile& output)
    : reverses_(Reverses(options.command)),
      map_(MapOf(options.command)),
      writer_(options, output, /*keepsFastq=*/true, /*reversesQuality=*/reverses_) {}

void LetterCommand::Change(std::string_view text, std::size_t from, std::size_t to,
                           char* out) const {
  if (reverses_) {
    ReversePiece(text, from, to, out);
    // Maps the reversed bytes where they lie in out, which starts at 0 whatever from is: for the
    // range [10, 15) it maps bytes 0 to 5 of out.
    if (map_) MapPiece(*map_, std::string_view(out, to - from), 0, to - from, out);
  } else if (map_) {
    MapPiece(*map_, text, from, to, out);
  } else {
    std::memcpy(out, text.data() + from, to - from);
  }
}

void LetterCommand::Process(const FastaRecord& record) {
  const std::string_view text = record.sequence.view();
  const auto piece = [&](std::size_t from, std::size_t to, char* out) {
    Change(text, from, to, out);
  };
  writer_.WriteResult(record, nullptr, text.size(), piece);
}

void LetterCommand::ProcessInPlace(const FastqView& view) {
  const std::string_view text = view.sequence;
  writer_.WriteInPlace(view, [&](char* out) { Change(text, 0, text.size(), out); });
}

}  // namespace mirelta::cli
