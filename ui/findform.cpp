/*
 * Searches the active page's editor for a typed pattern and selects the match. A search started
 * from the dialog records its editor, pattern, length and position in findState; FindNext reads
 * that state and moves the position on. Positions there are 1-based, while the editor's selection
 * start is one less.
 */
#include "ui/findform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "controls/code_page.h"
#include "controls/error_box.h"
#include "controls/sequence_editor.h"
#include "pages/page_search.h"
#include "sequence/sequence.h"

namespace mirelta {


TForm1::TForm1(QWidget* parent)
    : FixedDialog(parent, QStringLiteral("Form1"), QStringLiteral("Find String"), QSize(309, 116)) {
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(24, 32, 201, 21);
  Edit1->setAccessibleName(QStringLiteral("Find String"));
  Button1 = new QPushButton(QStringLiteral("Find!"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(232, 32, 57, 25);
  // Push buttons in a QDialog are auto-default unless told otherwise, which would let this one act
  // as the default button.
  Button1->setAutoDefault(false);
  CheckBox1 = new QCheckBox(QStringLiteral("Complement"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(32, 80, 89, 17);
  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, CheckBox1);

  connect(Edit1, &QLineEdit::returnPressed, this, &TForm1::Edit1KeyPress);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
}

void TForm1::FormShow() {
  Edit1->setFocus(Qt::OtherFocusReason);
  Edit1->selectAll();
}

void TForm1::setComplementEnabled(bool enabled) { CheckBox1->setEnabled(enabled); }

void TForm1::Edit1KeyPress() { Button1->click(); }

void TForm1::Button1Click() {
  // Calling an empty std::function throws, so an unset callback counts as having no editor.
  SequenceEditor* editor = activeEditor ? activeEditor() : nullptr;
  if (!editor) return;
  RunReportingErrors(this, [&] {
    // FindNext stays with this editor even if another page has become active since.
    findState.FindMemo = editor;
    editor->setFocusChecked();
    findState.FindText = EncodeText(Edit1->text());
    // Taken before complementing; the selection and FindNext's step both use this length.
    findState.FindLength = static_cast<std::int64_t>(findState.FindText.size());
    // The box counts also while it is disabled (on the Translate page).
    if (CheckBox1->isChecked()) findState.FindText = ComplementSequence(findState.FindText);
    const PieceTable& text = editor->source();
    if (!text.Empty()) {
      if (const auto match = FindPatternOnPage(editor->model(), findState.FindText, 1)) {
        findState.FindPos = static_cast<std::int64_t>(*match);
        editor->setSelStart(findState.FindPos - 1);
        editor->setSelLength(findState.FindLength);
      } else {
        // After a miss in a text of 100 with a pattern of 6, this is 101, so FindNext starts at
        // 107, past the end.
        findState.FindPos = text.Length() + 1;
      }
    }
    accept();
    if (updateSelectionReadout) updateSelectionReadout(*editor);
  });
}

void TForm1::FindNext() {
  if (findState.FindText.empty() || !findState.FindMemo) return;
  SequenceEditor& editor = *findState.FindMemo;
  // A match at 5 of length 3 continues at 8, so overlapping matches are passed over.
  const auto from = static_cast<std::size_t>(findState.FindPos + findState.FindLength);
  if (const auto match = FindPatternOnPage(editor.model(), findState.FindText, from)) {
    findState.FindPos = static_cast<std::int64_t>(*match);
    editor.setSelStart(findState.FindPos - 1);
    editor.setSelLength(findState.FindLength);
  }
}

}  // namespace mirelta
