// The main window's handlers: the commands, the result pages, the readouts, the change
// handling with DNA Typing, and the find commands. Its construction is in SDIMAIN_layout.cpp.
#include "ui/SDIMAIN.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls/error_box.h"
#include "controls/long_work.h"
#include "controls/sequence_editor.h"
#include "controls/spin_edit.h"
#include "editor/text_reader.h"
#include "pages/input_commands.h"
#include "pages/page_search.h"
#include "pages/range_selection.h"
#include "pages/record_file.h"
#include "pages/result_page.h"
#include "pages/typing_filter.h"
#include "sequence/piece_cleanup.h"
#include "sequence/sequence.h"
#include "ui/ABOUT.h"
#include "ui/Unit2.h"
#include "ui/findform.h"
#include "ui/open_record.h"

namespace mirelta {
namespace {

constexpr QSize kOuterSize(563, 441);

/// Replaces a readout's text only when it differs, as the readouts' change events expect.
void WriteReadout(QLineEdit* field, const QString& text) {
  if (field->text() != text) field->setText(text);
}

/// The first local file a drag carries, or an empty name when it carries none.
QString FirstLocalFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  const QList<QUrl> urls = data->urls();
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

using Position = SequenceEditor::Position;

/// Replaces `editor`'s text with `map` of it, written straight into its storage piece by
/// piece; `command` names the work in the progress dialog that a big text may show.
void WriteMapped(SequenceEditor* editor, ByteMap map, const QString& command) {
  editor->writeText(editor->textLength(), MappedPieces(editor->source(), map), command,
                    EditorModel::PieceOrder::kAny);
}

/// Shows `function` of the text of `input` (the Input, or `editor` itself) in `editor` as a view
/// of a snapshot of it: nothing is made until it is drawn, searched or saved.
void ShowResult(SequenceEditor* editor, const SequenceEditor& input, ResultFunction function,
                std::shared_ptr<const ReversalRows> reversal = nullptr) {
  ResultPage page = PageOf(function, input.model(), std::move(reversal), editor->view());
  editor->setView(std::move(page.view), page.length, std::move(page.make), page.facts);
}

/// "Reverse…": a command's name as a progress dialog shows it.
QString Working(const QString& command) {
  return QString(command).remove(QLatin1Char('&')) + QChar(0x2026);
}

}  // namespace

void TSDIAppForm::run(Handler handler) {
  RunReportingErrors(isVisible() ? this : nullptr, [this, handler] { (this->*handler)(); });
}

// ---- Creation and layout ----

void TSDIAppForm::FormCreate(const QStringList& arguments) {
  QByteArrayList names;
  for (const QString& argument : arguments) names << QFile::encodeName(argument);
  FormCreate(names);
}

void TSDIAppForm::FormCreate(const QByteArrayList& arguments) {
  resize(kOuterSize);
  layOutHidden();
  FileNew1Execute();
  if (arguments.isEmpty()) return;
  RunReportingErrors(nullptr, [this, &arguments] { loadInput(arguments.first()); });
}

void TSDIAppForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous() || layingOut_ || shownOnce_) return;
  shownOnce_ = true;
  // A window system that tells its frame only once the window is on screen.
  if (size() == kOuterSize) fitOuterSize();
}

bool TSDIAppForm::fitOuterSize() {
  // The outer size counts the window system's frame, which is known once the window exists.
  const QSize frame = frameGeometry().size() - size();
  if (frame == QSize(0, 0)) return false;
  resize(kOuterSize - frame);
  return true;
}

void TSDIAppForm::layOutHidden() {
  if (isVisible()) return;
  showUnseen();
  if (fitOuterSize()) showUnseen();
}

void TSDIAppForm::showUnseen() {
  // A hidden tab widget lays nothing out; an unseen show does, without the show handlers.
  const QScopedValueRollback guard(layingOut_, true);
  const bool offScreen = testAttribute(Qt::WA_DontShowOnScreen);
  setAttribute(Qt::WA_DontShowOnScreen, true);
  show();
  hide();
  setAttribute(Qt::WA_DontShowOnScreen, offScreen);
}

void TSDIAppForm::fitHiddenPage(QWidget* page) {
  QWidget* shown = PageControl1->currentWidget();
  if (!isVisible() || page == shown) return;
  // A hidden page keeps the size it had when last shown; its lines are read at today's size.
  page->setGeometry(shown->geometry());
  page->layout()->setGeometry(page->rect());
}

// ---- Pages and focus ----

int TSDIAppForm::activePageIndex() const { return PageControl1->currentIndex(); }

void TSDIAppForm::setActivePageIndex(int index) {
  if (index == PageControl1->currentIndex()) return;
  const QScopedValueRollback guard(settingPage_, true);
  PageControl1->setCurrentIndex(index);
}

SequenceEditor* TSDIAppForm::activeEditor() const {
  switch (activePageIndex()) {
    case 1:
      return Memo2;
    case 2:
      return Memo3;
    default:
      return Memo1;
  }
}

QWidget* TSDIAppForm::firstControl(const QWidget* page) const {
  if (page == TabSheet2) return TabControl1;
  if (page == TabSheet3) return TabControl2;
  return Memo1;
}

bool TSDIAppForm::eventFilter(QObject* watched, QEvent* event) {
  auto* page = qobject_cast<QWidget*>(watched);
  const bool isPage = page == TabSheet1 || page == TabSheet2 || page == TabSheet3;
  const bool pageSwitch = isPage && !event->spontaneous() && !layingOut_;
  if (pageSwitch && event->type() == QEvent::Hide && page->isHidden()) {
    // The page control hides the page it leaves before it shows the next one. Focus that was
    // inside goes to the first control of the next page once that shows, whatever control
    // of that page had the focus last.
    QWidget* focus = focusWidget();
    if (focus && page->isAncestorOf(focus)) {
      focusLeftPage_ = true;
      focus->clearFocus();
    }
  } else if (pageSwitch && event->type() == QEvent::Show) {
    if (page == TabSheet1) TabSheet1Show();
    if (page == TabSheet2) TabSheet2Show();
    if (page == TabSheet3) TabSheet3Show();
    if (std::exchange(focusLeftPage_, false)) firstControl(page)->setFocus(Qt::TabFocusReason);
  } else if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched)) {
    // A readout does not claim Ctrl+C, Ctrl+A and the like from the window's menus.
    event->ignore();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- File commands ----

void TSDIAppForm::emptyEditors() {
  origin_.reset();
  Memo1->clear();
  Memo2->clear();
  Memo3->clear();
  setActivePageIndex(0);
  showOrigin(*Memo1);
}

void TSDIAppForm::loadInput(const QByteArray& name) {
  SequenceEditor::FileText file = Memo1->readFile(name);
  emptyEditors();
  Memo1->adopt(std::move(file));
  Format1Click();
}

void TSDIAppForm::Format1Click() {
  // A header that a CR ends goes first, in a write of its own: the text from that CR on, whose
  // LF stands alone once the CR before it is gone, and so is held as a line break.
  const PieceTable& text = Memo1->source();
  if (const std::optional<Position> headerEnd = HeaderEnd(text)) {
    Memo1->setText(text.Slice(*headerEnd, text.Length()));
  }
  // Without a control byte inside a line the rows decide nothing: the text is cleaned over
  // itself, piece by piece, in one write. (Laying out its lines costs seconds at chromosome
  // scale.)
  const PieceTable& rest = Memo1->source();
  const auto length = static_cast<std::size_t>(rest.Length());
  const SpanReader read = [&rest](std::size_t at, std::size_t most) {
    return rest.Span(static_cast<Position>(at), static_cast<Position>(at + most));
  };
  if (const std::optional<std::size_t> cleaned = TextCleanup::Length(read, length)) {
    TextCleanup cleanup(read, length);
    Memo1->writeText(
        static_cast<Position>(*cleaned),
        [&cleanup](Position from, Position to, char* out) {
          cleanup.Next(static_cast<std::size_t>(to - from), out);
        },
        Working(Format1->text()));
    return;
  }
  fitHiddenPage(TabSheet1);
  Memo1->setText(FormatDisplayedLines(Memo1->model(), Memo1->columns()));
}

void TSDIAppForm::FileNew1Execute() {
  emptyEditors();
  OpenDialog.forget();
}

void TSDIAppForm::FileOpen1Execute() {
  const QString name = OpenDialog.choose();
  if (!name.isEmpty()) loadInput(QFile::encodeName(name));
}

void TSDIAppForm::OpenRecord1Execute() {
  const QString name = OpenDialog.choose();
  if (name.isEmpty()) return;
  const QString shownName = QFileInfo(name).fileName();
  const std::string path = QFile::encodeName(name).toStdString();
  // Indexing, reading and a cancel of either leave the window as it was.
  try {
    std::unique_ptr<RecordFile> file;
    RunLongWork(this, tr("Indexing %1").arg(shownName) + QChar(0x2026), [&](Progress& progress) {
      file = RecordFile::Open(path, shownName.toStdString(), &progress);
    });
    OpenRecordDialog dialog(this, name, file->Records(), [&file](const QString& region) {
      return QString::fromStdString(file->Check(region.toStdString()));
    });
    if (dialog.exec() != QDialog::Accepted) return;
    RecordFile::Bases bases;
    RunLongWork(this, tr("Reading %1").arg(dialog.region()) + QChar(0x2026),
                [&](Progress& progress) {
                  bases = file->Read(dialog.region().toStdString(), &progress);
                });
    // Taken over as a file's text is, so held to the same capacity as Open holds a file.
    if (static_cast<std::uint64_t>(bases.length) > Memo1->model().Capacity()) {
      throw EditorError::Capacity();
    }
    // The editor takes the storage the bases were read into: nothing is copied.
    emptyEditors();
    Memo1->adopt(SequenceEditor::FileText::Held(std::move(bases.storage), bases.length, false));
    Format1Click();
    origin_ = std::move(bases.origin);
    originEdited_ = false;
    showOrigin(*Memo1);
  } catch (const RecordFileError& error) {
    ShowErrorBox(this, QString::fromStdString(error.what()));
  }
}

void TSDIAppForm::takeFileDrag(QDropEvent* event) {
  // A copy: the drag's source keeps its file.
  const bool copiesAFile =
      !FirstLocalFile(event->mimeData()).isEmpty() && (event->possibleActions() & Qt::CopyAction);
  if (!copiesAFile) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void TSDIAppForm::dragEnterEvent(QDragEnterEvent* event) { takeFileDrag(event); }

void TSDIAppForm::dragMoveEvent(QDragMoveEvent* event) { takeFileDrag(event); }

void TSDIAppForm::dropEvent(QDropEvent* event) {
  takeFileDrag(event);
  if (!event->isAccepted()) return;
  const QString file = FirstLocalFile(event->mimeData());
  // The drag's source waits until the drop returns: the file is read, and a failure shown,
  // once it has.
  QMetaObject::invokeMethod(this, [this, file] { FormDragDrop(file); }, Qt::QueuedConnection);
}

void TSDIAppForm::FormDragDrop(const QString& file) {
  RunReportingErrors(isVisible() ? this : nullptr,
                     [this, &file] { loadInput(QFile::encodeName(file)); });
}

void TSDIAppForm::FileSave1Execute() {
  const QString name = SaveDialog.choose();
  if (!name.isEmpty()) activeEditor()->saveToFile(name);
}

void TSDIAppForm::FileExit1Execute() { close(); }

void TSDIAppForm::HelpAbout1Execute() {
  if (!AboutBox) AboutBox = new TAboutBox(this);
  AboutBox->exec();
}

// ---- Clipboard ----

QWidget* TSDIAppForm::focusedTextField() const {
  QWidget* focus = focusWidget();
  if (qobject_cast<SequenceEditor*>(focus) || qobject_cast<QLineEdit*>(focus)) return focus;
  return nullptr;
}

void TSDIAppForm::updateClipboardActions() {
  QWidget* field = focusedTextField();
  bool selection = false;
  if (auto* editor = qobject_cast<SequenceEditor*>(field)) selection = editor->selLength() > 0;
  if (auto* line = qobject_cast<QLineEdit*>(field)) selection = line->hasSelectedText();
  EditCut1->setEnabled(selection);
  EditCopy1->setEnabled(selection);
  EditPaste1->setEnabled(field && clipboardHasText_);
}

void TSDIAppForm::EditCut1Execute() {
  QWidget* field = focusedTextField();
  if (auto* editor = qobject_cast<SequenceEditor*>(field)) editor->cut();
  // A read-only readout keeps its text: its selection is copied.
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->isReadOnly() ? line->copy() : line->cut();
}

void TSDIAppForm::EditCopy1Execute() {
  QWidget* field = focusedTextField();
  if (auto* editor = qobject_cast<SequenceEditor*>(field)) editor->copy();
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->copy();
}

void TSDIAppForm::EditPaste1Execute() {
  QWidget* field = focusedTextField();
  if (auto* editor = qobject_cast<SequenceEditor*>(field)) editor->paste();
  if (auto* line = qobject_cast<QLineEdit*>(field); line && !line->isReadOnly()) line->paste();
}

// ---- Edit, Input Sequence and Options menus ----

void TSDIAppForm::Edit1Click() {
  CopyToInputWindow1->setEnabled(activePageIndex() == 1);
  updateClipboardActions();
}

void TSDIAppForm::Find1Click() {
  const bool notTranslate = activePageIndex() != 2;
  FindORF1->setEnabled(notTranslate);
  NextORF1->setEnabled(notTranslate);
}

void TSDIAppForm::Sequence1Click() {
  const bool input = activePageIndex() == 0;
  for (QAction* item : {oRNA1, oDNA1, oUpperCase1, oLowerCase1}) item->setEnabled(input);
}

void TSDIAppForm::Options1Click() { DNATyping1->setEnabled(activePageIndex() != 2); }

void TSDIAppForm::CopyToInputWindow1Click() {
  // The page's text is no longer the record's bases as they lie.
  origin_.reset();
  Memo1->setText(*Memo2);
}

void TSDIAppForm::oRNA1Click() {
  WriteMapped(Memo1, ByteMap::kToRna, Working(oRNA1->text()));
}

void TSDIAppForm::oDNA1Click() {
  WriteMapped(Memo1, ByteMap::kToDna, Working(oDNA1->text()));
}

void TSDIAppForm::oUpperCase1Click() {
  WriteMapped(Memo1, ByteMap::kToUpper, Working(oUpperCase1->text()));
}

void TSDIAppForm::oLowerCase1Click() {
  WriteMapped(Memo1, ByteMap::kToLower, Working(oLowerCase1->text()));
}

// ---- Result pages ----

void TSDIAppForm::PageControl1Change() {
  switch (PageControl1->currentIndex()) {
    case 1:
      TabControl1Change();
      break;
    case 2:
      TabControl2Change();
      break;
    default:
      break;
  }
}

void TSDIAppForm::TabControl1Change() {
  const int tab = TabControl1->currentIndex();
  if (tab == 1) return ShowResult(Memo2, *Memo1, ResultFunction::kComplement);
  if (tab != 0 && tab != 2) return;
  // A reversed CR LF is LF CR, which the editor makes two line breaks: the reversal of a text
  // with line breaks is shown as the editor holds it, laid out from the Input's lines.
  std::shared_ptr<const ReversalRows> reversal;
  if (Memo1->holdsLineBreak()) {
    reversal = ReversalRowsOf(Memo1->model(), Memo2->view());
    if (!reversal) {
      // Lines not laid out yet, or blanks, which wrap a reversed line otherwise: the reversal
      // is written whole, and the complement is taken of it as the editor holds it.
      Memo2->setText(ReversedText(Memo1->source()));
      if (tab == 2) ShowResult(Memo2, *Memo2, ResultFunction::kComplement);
      return;
    }
  }
  ShowResult(Memo2, *Memo1, ResultFunction::kReverse, reversal);
  // The complement of the reversal as the editor holds it.
  if (tab == 2) ShowResult(Memo2, *Memo1, ResultFunction::kReverseComplement, reversal);
}

void TSDIAppForm::TabControl2Change() {
  ShowResult(Memo3, *Memo1,
             static_cast<ResultFunction>(static_cast<int>(ResultFunction::kFrame1) +
                                         TabControl2->currentIndex()));
}

// ---- Readouts ----

void TSDIAppForm::updateSelectionReadout(const SequenceEditor& editor) {
  const SequenceEditor::Position start = editor.selStart();
  const SequenceEditor::Position length = editor.selLength();
  WriteReadout(Edit3, QString::number(length));
  WriteReadout(Edit4, QString::number(start + 1));
  // Edit5Change may empty To at once, nested in this write.
  WriteReadout(Edit5, QString::number(start + length));
  if (Edit3->text() == QLatin1String("0")) WriteReadout(Edit5, {});
  showOrigin(editor);
}

void TSDIAppForm::showOrigin(const SequenceEditor& editor) {
  // Emptied rather than hidden: the status bar shows its permanent widgets again on its own.
  if (!origin_ || &editor != Memo1) {
    RecordLabel->clear();
    RecordLabel->setToolTip({});
    return;
  }
  const QString file = QString::fromStdString(origin_->file);
  QString text = QStringLiteral("%1  \u00b7  %2  \u00b7  %3")
                     .arg(QString::fromStdString(
                              RecordRange(*origin_, editor.selStart(), editor.selLength())),
                          QString::fromStdString(RegionText(*origin_)),
                          QFileInfo(file).fileName());
  if (originEdited_) text += QStringLiteral("  (edited)");
  RecordLabel->setText(text);
  RecordLabel->setToolTip(file);
}

void TSDIAppForm::writeLength(const SequenceEditor& editor) {
  WriteReadout(Edit2, QString::number(editor.textLength()));
}

void TSDIAppForm::showPage(const SequenceEditor& editor) {
  writeLength(editor);
  updateSelectionReadout(editor);
}

void TSDIAppForm::Edit5Change() {
  // Emptying To changes it again: this runs once more, nested, and writes nothing.
  if (Edit3->text() == QLatin1String("0")) WriteReadout(Edit5, {});
}

void TSDIAppForm::TabSheet1Show() { showPage(*Memo1); }
void TSDIAppForm::TabSheet2Show() { showPage(*Memo2); }
void TSDIAppForm::TabSheet3Show() { showPage(*Memo3); }

void TSDIAppForm::Memo1KeyUp() { updateSelectionReadout(*Memo1); }
void TSDIAppForm::Memo2KeyUp() { updateSelectionReadout(*Memo2); }
void TSDIAppForm::Memo3KeyUp() { updateSelectionReadout(*Memo3); }
void TSDIAppForm::Memo1MouseUp() { updateSelectionReadout(*Memo1); }
void TSDIAppForm::Memo2MouseUp() { updateSelectionReadout(*Memo2); }
void TSDIAppForm::Memo3MouseUp() { updateSelectionReadout(*Memo3); }
void TSDIAppForm::Memo1Enter() { updateSelectionReadout(*Memo1); }

// ---- Select All and Sel From... To... ----

void TSDIAppForm::SelectAll1Click() {
  SequenceEditor* editor = activeEditor();
  editor->setFocusChecked();
  editor->selectAll();
  updateSelectionReadout(*editor);
}

void TSDIAppForm::SelFromTo1Click() {
  TForm2* dialog = selectForm();
  if (dialog->exec() != QDialog::Accepted) return;
  SequenceEditor* editor = activeEditor();
  editor->setSelStart(SelectionStart(dialog->From()));
  // From is read once more: the start stays where the editor put it.
  const std::int64_t to = dialog->To();
  const std::int64_t from = dialog->From();
  editor->setSelLength(SelectionLength(from, to));
  editor->setFocusChecked();
  updateSelectionReadout(*editor);
}

// ---- Change handling and DNA Typing ----

void TSDIAppForm::Memo1Change() {
  if (origin_ && !originEdited_) {
    originEdited_ = true;
    showOrigin(*Memo1);
  }
  editorChanged(*Memo1, true);
}
void TSDIAppForm::Memo2Change() { editorChanged(*Memo2, true); }
void TSDIAppForm::Memo3Change() { editorChanged(*Memo3, false); }

void TSDIAppForm::editorChanged(SequenceEditor& editor, bool typingFilter) {
  writeLength(editor);
  if (typingFilter && DNATyping1->isChecked()) filterTyping(editor);
}

void TSDIAppForm::filterTyping(SequenceEditor& editor) {
  const SequenceEditor::Position caret = editor.selStart();
  switch (FilterTyping(editor.source(), caret)) {
    case TypingVerdict::kKeep:
      return;
    case TypingVerdict::kStepBack:
      editor.setSelStart(caret - 1);
      return;
    case TypingVerdict::kRemove: {
      const SequenceEditor::Position topRow = editor.topRow();
      // The text written back without that character: raises the change event again, nested,
      // with the caret at the start.
      editor.setTextReplacing(caret - 1, 1, {});
      editor.setSelStart(caret - 1);
      // The replace showed the top of the text; the user keeps the place where they typed.
      editor.setTopRow(topRow);
      editor.ensureCaretVisible();
      return;
    }
  }
}

// ---- Find commands ----

void TSDIAppForm::String1Click() {
  TForm1* dialog = findForm();
  dialog->setComplementEnabled(activePageIndex() != 2);
  dialog->exec();
}

void TSDIAppForm::FindNext1Click() { findForm()->FindNext(); }

void TSDIAppForm::FindORF1Click() {
  OrfPos = 1;
  // Carried out only while enabled, as a click on the item is.
  NextORF1->trigger();
}

void TSDIAppForm::NextORF1Click() {
  SequenceEditor* editor = activePageIndex() == 0 ? Memo1 : Memo2;
  editor->setFocusChecked();
  editor->setSelLength(0);
  // One scan gives the ORF, or the last start codon examined, where the caret then stands. A
  // result page not edited since it was made is scanned as a function of its Input snapshot.
  const auto from = static_cast<std::size_t>(OrfPos);
  const OrfResult result = orfWalk_.Find(editor->model(), from);
  if (result.orf) {
    editor->setSelStart(static_cast<std::int64_t>(result.orf->start) - 1);
    editor->setSelLength(static_cast<std::int64_t>(result.orf->length));
  } else if (result.lastStart) {
    editor->setSelStart(static_cast<std::int64_t>(*result.lastStart) - 1);
  }
  if (result.lastStart) OrfPos = static_cast<std::int64_t>(*result.lastStart) + 1;
  updateSelectionReadout(*editor);
}

// ---- Dialogs ----

void TSDIAppForm::setFindForm(TForm1* form) {
  Form1 = form;
  Form1->activeEditor = [this] { return activeEditor(); };
  Form1->updateSelectionReadout = [this](SequenceEditor& editor) {
    updateSelectionReadout(editor);
  };
}

void TSDIAppForm::setSelectForm(TForm2* form) {
  Form2 = form;
  Form2->activeTextLength = [this] { return activeEditor()->textLength(); };
}

TForm1* TSDIAppForm::findForm() {
  if (!Form1) setFindForm(new TForm1(this));
  return Form1;
}

TForm2* TSDIAppForm::selectForm() {
  if (!Form2) setSelectForm(new TForm2(this));
  return Form2;
}

}  // namespace mirelta
