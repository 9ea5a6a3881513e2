#include "ui/SDIMAIN.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "controls/busy_cursor.h"
#include "editor/editor_model.h"
#include "controls/error_box.h"
#include "controls/sequence_editor.h"
#include "controls/spin_edit.h"
#include "sequence/sequence.h"
#include "ui/ABOUT.h"
#include "ui/Unit2.h"
#include "ui/findform.h"

// Resources of a static library are registered by hand, outside any namespace.
static void InitResources() { Q_INIT_RESOURCE(mirelta); }

namespace mirelta {
namespace {

constexpr QSize kOuterSize(563, 441);
constexpr int kToolBarHeight = 33;
constexpr int kStatusBarHeight = 22;
constexpr int kItemTop = 2;
constexpr int kItemHeight = 22;
constexpr int kToolButtonWidth = 23;

/// The system font at a pixel height, standing for the layout's "System" font.
QFont SystemFont(int pixelSize, bool bold = false) {
  QFont font = QApplication::font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

/// A hint's part before "|" is the tool tip, the part after it the status bar's text; a hint
/// without "|" is both.
void ApplyHint(QAction* action, const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  action->setToolTip(bar < 0 ? hint : hint.left(bar));
  action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

/// A picture of the desktop's icon theme, or the style's or our own when the theme lacks it.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap standard = QStyle::SP_CustomBase) {
  const QString themeName = QString::fromLatin1(name);
  if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  if (standard != QStyle::SP_CustomBase) return QApplication::style()->standardIcon(standard);
  return QIcon(QStringLiteral(":/icons/%1.png").arg(themeName));
}

/// The displayed lines of an editor's text as offsets: its rows at `columns`, without a last
/// empty one.
std::vector<LineSpan> DisplayedLines(const EditorModel& model, int columns) {
  const EditorModel::Position count = model.LineCount(columns);
  std::vector<LineSpan> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (EditorModel::Position row = 0; row < count; ++row) {
    const EditorModel::Row extent = model.RowAt(row, columns);
    lines.push_back({static_cast<std::size_t>(extent.start),
                     static_cast<std::size_t>(extent.end - extent.start)});
  }
  return lines;
}

/// The toolbar's buttons and readouts at their fixed places. A window narrower than the strip
/// cuts it off at the right, as a toolbar that does not wrap does, rather than moving it whole
/// into the toolbar's overflow menu.
class ToolStrip : public QWidget {
 public:
  explicit ToolStrip(QSize size) : size_(size) { setFixedHeight(size.height()); }
  QSize sizeHint() const override { return size_; }
  QSize minimumSizeHint() const override { return {0, size_.height()}; }

 private:
  QSize size_;
};

/// Replaces a readout's text only when it differs, as the readouts' change events expect.
void WriteReadout(QLineEdit* field, const QString& text) {
  if (field->text() != text) field->setText(text);
}

/// The letters that DNA Typing lets stand before the caret.
bool IsBaseLetter(char c) {
  switch (c) {
    case 'a': case 't': case 'g': case 'c': case 'A': case 'T': case 'G': case 'C':
      return true;
    default:
      return false;
  }
}

/// 64-bit sums of the Select dialog's values, held at the ends of the range rather than
/// overflowing (a field holds any number while its range is empty).
std::int64_t SaturatedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

std::int64_t SaturatedSub(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

bool ClipboardHoldsText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

}  // namespace

TSDIAppForm::TSDIAppForm(QWidget* parent) : QMainWindow(parent) {
  InitResources();
  setObjectName(QStringLiteral("SDIAppForm"));
  setWindowTitle(QStringLiteral("Mirelta"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/mirelta.png")));
  setFont(SystemFont(13));

  createActions();
  createMenus();
  createToolBar();
  createPages();
  createStatusBar();
  connectEditors();
  connectClipboardActions();
  // The Input editor has the keyboard when the window opens.
  Memo1->setFocus();
}

TSDIAppForm::~TSDIAppForm() {
  // The application's signals would otherwise reach a window whose parts are being deleted.
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    disconnect(dispatcher, nullptr, this, nullptr);
  }
}

// ---- Construction ----

void TSDIAppForm::run(Handler handler) {
  try {
    (this->*handler)();
  } catch (const EditorError& error) {
    ShowErrorBox(isVisible() ? this : nullptr, QString::fromLocal8Bit(error.what()));
  }
}

std::function<void()> TSDIAppForm::slot(Handler handler) {
  return [this, handler] { run(handler); };
}

QAction* TSDIAppForm::createAction(const char* name, const QString& caption, const QString& hint,
                                   const QKeySequence& shortcut, Handler handler) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  ApplyHint(action, hint);
  // The key is shown in the menu; the window's own shortcut carries it out (bindShortcut).
  action->setShortcut(shortcut);
  action->setShortcutContext(Qt::WidgetShortcut);
  if (handler) connect(action, &QAction::triggered, this, slot(handler));
  return action;
}

QAction* TSDIAppForm::createLinkedItem(QAction* action, const char* name) {
  auto* item = new QAction(this);
  item->setObjectName(QString::fromLatin1(name));
  auto follow = [item, action] {
    item->setText(action->text());
    item->setIcon(action->icon());
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    item->setShortcut(action->shortcut());
    item->setShortcutContext(Qt::WidgetShortcut);
    item->setEnabled(action->isEnabled());
  };
  follow();
  connect(action, &QAction::changed, item, follow);
  connect(item, &QAction::triggered, action, &QAction::trigger);
  return item;
}

QMenu* TSDIAppForm::createMenu(const char* name, const QString& caption, const QString& hint,
                               Handler openHandler) {
  QMenu* menu = menuBar()->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setStatusTip(hint);
  if (openHandler) connect(menu, &QMenu::aboutToShow, this, slot(openHandler));
  return menu;
}

void TSDIAppForm::bindShortcut(QAction* item, Handler openHandler) {
  auto* shortcut = new QShortcut(item->shortcut(), this);
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, [this, item, openHandler] {
    if (openHandler) run(openHandler);
    if (item->isEnabled()) item->trigger();
  });
}

void TSDIAppForm::createActions() {
  FileNew1 = createAction("FileNew1", tr("&New"), tr("New|Create a new file"),
                          QKeySequence(Qt::CTRL | Qt::Key_N), &TSDIAppForm::FileNew1Execute);
  FileNew1->setIcon(ThemeIcon("document-new", QStyle::SP_FileIcon));
  FileOpen1 = createAction("FileOpen1", tr("&Open"), tr("Open|Open a file"),
                           QKeySequence(Qt::CTRL | Qt::Key_O), &TSDIAppForm::FileOpen1Execute);
  FileOpen1->setIcon(ThemeIcon("document-open", QStyle::SP_DialogOpenButton));
  FileSave1 = createAction("FileSave1", tr("&Save"), tr("Save|Save current file"),
                           QKeySequence(Qt::CTRL | Qt::Key_S), &TSDIAppForm::FileSave1Execute);
  FileSave1->setIcon(ThemeIcon("document-save", QStyle::SP_DialogSaveButton));
  FileExit1 = createAction("FileExit1", tr("E&xit"), tr("Exit|Exit application"), {},
                           &TSDIAppForm::FileExit1Execute);
  EditCut1 = createAction("EditCut1", tr("Cu&t"),
                          tr("Cut|Cuts the selection and puts it on the Clipboard"),
                          QKeySequence(Qt::CTRL | Qt::Key_X), &TSDIAppForm::EditCut1Execute);
  EditCut1->setIcon(ThemeIcon("edit-cut"));
  EditCopy1 = createAction("EditCopy1", tr("&Copy"),
                           tr("Copy|Copies the selection and puts it on the Clipboard"),
                           QKeySequence(Qt::CTRL | Qt::Key_C), &TSDIAppForm::EditCopy1Execute);
  EditCopy1->setIcon(ThemeIcon("edit-copy"));
  EditPaste1 = createAction("EditPaste1", tr("&Paste"), tr("Paste|Inserts Clipboard contents"),
                            QKeySequence(Qt::CTRL | Qt::Key_V), &TSDIAppForm::EditPaste1Execute);
  EditPaste1->setIcon(ThemeIcon("edit-paste"));
  HelpAbout1 = createAction(
      "HelpAbout1", tr("&About..."),
      tr("About|Displays program information, version number, and copyright"), {},
      &TSDIAppForm::HelpAbout1Execute);

  SelectAll1 = createAction("SelectAll1", tr("Select &All"),
                            tr("Select All|Selects the entire document"),
                            QKeySequence(Qt::CTRL | Qt::Key_A), &TSDIAppForm::SelectAll1Click);
  SelFromTo1 = createAction("SelFromTo1", tr("Sel From... To..."), {},
                            QKeySequence(Qt::CTRL | Qt::Key_F), &TSDIAppForm::SelFromTo1Click);
  CopyToInputWindow1 = createAction("CopyToInputWindow1", tr("Copy To Input Window"),
                                    tr("Copy Window Content To Input Window"), {},
                                    &TSDIAppForm::CopyToInputWindow1Click);
  String1 = createAction("String1", tr("String"), tr("Find String"), QKeySequence(Qt::Key_F2),
                         &TSDIAppForm::String1Click);
  FindNext1 = createAction("FindNext1", tr("Find Next"), tr("Find Next"),
                           QKeySequence(Qt::Key_F3), &TSDIAppForm::FindNext1Click);
  FindORF1 = createAction("FindORF1", tr("Find ORF"), tr("Find First Open Reading Frame"), {},
                          &TSDIAppForm::FindORF1Click);
  NextORF1 = createAction("NextORF1", tr("Next ORF"), tr("Find Next Open Reading Frame"), {},
                          &TSDIAppForm::NextORF1Click);
  oRNA1 = createAction("oRNA1", tr("To RNA"), tr("Convert a DNA sequence to a RNA sequence"), {},
                       &TSDIAppForm::oRNA1Click);
  oDNA1 = createAction("oDNA1", tr("To DNA"), tr("Convert a RNA sequence to a DNA sequence"), {},
                       &TSDIAppForm::oDNA1Click);
  oUpperCase1 = createAction("oUpperCase1", tr("To UpperCase"), tr("Convert all to uppercase"),
                             {}, &TSDIAppForm::oUpperCase1Click);
  oLowerCase1 = createAction("oLowerCase1", tr("To LowerCase"), tr("Convert all to lowercase"),
                             {}, &TSDIAppForm::oLowerCase1Click);
  Format1 = createAction("Format1", tr("Format"), {}, {}, &TSDIAppForm::Format1Click);
  DNATyping1 = createAction("DNATyping1", tr("DNA Typing"), {}, {},
                            &TSDIAppForm::DNATyping1Click);
  DNATyping1->setCheckable(true);
}

void TSDIAppForm::createMenus() {
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = createMenu("File1", tr("&File"), tr("File related commands"), nullptr);
  file->addAction(createLinkedItem(FileNew1, "FileNewItem"));
  file->addAction(createLinkedItem(FileOpen1, "FileOpenItem"));
  file->addAction(createLinkedItem(FileSave1, "FileSaveItem"));
  file->addSeparator()->setObjectName(QStringLiteral("N1"));
  file->addAction(createLinkedItem(FileExit1, "FileExitItem"));

  QMenu* edit = createMenu("Edit1", tr("&Edit"), tr("Edit commands"), &TSDIAppForm::Edit1Click);
  edit->addAction(createLinkedItem(EditCut1, "CutItem"));
  edit->addAction(createLinkedItem(EditCopy1, "CopyItem"));
  edit->addAction(createLinkedItem(EditPaste1, "PasteItem"));
  edit->addAction(SelectAll1);
  edit->addAction(SelFromTo1);
  edit->addSeparator()->setObjectName(QStringLiteral("N3"));
  edit->addAction(CopyToInputWindow1);

  QMenu* find = createMenu("Find1", tr("Find"), tr("Find"), &TSDIAppForm::Find1Click);
  find->addActions({String1, FindNext1, FindORF1, NextORF1});

  QMenu* sequence = createMenu("Sequence1", tr("Input Sequence"), tr("Sequence related commands"),
                               &TSDIAppForm::Sequence1Click);
  sequence->addActions({oRNA1, oDNA1});
  sequence->addSeparator()->setObjectName(QStringLiteral("N2"));
  sequence->addActions({oUpperCase1, oLowerCase1, Format1});

  QMenu* options = createMenu("Options1", tr("Options"), {}, &TSDIAppForm::Options1Click);
  options->addAction(DNATyping1);

  QMenu* help = createMenu("Help1", tr("&Help"), tr("Help topics"), nullptr);
  help->addAction(createLinkedItem(HelpAbout1, "HelpAboutItem"));

  // Each key runs the open handler of the menu that holds its item first.
  const QList<QAction*> fileItems = file->actions();
  for (QAction* item : fileItems) {
    if (!item->shortcut().isEmpty()) bindShortcut(item, nullptr);
  }
  const QList<QAction*> editItems = edit->actions();
  for (QAction* item : editItems) {
    if (!item->shortcut().isEmpty()) bindShortcut(item, &TSDIAppForm::Edit1Click);
  }
  const QList<QAction*> findItems = find->actions();
  for (QAction* item : findItems) {
    if (!item->shortcut().isEmpty()) bindShortcut(item, &TSDIAppForm::Find1Click);
  }
}

QLineEdit* TSDIAppForm::createReadout(QWidget* parent, const char* name, int left, int width,
                                      int pixelSize, const QColor& colour, const QString& text,
                                      bool tabStop) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setGeometry(left, kItemTop, width, kItemHeight);
  field->setReadOnly(true);
  field->setFrame(false);
  field->setFont(SystemFont(pixelSize, true));
  QPalette colours = field->palette();
  colours.setColor(QPalette::Text, colour);
  field->setPalette(colours);
  field->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  // The window's shortcuts come before the field's own keys.
  field->installEventFilter(this);
  return field;
}

void TSDIAppForm::createToolBar() {
  ToolBar1 = addToolBar(tr("Tools"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar1->setFixedHeight(kToolBarHeight);
  ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
  ToolBar1->layout()->setSpacing(0);

  auto* strip = new ToolStrip(QSize(493 + 52, kToolBarHeight));
  strip->setObjectName(QStringLiteral("ToolBar1Strip"));
  auto addButton = [strip](const char* name, int left, QAction* action) {
    auto* button = new QToolButton(strip);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    button->setGeometry(left, kItemTop, kToolButtonWidth, kItemHeight);
  };
  auto addLabel = [strip](const char* name, int left, int width, const QString& caption) {
    auto* label = new QLabel(caption, strip);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(left, kItemTop, width, kItemHeight);
  };
  addButton("ToolButton9", 5, FileNew1);
  addButton("ToolButton1", 28, FileOpen1);
  addButton("ToolButton2", 51, FileSave1);
  auto* separator = new QFrame(strip);
  separator->setObjectName(QStringLiteral("ToolButton3"));
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  separator->setGeometry(74, kItemTop, 8, kItemHeight);
  addButton("ToolButton4", 82, EditCut1);
  addButton("ToolButton5", 105, EditCopy1);
  addButton("ToolButton6", 128, EditPaste1);

  const QColor windowText = palette().color(QPalette::WindowText);
  addLabel("Label1", 151, 60, tr("  Length: "));
  Edit2 = createReadout(strip, "Edit2", 211, 70, 11, windowText, {}, false);
  Edit2->setAccessibleName(tr("Length"));
  addLabel("Label2", 281, 37, tr("  Sel: "));
  Edit3 = createReadout(strip, "Edit3", 318, 59, 11, QColor(255, 0, 0), QStringLiteral("0"), false);
  Edit3->setAccessibleName(tr("Sel"));
  addLabel("Label4", 377, 41, tr(" From "));
  Edit4 = createReadout(strip, "Edit4", 418, 55, 13, QColor(0, 128, 0), QStringLiteral("0"), true);
  Edit4->setAccessibleName(tr("From"));
  addLabel("Label3", 473, 20, tr(" to "));
  Edit5 = createReadout(strip, "Edit5", 493, 52, 13, QColor(0, 128, 0), {}, true);
  Edit5->setAccessibleName(tr("To"));
  ToolBar1->addWidget(strip);

  connect(Edit5, &QLineEdit::textChanged, this, slot(&TSDIAppForm::Edit5Change));
}

void TSDIAppForm::createPages() {
  PageControl1 = new QTabWidget;
  PageControl1->setObjectName(QStringLiteral("PageControl1"));

  auto newPage = [](const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return page;
  };
  // A screen reader names each editor after its page.
  auto newEditor = [](const char* name, const QString& accessibleName) {
    auto* editor = new SequenceEditor;
    editor->setObjectName(QString::fromLatin1(name));
    editor->setAccessibleName(accessibleName);
    return editor;
  };
  auto newTabBar = [](const char* name, const QStringList& captions) {
    auto* bar = new QTabBar;
    bar->setObjectName(QString::fromLatin1(name));
    bar->setExpanding(false);
    for (const QString& caption : captions) bar->addTab(caption);
    return bar;
  };

  TabSheet1 = newPage("TabSheet1");
  Memo1 = newEditor("Memo1", tr("Input"));
  TabSheet1->layout()->addWidget(Memo1);

  TabSheet2 = newPage("TabSheet2");
  TabControl1 = newTabBar("TabControl1", {tr("Reverse"), tr("Complement"),
                                          tr("Reverse + Complement")});
  Memo2 = newEditor("Memo2", tr("Reverse/Complement"));
  TabSheet2->layout()->addWidget(TabControl1);
  TabSheet2->layout()->addWidget(Memo2);

  TabSheet3 = newPage("TabSheet3");
  TabControl2 = newTabBar("TabControl2", {tr("First Frame"), tr("Second Frame"),
                                          tr("Third Frame")});
  Memo3 = newEditor("Memo3", tr("Translate"));
  TabSheet3->layout()->addWidget(TabControl2);
  TabSheet3->layout()->addWidget(Memo3);

  PageControl1->addTab(TabSheet1, tr("Input"));
  PageControl1->addTab(TabSheet2, tr("Reverse/Complement"));
  PageControl1->addTab(TabSheet3, tr("Translate"));
  PageControl1->setCurrentIndex(0);
  setCentralWidget(PageControl1);

  for (QWidget* page : {TabSheet1, TabSheet2, TabSheet3}) page->installEventFilter(this);
  // Code changes the page only under settingPage_; every other change is the user's pick.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (!settingPage_) run(&TSDIAppForm::PageControl1Change);
  });
  connect(TabControl1, &QTabBar::currentChanged, this, slot(&TSDIAppForm::TabControl1Change));
  connect(TabControl2, &QTabBar::currentChanged, this, slot(&TSDIAppForm::TabControl2Change));
}

void TSDIAppForm::createStatusBar() {
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->setFixedHeight(kStatusBarHeight);
}

void TSDIAppForm::connectEditors() {
  connect(Memo1, &SequenceEditor::changed, this, slot(&TSDIAppForm::Memo1Change));
  connect(Memo2, &SequenceEditor::changed, this, slot(&TSDIAppForm::Memo2Change));
  connect(Memo3, &SequenceEditor::changed, this, slot(&TSDIAppForm::Memo3Change));
  connect(Memo1, &SequenceEditor::keyReleased, this, slot(&TSDIAppForm::Memo1KeyUp));
  connect(Memo2, &SequenceEditor::keyReleased, this, slot(&TSDIAppForm::Memo2KeyUp));
  connect(Memo3, &SequenceEditor::keyReleased, this, slot(&TSDIAppForm::Memo3KeyUp));
  connect(Memo1, &SequenceEditor::mouseReleased, this, slot(&TSDIAppForm::Memo1MouseUp));
  connect(Memo2, &SequenceEditor::mouseReleased, this, slot(&TSDIAppForm::Memo2MouseUp));
  connect(Memo3, &SequenceEditor::mouseReleased, this, slot(&TSDIAppForm::Memo3MouseUp));
  connect(Memo1, &SequenceEditor::focusGained, this, slot(&TSDIAppForm::Memo1Enter));
}

void TSDIAppForm::connectClipboardActions() {
  // Cut, Copy and Paste follow the focus, the selection and the clipboard: at once where a
  // signal tells, and whenever the program falls idle for everything else.
  clipboardHasText_ = ClipboardHoldsText();
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    clipboardHasText_ = ClipboardHoldsText();
    updateClipboardActions();
  });
  connect(qApp, &QApplication::focusChanged, this, &TSDIAppForm::updateClipboardActions);
  for (SequenceEditor* editor : {Memo1, Memo2, Memo3}) {
    connect(editor, &SequenceEditor::changed, this, &TSDIAppForm::updateClipboardActions);
    connect(editor, &SequenceEditor::keyReleased, this, &TSDIAppForm::updateClipboardActions);
    connect(editor, &SequenceEditor::mouseReleased, this, &TSDIAppForm::updateClipboardActions);
  }
  for (QLineEdit* field : {Edit2, Edit3, Edit4, Edit5}) {
    connect(field, &QLineEdit::selectionChanged, this, &TSDIAppForm::updateClipboardActions);
  }
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &TSDIAppForm::updateClipboardActions);
  }
  updateClipboardActions();
}

// ---- Events ----

bool TSDIAppForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && !event->spontaneous() && !layingOut_) {
    if (watched == TabSheet1) run(&TSDIAppForm::TabSheet1Show);
    if (watched == TabSheet2) run(&TSDIAppForm::TabSheet2Show);
    if (watched == TabSheet3) run(&TSDIAppForm::TabSheet3Show);
  } else if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit*>(watched)) {
    // A readout does not claim Ctrl+C, Ctrl+A and the like from the window's menus.
    event->ignore();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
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

// ---- Creation ----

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
  try {
    Memo1->adopt(Memo1->readFile(arguments.first()));
    formatInput();
  } catch (const EditorError& error) {
    ShowErrorBox(nullptr, QString::fromLocal8Bit(error.what()));
  }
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
  for (SequenceEditor* editor : page->findChildren<SequenceEditor*>()) {
    QResizeEvent resize(editor->size(), editor->size());
    QCoreApplication::sendEvent(editor, &resize);
  }
}

void TSDIAppForm::formatInput() {
  const std::string_view text = Memo1->model().Text();
  const std::string_view rest = WithoutHeader(text);
  if (rest.size() != text.size()) Memo1->setText(rest);
  fitHiddenPage(TabSheet1);
  const std::vector<LineSpan> lines = DisplayedLines(Memo1->model(), Memo1->columns());
  Memo1->setText(FormatLines(Memo1->model().Text(), lines));
}

// ---- File commands ----

QFileDialog* TSDIAppForm::fileDialog(bool save) {
  QFileDialog*& dialog = save ? SaveDialog : OpenDialog;
  if (dialog) return dialog;
  dialog = new QFileDialog(this);
  dialog->setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::AnyFile);
  if (save) dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setNameFilter(tr("All Files (*.*)"));
  // "*.*" names every file here, names without a dot too.
  if (auto* model = dialog->findChild<QFileSystemModel*>()) {
    model->setNameFilters({QStringLiteral("*")});
  }
  return dialog;
}

QString TSDIAppForm::chooseFile(QFileDialog* dialog, QString& remembered) {
  if (remembered.isEmpty()) {
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->clear();
  } else {
    dialog->selectFile(remembered);
  }
  if (dialog->exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog->selectedFiles();
  if (chosen.isEmpty()) return {};
  remembered = chosen.first();
  return remembered;
}

void TSDIAppForm::FileNew1Execute() {
  Memo1->clear();
  Memo2->clear();
  Memo3->clear();
  setActivePageIndex(0);
  openName_.clear();
}

void TSDIAppForm::FileOpen1Execute() {
  const QString name = chooseFile(fileDialog(false), openName_);
  if (name.isEmpty()) return;
  // The file is read before anything changes, so a name that cannot be opened loses nothing.
  SequenceEditor::FileText file = Memo1->readFile(QFile::encodeName(name));
  Memo1->clear();
  Memo2->clear();
  Memo3->clear();
  setActivePageIndex(0);
  Memo1->adopt(std::move(file));
  formatInput();
}

void TSDIAppForm::FileSave1Execute() {
  const QString name = chooseFile(fileDialog(true), saveName_);
  if (name.isEmpty()) return;
  activeEditor()->saveToFile(name);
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
  updateClipboardActions();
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
  updateClipboardActions();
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

void TSDIAppForm::CopyToInputWindow1Click() { Memo1->setText(Memo2->model().Text()); }

void TSDIAppForm::oRNA1Click() { Memo1->setText(ConvertToRna(Memo1->model().Text())); }

void TSDIAppForm::oDNA1Click() { Memo1->setText(ConvertToDna(Memo1->model().Text())); }

void TSDIAppForm::oUpperCase1Click() { Memo1->setText(ConvertToUpper(Memo1->model().Text())); }

void TSDIAppForm::oLowerCase1Click() { Memo1->setText(ConvertToLower(Memo1->model().Text())); }

void TSDIAppForm::Format1Click() { formatInput(); }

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
  const std::string_view input = Memo1->model().Text();
  switch (TabControl1->currentIndex()) {
    case 0:
      Memo2->setText(ReverseSequence(input));
      break;
    case 1:
      Memo2->setText(ComplementSequence(input));
      break;
    case 2:
      // The complement is taken of the reversal as the editor holds it, line breaks made CR LF.
      Memo2->setText(ReverseSequence(input));
      Memo2->setText(ComplementSequence(Memo2->model().Text()));
      break;
    default:
      break;
  }
}

void TSDIAppForm::TabControl2Change() {
  std::string result;
  TranslateFrame(Memo1->model().Text(), TabControl2->currentIndex() + 1, result);
  Memo3->setText(result);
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
  editor->setSelStart(SaturatedSub(dialog->SpinEdit1->value(), 1));
  // From is read once more: the start stays where the editor put it.
  const std::int64_t to = dialog->SpinEdit2->value();
  const std::int64_t from = dialog->SpinEdit1->value();
  editor->setSelLength(SaturatedAdd(SaturatedSub(to, from), 1));
  editor->setFocusChecked();
  updateSelectionReadout(*editor);
}

// ---- Change handling and DNA Typing ----

void TSDIAppForm::Memo1Change() { editorChanged(*Memo1, true); }
void TSDIAppForm::Memo2Change() { editorChanged(*Memo2, true); }
void TSDIAppForm::Memo3Change() { editorChanged(*Memo3, false); }

void TSDIAppForm::editorChanged(SequenceEditor& editor, bool typingFilter) {
  writeLength(editor);
  if (typingFilter && DNATyping1->isChecked()) filterTyping(editor);
}

void TSDIAppForm::filterTyping(SequenceEditor& editor) {
  const std::string_view text = editor.model().Text();
  const SequenceEditor::Position caret = editor.selStart();
  // The character before the caret; at the start of the text, the first one.
  const std::size_t tested = caret < 1 ? 0 : static_cast<std::size_t>(caret - 1);
  if (tested < text.size() && IsBaseLetter(text[tested])) return;
  // At the start nothing is removed, and a CR or LF removed from its CR LF pair comes back
  // when the text is written: either way the text would be written unchanged.
  if (caret < 1 || text[tested] == '\r' || text[tested] == '\n') {
    editor.setSelStart(caret - 1);
    return;
  }
  const SequenceEditor::Position topRow = editor.topRow();
  std::string kept;
  try {
    kept.reserve(text.size() - 1);
  } catch (const std::bad_alloc&) {
    // A replace that cannot get its memory fails as the editor's own replace does.
    throw EditorError("Text exceeds memo capacity");
  }
  kept.append(text.substr(0, tested)).append(text.substr(tested + 1));
  // Raises the change event again, nested, with the caret at the start.
  editor.setText(kept);
  editor.setSelStart(caret - 1);
  // The replace showed the top of the text; the user keeps the place where they typed.
  editor.setTopRow(topRow);
  editor.ensureCaretVisible();
}

void TSDIAppForm::DNATyping1Click() {
  // The item is checkable: choosing it has turned its check mark over already. The text in
  // the editors is not tested.
}

// ---- Find commands ----

void TSDIAppForm::String1Click() {
  TForm1* dialog = findForm();
  dialog->CheckBox1->setEnabled(activePageIndex() != 2);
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
  // One scan gives the ORF, or the last start codon examined, where the caret then stands.
  const OrfResult result = FindOrf(editor->model().Text(), static_cast<std::size_t>(OrfPos));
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
