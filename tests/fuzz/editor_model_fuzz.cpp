// The editor model under the fuzzer's sequence of operations (replace, typing, deletes,
// selection writes, undo, redo, clear, a small capacity) against a plain string that follows
// the same rules, with the rows compared to a literal word wrap after every step.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/editor_model.h"
#include "tests/editor/editor_reference.h"
#include "tests/editor/model_watcher_support.h"

namespace {

using mirelta::EditorError;
using mirelta::EditorModel;
using mirelta::test::LiteralRows;
using mirelta::test::Position;
using mirelta::test::ReferenceEditor;

// Aborting, rather than returning an error, is what makes the fuzzer stop and keep the input that
// broke a rule.
void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "editor model: %s\n", what);
  std::abort();
}

/// Lone CR and lone LF become CR LF.
std::string Normalised(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      result += "\r\n";
      // Steps over the LF of a CR LF pair, so that the pair gives one break and not two. "a\r\nb"
      // stays as it is, while "a\n\rb" holds two lone breaks and grows from 4 bytes to 6.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

// Keeps what stands before the first NUL: "ab\0cd" gives "ab". Cutting before or after Normalised
// gives the same text, since line breaks are rewritten without touching a NUL; the cases below use
// both orders.
std::string CutAtNul(std::string text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

void ExpectSameRows(const EditorModel& model, int columns) {
  const std::vector<mirelta::test::Row> rows = LiteralRows(model.Text(), columns);
  Expect(model.RowCount(columns) == static_cast<Position>(rows.size()), "row count");
  const std::string_view text = model.Text();
  // An empty text, or one that ends with a break, has a last row with nothing in it, which
  // RowCount counts and LineCount must leave out. If "ab\r\n" wraps to two rows, LineCount must be
  // 1.
  const bool lastLineEmpty = text.empty() || text.back() == '\n';
  Expect(model.LineCount(columns) == static_cast<Position>(rows.size()) - (lastLineEmpty ? 1 : 0),
         "line count");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const EditorModel::Row row = model.RowAt(static_cast<Position>(r), columns);
    Expect(row.start == rows[r].start && row.end == rows[r].end, "row extent");
    Expect(model.RowOf(rows[r].start, columns) == static_cast<Position>(r), "row of a row start");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  EditorModel model;
  int changes = 0;
  // Every change record must say what turned the text before it into the text after it.
  std::string before;
  // Declared after the model and the variables its callbacks capture, so it is destroyed before
  // them.
  mirelta::test::CallbackWatcher watcher(model);
  watcher.changing = [&](const mirelta::TextChange&) { before = model.Text(); };
  watcher.changed = [&](const mirelta::TextChange& change) {
    if (!change.cleared) ++changes;
    const std::string_view after = model.Text();
    // Checked before the casts below: a negative number would turn into a huge unsigned one, and
    // substr throws when it starts past the end.
    Expect(change.position >= 0 && change.removed >= 0 && change.inserted >= 0 &&
               change.position + change.removed <= static_cast<Position>(before.size()) &&
               change.position + change.inserted <= static_cast<Position>(after.size()),
           "change record out of the texts");
    const auto at = static_cast<std::size_t>(change.position);
    // Rebuilds the new text from the old one and the record alone. For "abcd" turned into "aXYZd"
    // with position 1, removed 2 and inserted 3, it joins "a", "XYZ" and "d". A wider record that
    // still gives the new text passes too.
    const std::string spliced = before.substr(0, at) +
                                std::string(after.substr(at, static_cast<std::size_t>(change.inserted))) +
                                before.substr(at + static_cast<std::size_t>(change.removed));
    Expect(spliced == after, "change record does not turn the old text into the new");
  };
  auto reference = std::make_unique<ReferenceEditor>(std::string());
  std::uint64_t capacity = EditorModel::kDefaultCapacity;

  while (input.remaining_bytes() > 0) {
    // May refer to the reference's own string, so the cases read it only before they edit or
    // replace the reference.
    const std::string& text = reference->Text();
    const Position length = static_cast<Position>(text.size());
    // A count of changes, which hides the string of the same name that the callbacks use.
    const int before = changes;
    switch (input.ConsumeIntegralInRange(0, 9)) {
      case 0: {  // a program replace
        const std::string replacement = input.ConsumeRandomLengthString(64);
        const std::string normalised = Normalised(replacement);
        // The capacity holds the text as kept, after the cut at a NUL.
        const bool fits = CutAtNul(normalised).size() <= capacity;
        // Unlike typing, a replace gets no allowance for making the text shorter: with a capacity
        // of 10, replacing 40 bytes by 20 must fail.
        try {
          model.SetText(replacement);
          Expect(fits, "a replace beyond the capacity succeeded");
        } catch (const EditorError&) {
          Expect(!fits, "a replace within the capacity failed");
          break;
        }
        // Compares the text before the cut at a NUL. With "ab" in the model, a replacement "ab\0c"
        // counts as different and must raise a change, though the text kept is "ab" again.
        if (normalised == text) {
          Expect(changes == before, "an equal replace raised a change");
        } else {
          reference = std::make_unique<ReferenceEditor>(CutAtNul(normalised));
          Expect(changes == before + 1, "a replace raised no single change");
          Expect(model.Caret() == 0 && model.Anchor() == 0, "a replace left the caret");
        }
        break;
      }
      case 1:
      case 2: {  // typing over a fresh selection, each an undo step of its own
        const Position anchor = reference->Mended(input.ConsumeIntegralInRange<Position>(0, length));
        const Position caret = reference->Mended(input.ConsumeIntegralInRange<Position>(0, length));
        // Goes elsewhere first, to the end if the anchor is 0 and to 0 otherwise, so that the next
        // call really moves the anchor even if it already stood there. An empty text has no other
        // place to go.
        if (length > 0) model.SetSelection(anchor == 0 ? length : 0, anchor == 0 ? length : 0);
        model.SetSelection(anchor, caret);
        Expect(model.Anchor() == anchor && model.Caret() == caret, "selection");
        const std::string typed = CutAtNul(input.ConsumeRandomLengthString(16));
        const Position start = std::min(anchor, caret), end = std::max(anchor, caret);
        // Nothing typed over nothing selected is no edit; only growth beyond the capacity fails.
        const std::size_t newSize =
            text.size() - static_cast<std::size_t>(end - start) + Normalised(typed).size();
        // The capacity can be set below the present size, so an edit that does not grow the text
        // must still pass. With capacity 5 and 20 bytes, typing 2 letters over 4 selected gives 18
        // and succeeds; typing 1 over nothing gives 21 and fails.
        const bool fits = (typed.empty() && start == end) || newSize <= capacity ||
                          newSize <= text.size();
        try {
          model.ReplaceSelection(typed);
          Expect(fits, "typing beyond the capacity succeeded");
        } catch (const EditorError&) {
          Expect(!fits, "typing within the capacity failed");
          // Leaves the switch with the reference untouched, so the checks after it require that a
          // refused edit kept the text and the undo history.
          break;
        }
        reference->Replace(start, end, typed);
        break;
      }
      case 3:
      case 4: {  // Backspace or Delete over a fresh selection
        const Position anchor = reference->Mended(input.ConsumeIntegralInRange<Position>(0, length));
        const Position caret = input.ConsumeBool() ? anchor : reference->Mended(input.ConsumeIntegralInRange<Position>(0, length));
        if (length > 0) model.SetSelection(anchor == 0 ? length : 0, anchor == 0 ? length : 0);
        model.SetSelection(anchor, caret);
        const Position start = std::min(anchor, caret), end = std::max(anchor, caret);
        // Nothing is caught here: a delete does not grow the text, so the capacity is no reason to
        // refuse it, and an EditorError would end the run.
        if (input.ConsumeBool()) {
          model.DeleteBackward();
          reference->DeleteBackward(start, end);
        } else {
          model.DeleteForward();
          reference->DeleteForward(start, end);
        }
        break;
      }
      case 5:
      case 6: {
        const bool undo = input.ConsumeBool();
        // Tries the step on a copy, because its result must be known before the model runs: an
        // undo can bring back a longer text than the capacity allows. The copy becomes the
        // reference only if the model accepts the step.
        ReferenceEditor after = *reference;
        undo ? after.Undo() : after.Redo();
        const bool fits = after.Text().size() <= capacity || after.Text().size() <= text.size();
        try {
          undo ? model.Undo() : model.Redo();
          Expect(fits, "an undo or redo beyond the capacity succeeded");
        } catch (const EditorError&) {
          Expect(!fits, "an undo or redo within the capacity failed");
          break;
        }
        *reference = after;
        break;
      }
      case 7: {  // selection writes as the windows make them
        // Reaches past both ends on purpose. -1 is a case of its own, which drops the selection
        // and leaves the caret; other values are clamped.
        const Position start = input.ConsumeIntegralInRange<Position>(-3, length + 3);
        const Position selected = input.ConsumeIntegralInRange<Position>(-length - 3, length + 3);
        const Position oldCaret = model.Caret();
        model.SetSelStart(start);
        if (start == -1) {
          Expect(model.Caret() == oldCaret && model.SelLength() == 0, "SelStart -1");
        } else {
          Expect(model.SelStart() == reference->Clamped(start) &&
                     model.SelLength() == 0,
                 "SelStart");
        }
        const Position selectionStart = model.SelStart();
        model.SetSelLength(selected);
        // A negative length puts the caret before the anchor. In ten letters, start 6 and length
        // -4 give anchor 6 and caret 2, which read back as SelStart 2 and SelLength 4.
        const Position caret = reference->Clamped(selectionStart + selected);
        Expect(model.Caret() == caret && model.Anchor() == selectionStart, "SelLength");
        Expect(model.SelStart() == std::min(caret, selectionStart) &&
                   model.SelLength() == std::abs(caret - selectionStart),
               "SelStart and SelLength after SelLength");
        Expect(changes == before, "a selection write raised a change");
        break;
      }
      case 8:
        // The capacity is not reset here, so the model must keep its own across a Clear. The
        // watcher leaves records marked as cleared out of the count.
        model.Clear();
        reference = std::make_unique<ReferenceEditor>(std::string());
        Expect(changes == before, "Clear raised a change of the text");
        break;
      case 9:
        // A capacity below the present size must not cut the text, since the reference is not told
        // of it.
        capacity = input.ConsumeBool() ? EditorModel::kDefaultCapacity
                                       : input.ConsumeIntegralInRange<std::uint64_t>(0, 80);
        model.SetCapacity(capacity);
        break;
    }
    Expect(model.Text() == reference->Text(), "text");
    Expect(model.CanUndo() == reference->CanUndo() && model.CanRedo() == reference->CanRedo(),
           "undo history");
    Expect(model.TextLength() == static_cast<Position>(model.Text().size()), "length");
    Expect(model.Text().find('\0') == std::string_view::npos, "a NUL in the text");
    // The width is from 1 to 17 columns and stays the same for the whole input: 20 bytes of input
    // give 4.
    ExpectSameRows(model, 1 + static_cast<int>(size % 17));
  }
  return 0;
}
