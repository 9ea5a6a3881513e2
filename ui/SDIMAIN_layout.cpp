// The main window's construction: its actions, menus, toolbar, pages and status bar, and the
// connections of its components to the handlers (SDIMAIN.cpp).
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

#include "controls/sequence_editor.h"
#include "ui/SDIMAIN.h"
#include "ui/tool_strip.h"

// Resources of a static library are registered by hand, outside any namespace.
static void InitResources() { Q_INIT_RESOURCE(mirelta); }

namespace mirelta {
namespace {

constexpr int kToolBarHeight = 33;
constexpr int kStatusBarHeight = 22;
constexpr int kItemTop = 2;
constexpr int kItemHeight = 22;
// Buttons stand edge to edge at this width: 5 + 23 = 28, 28 + 23 = 51. createToolBar writes the
// left positions out with it counted in, so a change here also means moving the items after the
// first button.
constexpr int kToolButtonWidth = 23;

/// The system font at a pixel height, standing for the layout's "System" font.
QFont SystemFont(int pixelSize, bool bold = false) {
  // The copy keeps the application font's family and fixes its height in pixels, so the text stays
  // in proportion to the toolbar's pixel positions whatever point size the desktop uses.
  QFont font = QApplication::font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

/// A hint's part before "|" is the tool tip, the part after it the status bar's text; a hint
/// without "|" is both.
void ApplyHint(QAction* action, const QString& hint) {
  // "New|Create a new file" has its bar at 3, which gives the tool tip "New" and the status text
  // "Create a new file". An empty hint leaves both empty, and Qt then offers the action's caption
  // as its tool tip.
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  action->setToolTip(bar < 0 ? hint : hint.left(bar));
  action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

/// A picture of the desktop's icon theme, or the style's or our own when the theme lacks it.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap standard = QStyle::SP_CustomBase) {
  // The sources are tried in order: theme, style, resource. SP_CustomBase stands for "no style
  // picture", so "edit-cut" without a theme icon ends at :/icons/edit-cut.png. That last step
  // needs InitResources to have run.
  const QString themeName = QString::fromLatin1(name);
  if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  if (standard != QStyle::SP_CustomBase) return QApplication::style()->standardIcon(standard);
  return QIcon(QStringLiteral(":/icons/%1.png").arg(themeName));
}

bool ClipboardHoldsText() {
  // The clipboard may hand back a null pointer, which counts as holding no text.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

}  // namespace

// The order of the calls matters: the menus and the toolbar take the pointers createActions
// stores, connectEditors needs the editors from createPages, and connectClipboardActions needs
// both those editors and the toolbar's readouts.
TSDIAppForm::TSDIAppForm(QWidget* parent) : QMainWindow(parent) {
  // The window icon and ThemeIcon's last fallback are read from the resource, so it is registered
  // before either is asked for.
  InitResources();
  setObjectName(QStringLiteral("SDIAppForm"));
  setWindowTitle(QStringLiteral("Mirelta"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/mirelta.png")));
  // Child widgets inherit this font unless they set their own, as the readouts do.
  setFont(SystemFont(13));

  createActions();
  createMenus();
  createToolBar();
  createPages();
  createStatusBar();
  connectEditors();
  connectClipboardActions();
  setAcceptDrops(true);
  // The Input editor has the keyboard when the window opens.
  Memo1->setFocus();
}

TSDIAppForm::~TSDIAppForm() {
  // The application's signals would otherwise reach a window whose parts are being deleted.
  disconnect(qApp, nullptr, this, nullptr);
  // This also drops the lambda of connectClipboardActions, because the window was given as its
  // context object. Child widgets are deleted only after this body, in the base class destructors,
  // so nothing from the clipboard arrives while they go.
  disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
}

std::function<void()> TSDIAppForm::entry(Handler handler) {
  // The closure takes no parameters, so Qt drops a signal's arguments, such as the checked flag of
  // triggered. It holds a bare this; connections made with the window as their context end
  // together with the window.
  return [this, handler] { run(handler); };
}

QAction* TSDIAppForm::createAction(const char* name, const QString& caption, const QString& hint,
                                   const QKeySequence& shortcut, Handler handler) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  ApplyHint(action, hint);
  // The key is shown in the menu; the window's own shortcut carries it out (bindShortcuts).
  action->setShortcut(shortcut);
  // With a window-wide context here the key would belong to both this action and the QShortcut of
  // bindShortcuts; Qt treats such a key as ambiguous and activates neither.
  action->setShortcutContext(Qt::WidgetShortcut);
  // A null handler leaves the action without a slot, which is enough for DNATyping1: its check
  // mark is the whole effect.
  if (handler) connect(action, &QAction::triggered, this, entry(handler));
  return action;
}

// The item is a one-way mirror: state flows from the action to the item, a click flows back as a
// trigger. Enabling rules therefore belong on the action, since its next change overwrites
// whatever was set on the item. The check mark is not mirrored, so a checkable action goes into a
// menu directly.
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
  // The changed signal reports later changes only, so the present state is copied once by hand.
  follow();
  // The item is the context object, so the connection ends with it and the lambda cannot write to
  // a deleted item.
  connect(action, &QAction::changed, item, follow);
  connect(item, &QAction::triggered, action, &QAction::trigger);
  return item;
}

QMenu* TSDIAppForm::createMenu(const char* name, const QString& caption, const QString& hint,
                               Handler openHandler) {
  QMenu* menu = menuBar()->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setStatusTip(hint);
  // aboutToShow comes before the menu is drawn, so the items appear with the enabled state the
  // handler has just set. File and Help pass null and have no such rules.
  if (openHandler) connect(menu, &QMenu::aboutToShow, this, entry(openHandler));
  return menu;
}

void TSDIAppForm::bindShortcuts(const QMenu* menu, Handler openHandler) {
  // The list is a snapshot: the menu must be filled before this call, and an item or key added
  // later gets no window-wide shortcut.
  const QList<QAction*> items = menu->actions();
  for (QAction* item : items) {
    // Separators and items without a key, such as FindORF1, are passed over.
    if (item->shortcut().isEmpty()) continue;
    auto* shortcut = new QShortcut(item->shortcut(), this);
    shortcut->setContext(Qt::WindowShortcut);
    // With the menu closed, its items may still carry the state of an earlier page or selection.
    // F3 therefore runs Find1Click first, and only then is FindNext1 asked whether it is enabled.
    // For a linked item the trigger goes on to its action and from there to the handler.
    connect(shortcut, &QShortcut::activated, this, [this, item, openHandler] {
      if (openHandler) run(openHandler);
      if (item->isEnabled()) item->trigger();
    });
  }
}

void TSDIAppForm::createActions() {
  FileNew1 = createAction("FileNew1", tr("&New"), tr("New|Create a new file"),
                          QKeySequence(Qt::CTRL | Qt::Key_N), &TSDIAppForm::FileNew1Execute);
  FileNew1->setIcon(ThemeIcon("document-new", QStyle::SP_FileIcon));
  FileOpen1 = createAction("FileOpen1", tr("&Open"), tr("Open|Open a file"),
                           QKeySequence(Qt::CTRL | Qt::Key_O), &TSDIAppForm::FileOpen1Execute);
  FileOpen1->setIcon(ThemeIcon("document-open", QStyle::SP_DialogOpenButton));
  // This action goes into the File menu itself, without a linked item, and has no toolbar button.
  OpenRecord1 = createAction("OpenRecord1", tr("Open &Record..."),
                             tr("Open Record|Open a record or region of a sequence file"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                             &TSDIAppForm::OpenRecord1Execute);
  FileSave1 = createAction("FileSave1", tr("&Save"), tr("Save|Save current file"),
                           QKeySequence(Qt::CTRL | Qt::Key_S), &TSDIAppForm::FileSave1Execute);
  FileSave1->setIcon(ThemeIcon("document-save", QStyle::SP_DialogSaveButton));
  // The empty braces make an empty key sequence, which bindShortcuts skips.
  FileExit1 = createAction("FileExit1", tr("E&xit"), tr("Exit|Exit application"), {},
                           &TSDIAppForm::FileExit1Execute);
  EditCut1 = createAction("EditCut1", tr("Cu&t"),
                          tr("Cut|Cuts the selection and puts it on the Clipboard"),
                          QKeySequence(Qt::CTRL | Qt::Key_X), &TSDIAppForm::EditCut1Execute);
  // No style picture is passed for the three clipboard actions, so without a theme icon they go
  // straight to the program's own PNG files.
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
  // Choosing the item turns its check mark over; the typing filter reads the mark.
  DNATyping1 = createAction("DNATyping1", tr("DNA Typing"), {}, {}, nullptr);
  DNATyping1->setCheckable(true);
}

void TSDIAppForm::createMenus() {
  menuBar()->setObjectName(QStringLiteral("MainMenu1"));

  QMenu* file = createMenu("File1", tr("&File"), tr("File related commands"), nullptr);
  // Actions that also serve a toolbar button enter the menus through linked items; menu-only
  // commands such as SelectAll1 are mostly added directly.
  file->addAction(createLinkedItem(FileNew1, "FileNewItem"));
  file->addAction(createLinkedItem(FileOpen1, "FileOpenItem"));
  file->addAction(OpenRecord1);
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
  bindShortcuts(file, nullptr);
  // Input Sequence, Options and Help have no call because none of their items has a key. Giving
  // one a key that works throughout the window takes a call here too, with that menu's open
  // handler.
  bindShortcuts(edit, &TSDIAppForm::Edit1Click);
  bindShortcuts(find, &TSDIAppForm::Find1Click);
}

QLineEdit* TSDIAppForm::createReadout(ToolStrip* strip, const char* name, int left, int width,
                                      int pixelSize, const QColor& colour, const QString& text,
                                      bool tabStop) {
  auto* field = new QLineEdit(text, strip);
  field->setObjectName(QString::fromLatin1(name));
  // Read-only still lets the user select and copy the number, which is why the readouts take part
  // in the clipboard rules.
  field->setReadOnly(true);
  field->setFrame(false);
  field->setFont(SystemFont(pixelSize, true));
  // Only the text role changes in this copy of the palette; the background stays the desktop's.
  QPalette colours = field->palette();
  colours.setColor(QPalette::Text, colour);
  field->setPalette(colours);
  // From and To can be reached with Tab; Length and Sel take the focus by mouse only.
  field->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  // The window's shortcuts come before the field's own keys.
  field->installEventFilter(this);
  // The field widens for a long number, as far as its digits need.
  strip->placeReadout(field, left, width);
  return field;
}

void TSDIAppForm::createToolBar() {
  ToolBar1 = addToolBar(tr("Tools"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  // The main window's own context menu could hide the toolbar. This policy stops the request here,
  // where NoContextMenu would pass it on to the window.
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar1->setFixedHeight(kToolBarHeight);
  // Without margins or spacing the layout adds no offset to the strip's fixed positions.
  ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
  ToolBar1->layout()->setSpacing(0);

  auto* strip = new ToolStrip(kToolBarHeight, kItemTop, kItemHeight);
  strip->setObjectName(QStringLiteral("ToolBar1Strip"));
  auto addButton = [strip](const char* name, int left, QAction* action) {
    auto* button = new QToolButton(strip);
    button->setObjectName(QString::fromLatin1(name));
    // The button takes icon, tips and enabled state from the action and triggers it, so button and
    // menu item stay in step without code of their own.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    // A click must leave the focus where it is: Cut, Copy and Paste follow the focused text field,
    // and a button that took the focus would leave them without one.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(16, 16));
    strip->place(button, left, kToolButtonWidth);
  };
  auto addLabel = [strip](const char* name, int left, int width, const QString& caption) {
    auto* label = new QLabel(caption, strip);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    strip->place(label, left, width);
  };
  addButton("ToolButton9", 5, FileNew1);
  addButton("ToolButton1", 28, FileOpen1);
  addButton("ToolButton2", 51, FileSave1);
  auto* separator = new QFrame(strip);
  separator->setObjectName(QStringLiteral("ToolButton3"));
  separator->setFrameShape(QFrame::VLine);
  separator->setFrameShadow(QFrame::Sunken);
  strip->place(separator, 74, 8);
  addButton("ToolButton4", 82, EditCut1);
  addButton("ToolButton5", 105, EditCopy1);
  addButton("ToolButton6", 128, EditPaste1);

  // Length uses the palette's colour and so follows a dark theme; the other readouts have fixed
  // red or green.
  const QColor windowText = palette().color(QPalette::WindowText);
  // Each left is the previous left plus its width: 151 + 60 = 211, 211 + 70 = 281, and so on to
  // 493 + 52 = 545. A new width shifts whatever follows it.
  addLabel("Label1", 151, 60, tr("  Length: "));
  Edit2 = createReadout(strip, "Edit2", 211, 70, 11, windowText, {}, false);
  Edit2->setAccessibleName(tr("Length"));
  addLabel("Label2", 281, 37, tr("  Sel: "));
  // The starting texts are those of an empty selection: Sel "0" and To empty.
  Edit3 = createReadout(strip, "Edit3", 318, 59, 11, QColor(255, 0, 0), QStringLiteral("0"), false);
  Edit3->setAccessibleName(tr("Sel"));
  addLabel("Label4", 377, 41, tr(" From "));
  Edit4 = createReadout(strip, "Edit4", 418, 55, 13, QColor(0, 128, 0), QStringLiteral("0"), true);
  Edit4->setAccessibleName(tr("From"));
  addLabel("Label3", 473, 20, tr(" to "));
  Edit5 = createReadout(strip, "Edit5", 493, 52, 13, QColor(0, 128, 0), {}, true);
  Edit5->setAccessibleName(tr("To"));
  // The strip was made without a parent; the toolbar takes ownership of it here.
  ToolBar1->addWidget(strip);

  // textChanged stays silent when the text is the same: a selection grown from 10-20 to 8-20
  // changes From but leaves To at 20, and Edit5Change does not run.
  connect(Edit5, &QLineEdit::textChanged, this, &TSDIAppForm::Edit5Change);
}

void TSDIAppForm::createPages() {
  // The widgets of this method are made without parents; the layouts, addTab and setCentralWidget
  // take them over, so the window ends up owning them.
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

  // A result page: its tab row above its editor.
  auto newResultPage = [&](const char* name, const char* barName, const QStringList& captions,
                           const char* editorName, const QString& accessibleName) {
    QWidget* page = newPage(name);
    QTabBar* bar = newTabBar(barName, captions);
    SequenceEditor* editor = newEditor(editorName, accessibleName);
    page->layout()->addWidget(bar);
    page->layout()->addWidget(editor);
    // The order has to match the std::tie calls below: page, tab row, editor.
    return std::tuple{page, bar, editor};
  };
  std::tie(TabSheet2, TabControl1, Memo2) =
      newResultPage("TabSheet2", "TabControl1",
                    {tr("Reverse"), tr("Complement"), tr("Reverse + Complement")}, "Memo2",
                    tr("Reverse/Complement"));
  std::tie(TabSheet3, TabControl2, Memo3) =
      newResultPage("TabSheet3", "TabControl2",
                    {tr("First Frame"), tr("Second Frame"), tr("Third Frame")}, "Memo3",
                    tr("Translate"));

  // The order of these calls fixes the page numbers that activePageIndex and setActivePageIndex
  // use: 0, 1 and 2.
  PageControl1->addTab(TabSheet1, tr("Input"));
  PageControl1->addTab(TabSheet2, tr("Reverse/Complement"));
  PageControl1->addTab(TabSheet3, tr("Translate"));
  PageControl1->setCurrentIndex(0);
  setCentralWidget(PageControl1);
  // A click on a tab focuses its tab row, where the arrow keys go on picking tabs.
  for (QTabBar* bar : {PageControl1->tabBar(), TabControl1, TabControl2}) {
    bar->setFocusPolicy(Qt::StrongFocus);
  }

  for (QWidget* page : {TabSheet1, TabSheet2, TabSheet3}) page->installEventFilter(this);
  // Code changes the page only under settingPage_; every other change is the user's pick.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (!settingPage_) run(&TSDIAppForm::PageControl1Change);
  });
  // A tab row emits currentChanged when its first tab is added, so connecting only now keeps the
  // handlers from running during construction. There is no settingPage_ test here: a tab set from
  // code runs the handler as a click does.
  connect(TabControl1, &QTabBar::currentChanged, this, entry(&TSDIAppForm::TabControl1Change));
  connect(TabControl2, &QTabBar::currentChanged, this, entry(&TSDIAppForm::TabControl2Change));
}

void TSDIAppForm::createStatusBar() {
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  statusBar()->setFixedHeight(kStatusBarHeight);
  // Beside the hints, which keep the rest of the bar.
  RecordLabel = new QLabel(statusBar());
  RecordLabel->setObjectName(QStringLiteral("RecordLabel"));
  // A permanent widget stays visible while a status tip is shown; one added with addWidget would
  // be hidden by it.
  statusBar()->addPermanentWidget(RecordLabel);
}

void TSDIAppForm::connectEditors() {
  struct EditorHandlers {
    SequenceEditor* editor;
    Handler change;
    Handler keyUp;
    Handler mouseUp;
  };
  // A row ties an editor to its own handlers, so a further editor needs a row here and a place in
  // the list of connectClipboardActions.
  const EditorHandlers editors[] = {
      {Memo1, &TSDIAppForm::Memo1Change, &TSDIAppForm::Memo1KeyUp, &TSDIAppForm::Memo1MouseUp},
      {Memo2, &TSDIAppForm::Memo2Change, &TSDIAppForm::Memo2KeyUp, &TSDIAppForm::Memo2MouseUp},
      {Memo3, &TSDIAppForm::Memo3Change, &TSDIAppForm::Memo3KeyUp, &TSDIAppForm::Memo3MouseUp},
  };
  for (const auto& [editor, change, keyUp, mouseUp] : editors) {
    // A change may run the typing filter, which replaces the text: an operation that can fail.
    connect(editor, &SequenceEditor::changed, this, entry(change));
    // Key and mouse releases go straight to their slots, without the error box that run() gives
    // the change handler.
    connect(editor, &SequenceEditor::keyReleased, this, keyUp);
    connect(editor, &SequenceEditor::mouseReleased, this, mouseUp);
  }
  connect(Memo1, &SequenceEditor::focusGained, this, &TSDIAppForm::Memo1Enter);
}

void TSDIAppForm::connectClipboardActions() {
  // dataChanged reports later changes only, so the flag gets its first value here. Keeping it
  // spares a clipboard query, which may involve another process, on each focus or selection
  // change.
  clipboardHasText_ = ClipboardHoldsText();
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    // The flag is renewed before the update, which would otherwise work from the previous
    // contents.
    clipboardHasText_ = ClipboardHoldsText();
    updateClipboardActions();
  });
  // This signal covers the whole application, so focus moving to or from a dialog also brings the
  // actions up to date.
  connect(qApp, &QApplication::focusChanged, this, &TSDIAppForm::updateClipboardActions);
  for (SequenceEditor* editor : {Memo1, Memo2, Memo3}) {
    connect(editor, &SequenceEditor::copyAvailable, this, &TSDIAppForm::updateClipboardActions);
  }
  for (QLineEdit* field : {Edit2, Edit3, Edit4, Edit5}) {
    connect(field, &QLineEdit::selectionChanged, this, &TSDIAppForm::updateClipboardActions);
  }
  // No signal has arrived yet, and actions start out enabled; this call sets their first state.
  // Linked menu items and toolbar buttons follow through the actions' changed signal.
  updateClipboardActions();
}

}  // namespace mirelta
