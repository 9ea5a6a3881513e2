#include "pages/result_page.h"

#include <algorithm>
#include <utility>

namespace mirelta {

namespace {

/// How many bytes from the start `function` of `input` holds as `shown` does, known from the
/// pieces that `input` shares with the snapshot `shown` was made of.
EditorModel::Position KnownSame(ResultFunction function, const PieceTable& input,
                                const ViewOf* shown, bool reversedInLines) {
  // A reversal in lines holds more bytes than its input, by the runs of line breaks.
  if (!shown || shown->function != static_cast<int>(function) || shown->rows ||
      reversedInLines) {
    return 0;
  }
  switch (function) {
    case ResultFunction::kComplement:
      return input.SharedPrefix(shown->source);
    case ResultFunction::kReverse:
    case ResultFunction::kReverseComplement:
      // The start of a reversal is the end of its input.
      return input.SharedSuffix(shown->source);
    case ResultFunction::kFrame1:
    case ResultFunction::kFrame2:
    case ResultFunction::kFrame3: {
      // One letter for each codon that lies wholly in the shared bytes.
      const EditorModel::Position first = FirstCodonOf(function);
      const EditorModel::Position shared = input.SharedPrefix(shown->source);
      return shared > first ? (shared - first) / 3 : 0;
    }
  }
  return 0;
}

}  // namespace

ResultPage PageOf(ResultFunction function, const EditorModel& input,
                  std::shared_ptr<const ReversalRows> reversal,
                  const ViewOf* shown) {
  const bool translation = function >= ResultFunction::kFrame1;
  // A translation holds neither line breaks nor blanks; the other results hold those of the
  // input, and the complement holds them where the input does, so it is laid out the same.
  // A reversal is laid out from the rows of its input.
  ViewFacts facts{
      .holdsLineBreak = !translation && input.HoldsLineBreak(),
      .holdsBlank = !translation && input.HoldsBlank(),
      .linesLike = function == ResultFunction::kComplement ? &input : nullptr};
  facts.knownSame = KnownSame(function, input.Source(), shown, reversal != nullptr);
  ResultMaker maker =
      MakerOf(function, input.Source(), reversal ? reversal->Reversed() : nullptr);
  return {{static_cast<int>(function), input.Source(), std::move(reversal)},
          maker.length,
          std::move(maker.make),
          facts};
}

std::string ReversedText(const PieceTable& text) {
  constexpr EditorModel::Position kPiece = EditorModel::Position{1} << 20;
  const ResultMaker reverse = MakerOf(ResultFunction::kReverse, text);
  std::string reversed(static_cast<std::size_t>(reverse.length), '\0');
  for (EditorModel::Position at = 0; at < reverse.length; at += kPiece) {
    reverse.make(at, std::min(reverse.length, at + kPiece), reversed.data() + at);
  }
  return reversed;
}

}  // namespace mirelta
