// The Find String dialog and the search state that Find Next continues from.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/fixed_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace mirelta {

class SequenceEditor;

/// What the last Find! looked for and where, for Find Next. One for the whole run.
struct FindState {
  std::string FindText;          // the pattern searched, complemented when asked
  std::int64_t FindLength = 0;   // the typed pattern's length
  std::int64_t FindPos = 0;      // 1-based: the last match, or the text length + 1 after a miss
  SequenceEditor* FindMemo = nullptr;  // not owned: the editors live as long as the program
};

class TForm1 : public FixedDialog {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Set by the main window.
  std::function<SequenceEditor*()> activeEditor;                   // of the active page
  std::function<void(SequenceEditor&)> updateSelectionReadout;     // Sel, From, To

  FindState findState;

  /// Searches FindMemo again just after the last match (Find Next of the main window).
  void FindNext();
  /// Complement can be ticked; it still counts while it cannot.
  void setComplementEnabled(bool enabled);

 protected:
  /// Gives the pattern field the focus, its text selected.
  void FormShow() override;

 private:
  /// Enter in the pattern field clicks Find!.
  void Edit1KeyPress();
  /// Searches the active page's editor from its start, selects the match, closes the dialog.
  void Button1Click();

  QLineEdit* Edit1;
  QPushButton* Button1;
  QCheckBox* CheckBox1;
};

}  // namespace mirelta
