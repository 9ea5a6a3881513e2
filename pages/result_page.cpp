#include "pages/result_page.h"

#include <algorithm>
#include <utility>

namespace mirelta {

ResultPage PageOf(ResultFunction function, const EditorModel& input,
                  std::shared_ptr<const ReversedLines> reversedLines) {
  const bool translation = function >= ResultFunction::kFrame1;
  // A translation holds neither line breaks nor blanks; the other results hold those of the
  // input, and the complement holds them where the input does, so it is laid out the same.
  // A reversal is laid out from the rows of its input.
  EditorModel::ViewFacts facts{
      .holdsLineBreak = !translation && input.HoldsLineBreak(),
      .holdsBlank = !translation && input.HoldsBlank(),
      .linesLike = function == ResultFunction::kComplement ? &input : nullptr};
  if (reversedLines) facts.reversalOf = &input;
  ResultMaker maker = MakerOf(function, input.Source(), reversedLines);
  return {{static_cast<int>(function), input.Source(), std::move(reversedLines)},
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
