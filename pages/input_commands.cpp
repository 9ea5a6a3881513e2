/*
 * Builds new text for whole-text edits without changing the PieceTable it reads. The byte
 * conversions hand back a writer that fills a requested range later, the header search gives only
 * a position, and formatting walks the model's displayed rows in windows and returns one finished
 * string.
 */
#include "pages/input_commands.h"

#include <string_view>
#include <vector>

#include "editor/text_reader.h"

namespace mirelta {

using Position = EditorModel::Position;

EditorModel::PieceWriter MappedPieces(const PieceTable& text, ByteMap map) {
  // The table is captured by reference, so it must outlive the writer.
  return [&text, map](Position from, Position to, char* out) {
    const auto count = static_cast<std::size_t>(to - from);
    std::string_view piece = text.Direct(from, to);
    // With no direct view, the range is copied into out and then mapped there in place.
    if (piece.empty()) {
      text.Copy(from, to, out);
      piece = {out, count};
    }
    MapPiece(map, piece, 0, count, out);
  };
}

std::optional<Position> HeaderEnd(const PieceTable& text) {
  if (text.Length() == 0 || ByteAt(text, 0) != '>') return std::nullopt;
  const Position carriageReturn = FindByte(text, '\r', 0, text.Length());
  if (carriageReturn < 0) return std::nullopt;
  return carriageReturn;
}

std::string FormatDisplayedLines(const EditorModel& model, int columns) {
  constexpr Position kWindow = Position{1} << 20;
  const PieceTable& text = model.Source();
  const Position lines = model.LineCount(columns);
  std::string result;
  std::string scratch;
  std::vector<LineSpan> window;
  for (Position first = 0; first < lines;) {
    const Position start = model.RowAt(first, columns).start;
    window.clear();
    Position end = start;
    Position line = first;
    for (; line < lines; ++line) {
      const EditorModel::Row row = model.RowAt(line, columns);
      // The first row is taken at any length, so a row over 1,048,576 positions still moves the
      // loop forward.
      if (line > first && row.end - start > kWindow) break;
      window.push_back({static_cast<std::size_t>(row.start - start),
                        static_cast<std::size_t>(row.end - row.start)});
      end = row.end;
    }
    result += FormatLines(Window(text, start, end, scratch), window);
    first = line;
  }
  return result;
}

}  // namespace mirelta
