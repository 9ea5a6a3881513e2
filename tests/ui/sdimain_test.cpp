// The main window driven as a user drives it: its layout and texts, menus and their enabling
// through the real keys, the file commands through the real dialogs, the result pages and the
// order of their events, the Input Sequence commands, Copy To Input Window and the clipboard.
#include <QAbstractProxyModel>
#include <QApplication>
#include <QClipboard>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "controls/error_box.h"
#include "controls/sequence_editor.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui_test_support.h"
#include "ui/ABOUT.h"
#include "ui/SDIMAIN.h"

using mirelta::SequenceEditor;
using mirelta::TSDIAppForm;
using namespace mirelta::test;

// Runs the application's main window through keys, clicks and dialogs and checks what a user would
// see, along with the order in which the window's handlers run. The helpers for finding and
// driving controls come from the privately inherited driver; init starts it before each run and
// cleanup stops it. EventLog records handler names in order, and signal spies count an editor's
// changes, so most tests prepare their texts first and attach these just before the step under
// test. Answers to modal dialogs must be registered before the command that opens them, because
// that command does not return until they close.
class SdiMainTest : public QObject, private MainWindowDriver {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void windowLayout();
  void toolBarPlacesItsItems_data();
  void toolBarPlacesItsItems();
  void readouts_data();
  void readouts();
  void pagesAndTabs();
  void actionsCarryCaptionsHintsAndKeys_data();
  void actionsCarryCaptionsHintsAndKeys();
  void menusHoldTheirItems_data();
  void menusHoldTheirItems();

  void openingAMenuSetsItsItemsByPage_data();
  void openingAMenuSetsItsItemsByPage();
  void aShortcutRunsItsMenusOpenHandlerFirst_data();
  void aShortcutRunsItsMenusOpenHandlerFirst();

  void newEmptiesTheEditorsAndShowsTheInputPage();
  void openCleansTheFileAndRemembersItsName();
  void openDialogListsEveryFile();
  void openOfANameThatCannotBeOpenedKeepsEverything_data();
  void openOfANameThatCannotBeOpenedKeepsEverything();
  void openOfAFileStartingWithNulStillCountsAsAChange();
  void cancelledDialogsChangeNothing();
  void saveWritesTheActivePagesEditor_data();
  void saveWritesTheActivePagesEditor();
  void saveReplacesWithoutAskingAndRemembersTheName();
  void saveFailureShowsTheBoxAndTheWindowGoesOn();
  void aLongSaveShowsItsProgressAndCanBeCancelled_data();
  void aLongSaveShowsItsProgressAndCanBeCancelled();
  void aLongOpenShowsItsProgressAndCanBeCancelled_data();
  void aLongOpenShowsItsProgressAndCanBeCancelled();
  void exitClosesTheWindow();

  void aPickedPageShowsThenRecomputes_data();
  void aPickedPageShowsThenRecomputes();
  void pickingTheSelectedTabRunsNothing();
  void aPageSetByACommandOnlyShows();
  void reverseComplementTabs_data();
  void reverseComplementTabs();
  void repickingWritesTheSameResultsAgain();
  void translateFrames_data();
  void translateFrames();
  void keyboardPicksPagesAndTabs();
  void aPickedPageTakesTheFocusLeftWithTheOldOne_data();
  void aPickedPageTakesTheFocusLeftWithTheOldOne();
  void editingTheInputDoesNotRecompute();

  void conversions_data();
  void conversions();
  void formatWritesOnceOrTwice_data();
  void formatWritesOnceOrTwice();
  void formatReadsTheDisplayedLines();
  void formatOverDisplayedLinesReadsTheTextInWindows();
  void formatCleansTheInputFromAnotherPage();
  void copyToInputWindow();

  void clipboardActionsFollowFocusSelectionAndClipboard();
  void cutCopyPasteInAnEditor();
  void cutCopyPasteInAReadout();

  void errorBoxTitleAndFullStop_data();
  void errorBoxTitleAndFullStop();
  void errorBoxTitleOfAProgramName_data();
  void errorBoxTitleOfAProgramName();
  void aboutBox();

 private:
  /// Opens a top menu with the mouse; the caller closes it.
  QMenu* openMenu(const char* name) const {
    auto* menu = child<QMenu>(name);
    QMenuBar* bar = window_->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    // A macro such as QVERIFY returns without a value and cannot be used in a function that
    // returns a pointer, so a menu that fails to open is only reported as a warning here.
    if (!QTest::qWaitForWindowExposed(menu)) qWarning("menu %s did not open", name);
    return menu;
  }
  /// Clicks a tab as a user does.
  static void clickTab(QTabBar* bar, int index) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  }
  // Gives the full path of a file inside the temporary folder; it neither creates nor checks the
  // file.
  QString path(const char* name) const { return files_.filePath(QString::fromLatin1(name)); }

  // Set by init and cleared by cleanup, so it may be used only while a test runs.
  TSDIAppForm* window_ = nullptr;
  // Lives as long as the test object, not as long as one run: a file made by one row is still
  // there for the next. Names are therefore kept apart between tests, or the file is replaced.
  QTemporaryDir files_;
};

void SdiMainTest::init() {
  start();
  window_ = window();
  // The clipboard belongs to the application and survives the window. Emptying it makes Paste
  // start out disabled whatever the previous test copied.
  QGuiApplication::clipboard()->clear();
}

void SdiMainTest::cleanup() {
  // Cleared before the driver stops, so that nothing reaches the window through this pointer
  // afterwards.
  window_ = nullptr;
  stop();
}

// ---- Layout and texts ----

void SdiMainTest::windowLayout() {
  QCOMPARE(window_->objectName(), QStringLiteral("SDIAppForm"));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Mirelta"));
  // The frame's size is compared, which includes the title bar and borders and not just the client
  // area.
  QCOMPARE(window_->frameGeometry().size(), QSize(563, 441));
  QCOMPARE(window_->font().pixelSize(), 13);
  QCOMPARE(child<QToolBar>("ToolBar1")->height(), 33);
  QCOMPARE(child<QStatusBar>("StatusBar")->height(), 22);
  QCOMPARE(window_->centralWidget(), pages());
  QVERIFY(!window_->windowIcon().isNull());

  // The status bar shows the status half of a hint.
  QTest::mouseMove(child<QToolButton>("ToolButton1"));
  // The hint appears once the mouse move has been handled as an event, so the comparison is
  // retried until it does.
  QTRY_COMPARE(child<QStatusBar>("StatusBar")->currentMessage(), QStringLiteral("Open a file"));

  // A narrow window cuts the toolbar off at the right; what fits stays in place.
  window_->resize(300, window_->height());
  auto* strip = child<QWidget>("ToolBar1Strip");
  QTRY_VERIFY(strip->isVisible() && strip->width() <= 300);
  // At 300 pixels the button still fits, since it ends at 128 + 23 = 151, and it keeps the place
  // it has in the wide window.
  QCOMPARE(child<QToolButton>("ToolButton6")->mapTo(window_, QPoint(0, 0)).x(), 128);
}

void SdiMainTest::toolBarPlacesItsItems_data() {
  QTest::addColumn<QString>("name");
  // Measured from the toolbar's left edge. The items touch, so each left is the one before plus
  // its width: 5 + 23 = 28, 28 + 23 = 51, and so on up to 493. Changing one width moves every row
  // after it.
  QTest::addColumn<int>("left");
  QTest::addColumn<int>("width");
  QTest::addColumn<QString>("content");  // an action's name or a label's caption
  QTest::newRow("ToolButton9") << "ToolButton9" << 5 << 23 << "FileNew1";
  QTest::newRow("ToolButton1") << "ToolButton1" << 28 << 23 << "FileOpen1";
  QTest::newRow("ToolButton2") << "ToolButton2" << 51 << 23 << "FileSave1";
  // A gap of 8 pixels between two groups of buttons. It shows nothing, hence the empty content.
  QTest::newRow("ToolButton3") << "ToolButton3" << 74 << 8 << "";
  QTest::newRow("ToolButton4") << "ToolButton4" << 82 << 23 << "EditCut1";
  QTest::newRow("ToolButton5") << "ToolButton5" << 105 << 23 << "EditCopy1";
  QTest::newRow("ToolButton6") << "ToolButton6" << 128 << 23 << "EditPaste1";
  QTest::newRow("Label1") << "Label1" << 151 << 60 << "  Length: ";
  QTest::newRow("Edit2") << "Edit2" << 211 << 70 << "";
  QTest::newRow("Label2") << "Label2" << 281 << 37 << "  Sel: ";
  QTest::newRow("Edit3") << "Edit3" << 318 << 59 << "";
  QTest::newRow("Label4") << "Label4" << 377 << 41 << " From ";
  QTest::newRow("Edit4") << "Edit4" << 418 << 55 << "";
  QTest::newRow("Label3") << "Label3" << 473 << 20 << " to ";
  QTest::newRow("Edit5") << "Edit5" << 493 << 52 << "";
}

void SdiMainTest::toolBarPlacesItsItems() {
  QFETCH(QString, name);
  QFETCH(int, left);
  QFETCH(int, width);
  QFETCH(QString, content);
  auto* toolBar = child<QToolBar>("ToolBar1");
  auto* item = toolBar->findChild<QWidget*>(name);
  QVERIFY(item);
  QVERIFY(item->isVisible());
  const QPoint place = item->mapTo(toolBar, QPoint(0, 0));
  QCOMPARE(place.x(), left);
  QCOMPARE(place.y(), 2);
  QCOMPARE(item->width(), width);
  QCOMPARE(item->height(), 22);
  // The type of the item found decides which further checks apply. Fields and the gap get the
  // checks on place and size alone, and their content column is not used.
  if (auto* button = qobject_cast<QToolButton*>(item)) {
    QAction* shown = button->defaultAction();
    QCOMPARE(shown, action(content.toLatin1().constData()));
    QCOMPARE(button->toolTip(), shown->toolTip());
    QVERIFY(!button->icon().isNull());
  }
  if (auto* label = qobject_cast<QLabel*>(item)) {
    QCOMPARE(label->text(), content);
    QCOMPARE(label->font().pixelSize(), 13);
  }
}

void SdiMainTest::readouts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("pixelSize");
  QTest::addColumn<QColor>("colour");
  // The text a new window starts with, before any page has been shown. From, for example, starts
  // as "0" and becomes "1" once the empty editor's caret at offset 0 is written as 0 + 1.
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("tabStop");
  QTest::addColumn<QString>("shownText");  // once the Input page shows its empty editor
  const QColor windowText = QApplication::palette().color(QPalette::WindowText);
  QTest::newRow("Length") << "Edit2" << 11 << windowText << "" << false << "0";
  QTest::newRow("Sel") << "Edit3" << 11 << QColor(255, 0, 0) << "0" << false << "0";
  QTest::newRow("From") << "Edit4" << 13 << QColor(0, 128, 0) << "0" << true << "1";
  QTest::newRow("To") << "Edit5" << 13 << QColor(0, 128, 0) << "" << true << "";
}

void SdiMainTest::readouts() {
  QFETCH(QString, name);
  QFETCH(int, pixelSize);
  QFETCH(QColor, colour);
  QFETCH(QString, text);
  QFETCH(bool, tabStop);
  QFETCH(QString, shownText);
  // A second window that is never shown. The running one has already shown its Input page, which
  // wrote over the starting texts, so those can be read only here.
  const TSDIAppForm created;
  QCOMPARE(created.findChild<QLineEdit*>(name)->text(), text);
  auto* field = window_->findChild<QLineEdit*>(name);
  QVERIFY(field);
  QVERIFY(field->isReadOnly());
  QVERIFY(!field->hasFrame());
  QCOMPARE(field->font().pixelSize(), pixelSize);
  QVERIFY(field->font().bold());
  QCOMPARE(field->palette().color(QPalette::Text), colour);
  QCOMPARE(field->text(), shownText);
  // Length and Sel are passed over by the Tab key, but the next check requires that a click can
  // still focus them, so that their text can be selected.
  QCOMPARE(bool(field->focusPolicy() & Qt::TabFocus), tabStop);
  QVERIFY(field->focusPolicy() & Qt::ClickFocus);
}

void SdiMainTest::pagesAndTabs() {
  QTabWidget* control = pages();
  QCOMPARE(control->count(), 3);
  const QStringList captions = {"Input", "Reverse/Complement", "Translate"};
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(control->tabText(i), captions[i]);
    // Page index i belongs to TabSheet i + 1 and to memo(i + 1): the object names count from 1,
    // the index from 0.
    QCOMPARE(control->widget(i)->objectName(), QStringLiteral("TabSheet%1").arg(i + 1));
    QVERIFY(control->widget(i)->isAncestorOf(memo(i + 1)));
  }
  QCOMPARE(window_->activePageIndex(), 0);
  QVERIFY(memo(1)->isVisible());

  auto* reverse = child<QTabBar>("TabControl1");
  auto* translate = child<QTabBar>("TabControl2");
  QVERIFY(child<QWidget>("TabSheet2")->isAncestorOf(reverse));
  QVERIFY(child<QWidget>("TabSheet3")->isAncestorOf(translate));
  const QStringList reverseTabs = {"Reverse", "Complement", "Reverse + Complement"};
  const QStringList frameTabs = {"First Frame", "Second Frame", "Third Frame"};
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(reverse->tabText(i), reverseTabs[i]);
    QCOMPARE(translate->tabText(i), frameTabs[i]);
  }
  QCOMPARE(reverse->currentIndex(), 0);
  QCOMPARE(translate->currentIndex(), 0);
  // Each tab bar stands above its editor.
  clickPage(1);
  // The page is clicked open before this comparison, since Qt gives the controls of a page their
  // final places when the page is shown.
  QVERIFY(reverse->geometry().bottom() < memo(2)->geometry().top());
}

void SdiMainTest::actionsCarryCaptionsHintsAndKeys_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("toolTip");
  QTest::addColumn<QString>("statusTip");
  QTest::addColumn<QKeySequence>("shortcut");
  QTest::addColumn<bool>("picture");
  // An empty key sequence stands for an action without a shortcut and compares equal to the one
  // such an action reports.
  const QKeySequence none;
  QTest::newRow("FileNew1") << "FileNew1" << "&New" << "New" << "Create a new file"
                            << QKeySequence("Ctrl+N") << true;
  QTest::newRow("FileOpen1") << "FileOpen1" << "&Open" << "Open" << "Open a file"
                             << QKeySequence("Ctrl+O") << true;
  QTest::newRow("FileSave1") << "FileSave1" << "&Save" << "Save" << "Save current file"
                             << QKeySequence("Ctrl+S") << true;
  QTest::newRow("FileExit1") << "FileExit1" << "E&xit" << "Exit" << "Exit application" << none
                             << false;
  QTest::newRow("EditCut1") << "EditCut1" << "Cu&t" << "Cut"
                            << "Cuts the selection and puts it on the Clipboard"
                            << QKeySequence("Ctrl+X") << true;
  QTest::newRow("EditCopy1") << "EditCopy1" << "&Copy" << "Copy"
                             << "Copies the selection and puts it on the Clipboard"
                             << QKeySequence("Ctrl+C") << true;
  QTest::newRow("EditPaste1") << "EditPaste1" << "&Paste" << "Paste"
                              << "Inserts Clipboard contents" << QKeySequence("Ctrl+V") << true;
  QTest::newRow("HelpAbout1") << "HelpAbout1" << "&About..." << "About"
                              << "Displays program information, version number, and copyright"
                              << none << false;
  QTest::newRow("SelectAll1") << "SelectAll1" << "Select &All" << "Select All"
                              << "Selects the entire document" << QKeySequence("Ctrl+A") << false;
  // Empty hints mean that the action has none. The status tip is then expected to be empty, while
  // the tool tip is not compared.
  QTest::newRow("SelFromTo1") << "SelFromTo1" << "Sel From... To..." << "" << ""
                              << QKeySequence("Ctrl+F") << false;
  QTest::newRow("CopyToInputWindow1") << "CopyToInputWindow1" << "Copy To Input Window"
                                      << "Copy Window Content To Input Window"
                                      << "Copy Window Content To Input Window" << none << false;
  QTest::newRow("String1") << "String1" << "String" << "Find String" << "Find String"
                           << QKeySequence("F2") << false;
  QTest::newRow("FindNext1") << "FindNext1" << "Find Next" << "Find Next" << "Find Next"
                             << QKeySequence("F3") << false;
  QTest::newRow("FindORF1") << "FindORF1" << "Find ORF" << "Find First Open Reading Frame"
                            << "Find First Open Reading Frame" << none << false;
  QTest::newRow("NextORF1") << "NextORF1" << "Next ORF" << "Find Next Open Reading Frame"
                            << "Find Next Open Reading Frame" << none << false;
  QTest::newRow("oRNA1") << "oRNA1" << "To RNA" << "Convert a DNA sequence to a RNA sequence"
                         << "Convert a DNA sequence to a RNA sequence" << none << false;
  QTest::newRow("oDNA1") << "oDNA1" << "To DNA" << "Convert a RNA sequence to a DNA sequence"
                         << "Convert a RNA sequence to a DNA sequence" << none << false;
  QTest::newRow("oUpperCase1") << "oUpperCase1" << "To UpperCase" << "Convert all to uppercase"
                               << "Convert all to uppercase" << none << false;
  QTest::newRow("oLowerCase1") << "oLowerCase1" << "To LowerCase" << "Convert all to lowercase"
                               << "Convert all to lowercase" << none << false;
  QTest::newRow("Format1") << "Format1" << "Format" << "" << "" << none << false;
  QTest::newRow("DNATyping1") << "DNATyping1" << "DNA Typing" << "" << "" << none << false;
}

void SdiMainTest::actionsCarryCaptionsHintsAndKeys() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, toolTip);
  QFETCH(QString, statusTip);
  QFETCH(QKeySequence, shortcut);
  QFETCH(bool, picture);
  QAction* item = action(name.toLatin1().constData());
  QCOMPARE(item->text(), caption);
  // QAction makes up a tool tip from the caption when none was set, so a row without one has
  // nothing fixed to compare with.
  if (!toolTip.isEmpty()) QCOMPARE(item->toolTip(), toolTip);
  QCOMPARE(item->statusTip(), statusTip);
  QCOMPARE(item->shortcut(), shortcut);
  QCOMPARE(!item->icon().isNull(), picture);
}

void SdiMainTest::menusHoldTheirItems_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<QStringList>("items");  // object names, in order
  // Runs in step with the object names. An empty caption marks a separator, which has a name too,
  // such as N1.
  QTest::addColumn<QStringList>("captions");
  QTest::newRow("File") << "File1" << "&File" << "File related commands"
                        << QStringList{"FileNewItem", "FileOpenItem", "OpenRecord1",
                                       "FileSaveItem", "N1", "FileExitItem"}
                        << QStringList{"&New", "&Open", "Open &Record...", "&Save", "",
                                       "E&xit"};
  QTest::newRow("Edit") << "Edit1" << "&Edit" << "Edit commands"
                        << QStringList{"CutItem", "CopyItem", "PasteItem", "SelectAll1",
                                       "SelFromTo1", "N3", "CopyToInputWindow1"}
                        << QStringList{"Cu&t", "&Copy", "&Paste", "Select &All",
                                       "Sel From... To...", "", "Copy To Input Window"};
  QTest::newRow("Find") << "Find1" << "Find" << "Find"
                        << QStringList{"String1", "FindNext1", "FindORF1", "NextORF1"}
                        << QStringList{"String", "Find Next", "Find ORF", "Next ORF"};
  QTest::newRow("Input Sequence")
      << "Sequence1" << "Input Sequence" << "Sequence related commands"
      << QStringList{"oRNA1", "oDNA1", "N2", "oUpperCase1", "oLowerCase1", "Format1"}
      << QStringList{"To RNA", "To DNA", "", "To UpperCase", "To LowerCase", "Format"};
  QTest::newRow("Options") << "Options1" << "Options" << "" << QStringList{"DNATyping1"}
                           << QStringList{"DNA Typing"};
  QTest::newRow("Help") << "Help1" << "&Help" << "Help topics" << QStringList{"HelpAboutItem"}
                        << QStringList{"&About..."};
}

void SdiMainTest::menusHoldTheirItems() {
  QFETCH(QString, menu);
  QFETCH(QString, caption);
  QFETCH(QString, hint);
  QFETCH(QStringList, items);
  QFETCH(QStringList, captions);
  const QList<QAction*> topMenus = window_->menuBar()->actions();
  const QStringList order = {"File1", "Edit1", "Find1", "Sequence1", "Options1", "Help1"};
  auto* shown = window_->menuBar()->findChild<QMenu*>(menu);
  QVERIFY(shown);
  // The position in the menu bar is checked through the index of the same name in the expected
  // order, so one row per menu covers the order of all of them.
  QCOMPARE(topMenus.indexOf(shown->menuAction()), order.indexOf(menu));
  QCOMPARE(shown->title(), caption);
  QCOMPARE(shown->menuAction()->statusTip(), hint);
  const QList<QAction*> actions = shown->actions();
  // Comes before the loop because the loop indexes both expected lists by the menu's own count.
  QCOMPARE(actions.size(), items.size());
  for (qsizetype i = 0; i < actions.size(); ++i) {
    QCOMPARE(actions[i]->objectName(), items[i]);
    QCOMPARE(actions[i]->text(), captions[i]);
    QCOMPARE(actions[i]->isSeparator(), captions[i].isEmpty());
  }
  // An item that shows an action carries the action's picture, hints and key.
  if (menu == "File1") {
    // FileNewItem is a menu item of its own, not the FileNew1 action, so what it shares with that
    // action has to be checked on the item.
    QAction* item = actions[0];
    QCOMPARE(item->shortcut(), QKeySequence("Ctrl+N"));
    QCOMPARE(item->statusTip(), QStringLiteral("Create a new file"));
    QVERIFY(!item->icon().isNull());
  }
}

// ---- Enabling ----

void SdiMainTest::openingAMenuSetsItsItemsByPage_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("menu");
  // Items in neither list are not checked for that page. The conversions work on the Input page
  // alone, the ORF searches everywhere but on Translate, and copying to the Input only from
  // Reverse/Complement.
  QTest::addColumn<QStringList>("enabled");
  QTest::addColumn<QStringList>("disabled");
  const QStringList conversions = {"oRNA1", "oDNA1", "oUpperCase1", "oLowerCase1"};
  const QStringList orf = {"FindORF1", "NextORF1"};
  QTest::newRow("Input: Edit") << 0 << "Edit1" << QStringList{"SelectAll1", "SelFromTo1"}
                               << QStringList{"CopyToInputWindow1"};
  QTest::newRow("Reverse: Edit") << 1 << "Edit1" << QStringList{"CopyToInputWindow1"}
                                 << QStringList{};
  QTest::newRow("Translate: Edit") << 2 << "Edit1" << QStringList{"SelectAll1"}
                                   << QStringList{"CopyToInputWindow1"};
  QTest::newRow("Input: Find") << 0 << "Find1" << orf + QStringList{"String1"} << QStringList{};
  QTest::newRow("Reverse: Find") << 1 << "Find1" << orf << QStringList{};
  QTest::newRow("Translate: Find") << 2 << "Find1" << QStringList{"String1", "FindNext1"} << orf;
  QTest::newRow("Input: Sequence") << 0 << "Sequence1" << conversions + QStringList{"Format1"}
                                   << QStringList{};
  QTest::newRow("Reverse: Sequence") << 1 << "Sequence1" << QStringList{"Format1"}
                                     << conversions;
  QTest::newRow("Translate: Sequence") << 2 << "Sequence1" << QStringList{"Format1"}
                                       << conversions;
  QTest::newRow("Input: Options") << 0 << "Options1" << QStringList{"DNATyping1"}
                                  << QStringList{};
  QTest::newRow("Reverse: Options") << 1 << "Options1" << QStringList{"DNATyping1"}
                                    << QStringList{};
  QTest::newRow("Translate: Options") << 2 << "Options1" << QStringList{}
                                      << QStringList{"DNATyping1"};
}

void SdiMainTest::openingAMenuSetsItsItemsByPage() {
  QFETCH(int, page);
  QFETCH(QString, menu);
  QFETCH(QStringList, enabled);
  QFETCH(QStringList, disabled);
  // Open the menu on another page first, so that each state must be set afresh.
  const int other = (page + 1) % 3;
  clickPage(other);
  QTest::keyClick(openMenu(menu.toLatin1().constData()), Qt::Key_Escape);
  clickPage(page);
  QMenu* shown = openMenu(menu.toLatin1().constData());
  // The states are read while the menu is still open, after its open handler has run for this
  // page.
  for (const QString& name : enabled) QVERIFY2(action(name.toLatin1().constData())->isEnabled(), qPrintable(name));
  for (const QString& name : disabled) QVERIFY2(!action(name.toLatin1().constData())->isEnabled(), qPrintable(name));
  QTest::keyClick(shown, Qt::Key_Escape);
}

void SdiMainTest::aShortcutRunsItsMenusOpenHandlerFirst_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QKeySequence>("key");
  // Not the item that the key triggers but a neighbour in the same menu. Ctrl+C copies, yet
  // CopyToInputWindow1 must come out right too, which shows that the Edit menu's open handler ran
  // for the shortcut.
  QTest::addColumn<QString>("item");
  QTest::addColumn<bool>("enabled");
  // Three pages with two keys make six rows. The page number goes into the row name to keep the
  // names distinct.
  for (int page : {0, 1, 2}) {
    const QByteArray name = QByteArray::number(page);
    QTest::newRow("Ctrl+C, page " + name) << page << QKeySequence("Ctrl+C")
                                          << "CopyToInputWindow1" << (page == 1);
    QTest::newRow("F3, page " + name) << page << QKeySequence("F3") << "FindORF1" << (page != 2);
  }
}

void SdiMainTest::aShortcutRunsItsMenusOpenHandlerFirst() {
  QFETCH(int, page);
  QFETCH(QKeySequence, key);
  QFETCH(QString, item);
  QFETCH(bool, enabled);
  clickPage(page);
  // Leave the item in the opposite state, as an earlier opening on another page would.
  action(item.toLatin1().constData())->setEnabled(!enabled);
  press(key);
  QCOMPARE(action(item.toLatin1().constData())->isEnabled(), enabled);
}

// ---- File commands ----

void SdiMainTest::newEmptiesTheEditorsAndShowsTheInputPage() {
  memo(1)->setText(QByteArray("ACGT"));
  clickPage(1);
  clickTab(child<QTabBar>("TabControl1"), 2);
  memo(3)->setText(QByteArray("MK"));
  // Attached after the texts and pages are prepared, so that the log holds nothing but what New
  // causes. The emptying of the editors leaves no change event in it.
  EventLog log(window_);
  press(QKeySequence("Ctrl+N"));
  // The focus was on the page left (its tab row): the Input editor takes it.
  QCOMPARE(log.events, (QStringList{"TabSheet1Show", "Memo1Enter"}));
  QCOMPARE(window_->activePageIndex(), 0);
  for (int i = 1; i <= 3; ++i) QCOMPARE(memo(i)->textLength(), 0);
  // New empties the editor of the Reverse/Complement page but leaves its chosen tab alone.
  QCOMPARE(child<QTabBar>("TabControl1")->currentIndex(), 2);

  // On the Input page New raises no event at all.
  memo(1)->setText(QByteArray("AC"));
  log.events.clear();
  press(QKeySequence("Ctrl+N"));
  QCOMPARE(log.events, QStringList{});
  QCOMPARE(memo(1)->textLength(), 0);
}

void SdiMainTest::openCleansTheFileAndRemembersItsName() {
  const QString name = path("lacz.fa");
  // Has a header line, a blank inside a line and blanks at both ends of a line. Cleaning drops the
  // header and joins "ACGT AC" and "  gtt  " to "ACGTACgtt", with the case kept.
  WriteFile(name, ">seq1\nACGT AC\n  gtt  \n");
  memo(1)->setText(QByteArray("OLD"));
  // Starting on another page makes the switch back to the Input visible as the first event. The
  // click also leaves the focus on the page tab row, so the Input editor does not take it and no
  // Memo1Enter is logged.
  clickPage(2);
  EventLog log(window_);
  AnswerFileDialog(name);
  press(QKeySequence("Ctrl+O"));
  QCOMPARE(memo(1)->text(), QByteArray("ACGTACgtt"));
  QCOMPARE(memo(2)->textLength(), 0);
  QCOMPARE(memo(3)->textLength(), 0);
  QCOMPARE(window_->activePageIndex(), 0);
  // Shown, then the load, the text without its header and the cleaned text.
  QCOMPARE(log.events,
           (QStringList{"TabSheet1Show", "Memo1Change", "Memo1Change", "Memo1Change"}));

  // The dialog proposes the name last chosen, also after another name was typed and
  // cancelled, until New makes it forget.
  auto typeAndCancel = [] {
    // Registers the answer for one dialog only, so it has to be called again before each shortcut
    // that should meet it. Escape is typed into the name field after the text is set, which closes
    // the dialog without choosing.
    OnNextModal<QFileDialog>([](QFileDialog* dialog) {
      QLineEdit* field = FileNameField(dialog);
      field->setText(QStringLiteral("typed.fa"));
      QTest::keyClick(field, Qt::Key_Escape);
    });
  };
  QString proposed;
  // With an empty name the dialog is cancelled, and the name it proposed is handed back through
  // the pointer.
  AnswerFileDialog({}, &proposed);
  press(QKeySequence("Ctrl+O"));
  QCOMPARE(proposed, QStringLiteral("lacz.fa"));
  typeAndCancel();
  press(QKeySequence("Ctrl+O"));
  AnswerFileDialog({}, &proposed);
  press(QKeySequence("Ctrl+O"));
  QCOMPARE(proposed, QStringLiteral("lacz.fa"));
  press(QKeySequence("Ctrl+N"));
  AnswerFileDialog({}, &proposed);
  press(QKeySequence("Ctrl+O"));
  QCOMPARE(proposed, QString());
  // A name typed and then cancelled must not be taken up when nothing is remembered either: the
  // dialog after it starts empty again.
  typeAndCancel();
  press(QKeySequence("Ctrl+O"));
  AnswerFileDialog({}, &proposed);
  press(QKeySequence("Ctrl+O"));
  QCOMPARE(proposed, QString());
}

void SdiMainTest::openDialogListsEveryFile() {
  // The name has no dot, so a filter "*.*" taken literally would leave it out. The second file has
  // one.
  WriteFile(path("sequence"), "ACGT");
  WriteFile(path("other.txt"), "ACGT");
  QStringList filters;
  QStringList enabled;  // the files the dialog's views list as ones to choose
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    filters = dialog->nameFilters();
    dialog->setDirectory(files_.path());
    // The views show the dialog's folder model through its proxy.
    QAbstractProxyModel* shown = dialog->proxyModel();
    auto* folder = shown ? qobject_cast<QFileSystemModel*>(shown->sourceModel()) : nullptr;
    for (const char* name : {"sequence", "other.txt"}) {
      // QFileSystemModel reads a folder in the background, so an entry may be missing at first.
      // The wait is limited to five seconds; if it runs out, the list stays short and the
      // comparison at the end fails.
      if (!folder || !QTest::qWaitFor([&] { return folder->index(path(name)).isValid(); }, 5000)) {
        break;
      }
      // The dialog's views work on the proxy, so the index is translated from the folder model
      // before its flags are read. A file that the filter shuts out is invalid or disabled there.
      const QModelIndex index = shown->mapFromSource(folder->index(path(name)));
      if (shown->flags(index) & Qt::ItemIsEnabled) enabled << name;
    }
    dialog->reject();
  });
  press(QKeySequence("Ctrl+O"));
  QCOMPARE(filters, QStringList{"All Files (*.*)"});
  QCOMPARE(enabled, (QStringList{"sequence", "other.txt"}));
}

void SdiMainTest::openOfANameThatCannotBeOpenedKeepsEverything_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("missing") << "missing-file";
  // Treats a plain file as if it were a folder, so the path fails although its first part exists.
  QTest::newRow("inside a file") << "plain.txt/inside";
}

void SdiMainTest::openOfANameThatCannotBeOpenedKeepsEverything() {
  QFETCH(QString, name);
  WriteFile(path("plain.txt"), "ACGT");
  const QString full = files_.filePath(name);
  memo(1)->setText(QByteArray("ACGTTT"));
  // Picking the page fills the second editor with the reversed Input and makes it the active page,
  // giving the failed open something it could wrongly disturb.
  clickPage(1);
  const QByteArray reversed = memo(2)->text();
  memo(3)->setText(QByteArray("MK*"));
  EventLog log(window_);
  BoxSeen box;
  AnswerFileDialog(full);
  AnswerErrorBox(&box, window_);
  press(QKeySequence("Ctrl+O"));
  // The box may appear only after the shortcut has returned, so the test keeps handling events
  // until it has been seen.
  QTRY_VERIFY(box.shown);
  QCOMPARE(box.text, QStringLiteral("Cannot open file %1.").arg(full));
  QCOMPARE(box.icon, QMessageBox::Critical);
  QVERIFY(box.onlyOk);
  QCOMPARE(memo(1)->text(), QByteArray("ACGTTT"));
  QCOMPARE(memo(2)->text(), reversed);
  QCOMPARE(memo(3)->text(), QByteArray("MK*"));
  QCOMPARE(window_->activePageIndex(), 1);
  // Not even a show or change handler may run: the failure has to be found before any editor or
  // page is touched.
  QCOMPARE(log.events, QStringList{});
}

void SdiMainTest::openOfAFileStartingWithNulStillCountsAsAChange() {
  const QString name = path("binary");
  // The length 5 is given explicitly because the first byte is a NUL; without it the array would
  // end there and be empty.
  WriteFile(name, QByteArray("\0ACGT", 5));
  memo(1)->setText(QByteArray("ACGT"));
  QSignalSpy changes(memo(1), &SequenceEditor::changed);
  AnswerFileDialog(name);
  press(QKeySequence("Ctrl+O"));
  QCOMPARE(memo(1)->textLength(), 0);
  // The loaded text stops at the leading NUL, so the editor ends up empty in place of ACGT. That
  // is still one change, not none and not two.
  QCOMPARE(changes.count(), 1);
}

void SdiMainTest::cancelledDialogsChangeNothing() {
  memo(1)->setText(QByteArray("ACGT"));
  const QString saved = path("never");
  // An empty name makes the helper cancel the dialog.
  AnswerFileDialog({});
  press(QKeySequence("Ctrl+O"));
  AnswerFileDialog({});
  press(QKeySequence("Ctrl+S"));
  QCOMPARE(memo(1)->text(), QByteArray("ACGT"));
  QVERIFY(!QFile::exists(saved));
}

void SdiMainTest::saveWritesTheActivePagesEditor_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QByteArray>("saved");
  QTest::newRow("Input, kept as held") << 0 << QByteArray("ACG\r\nTTA\r\n")
                                       << QByteArray("ACG\r\nTTA\r\n");
  // The file gets the page's computed text, not the Input. The single line break of the Input
  // comes out as two in the reversal, and both are saved.
  QTest::newRow("Reverse") << 1 << QByteArray("ACG\r\nTTA") << QByteArray("ATT\r\n\r\nGCA");
  // ATG, AAA and TAG give M, K and the stop sign *, and those three characters are what the file
  // must hold.
  QTest::newRow("Translate, not the Input") << 2 << QByteArray("ATGAAATAG")
                                            << QByteArray("MK*");
  QTest::newRow("empty editor") << 0 << QByteArray() << QByteArray();
}

void SdiMainTest::saveWritesTheActivePagesEditor() {
  QFETCH(int, page);
  QFETCH(QByteArray, input);
  QFETCH(QByteArray, saved);
  memo(1)->setText(input);
  clickPage(page);
  const QString name = path("saved.txt");
  AnswerFileDialog(name);
  press(QKeySequence("Ctrl+S"));
  QCOMPARE(ReadFile(name), saved);
  QCOMPARE(window_->activePageIndex(), page);
  QCOMPARE(memo(1)->text(), input);
}

void SdiMainTest::saveReplacesWithoutAskingAndRemembersTheName() {
  const QString name = path("out.seq");
  // Longer than the new text, so that any part of the old content left behind by the save would
  // show in the comparison.
  WriteFile(name, "a much longer text that was there before");
  memo(1)->setText(QByteArray("ACGT"));
  AnswerFileDialog(name);
  press(QKeySequence("Ctrl+S"));
  QCOMPARE(ReadFile(name), QByteArray("ACGT"));
  // New makes only the open dialog forget.
  press(QKeySequence("Ctrl+N"));
  QString proposed;
  AnswerFileDialog({}, &proposed);
  press(QKeySequence("Ctrl+S"));
  QCOMPARE(proposed, QStringLiteral("out.seq"));
}

void SdiMainTest::saveFailureShowsTheBoxAndTheWindowGoesOn() {
  memo(1)->setText(QByteArray("ACGT"));
  // The folder does not exist, so the file cannot be created and the save fails before anything is
  // written.
  const QString name = path("no-such-folder/out.txt");
  BoxSeen box;
  AnswerFileDialog(name);
  AnswerErrorBox(&box, window_);
  press(QKeySequence("Ctrl+S"));
  QTRY_VERIFY(box.shown);
  QCOMPARE(box.text, QStringLiteral("Cannot create file %1.").arg(name));
  QCOMPARE(memo(1)->text(), QByteArray("ACGT"));
  // The window takes the next command.
  press(QKeySequence("Ctrl+N"));
  QCOMPARE(memo(1)->textLength(), 0);
}

void SdiMainTest::aLongSaveShowsItsProgressAndCanBeCancelled_data() {
  QTest::addColumn<bool>("cancel");
  QTest::newRow("cancelled") << true;
  QTest::newRow("waited out") << false;
}

void SdiMainTest::aLongSaveShowsItsProgressAndCanBeCancelled() {
  // A pipe that the test starts to empty only once the dialog shows holds the save up until
  // then, however fast the machine.
  QFETCH(bool, cancel);
  // 40 << 20 is 41943040 bytes, far more than a pipe holds, so the writer has to wait until
  // someone reads.
  const QByteArray text(qsizetype{40} << 20, 'A');  // more than one of the save's chunks
  memo(1)->setText(text);
  const QString name = path("pipe");
  // The folder is shared by both rows, and mkfifo fails if the name is already taken.
  QFile::remove(name);
  QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
  // Opened before the save, since opening a pipe for writing would otherwise wait for a reader.
  // O_NONBLOCK lets this open return without a writer and lets a read on an empty pipe return at
  // once.
  const int reader = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK);
  QVERIFY(reader >= 0);
  qint64 received = 0;
  auto drain = [&] {
    char buffer[1 << 16];
    // Reads until the pipe is empty for now or its writer has gone: read then gives -1 or 0, both
    // of which end the loop. Called again, it carries on counting.
    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) received += got;
  };
  QTimer draining;
  // Fires from the event loop that runs while the save is under way, so the pipe is emptied a
  // little at a time in the same thread.
  draining.setInterval(1);
  connect(&draining, &QTimer::timeout, drain);
  QString title, caption;
  OnNextModal<QProgressDialog>([&](QProgressDialog* dialog) {
    title = dialog->windowTitle();
    caption = dialog->labelText().section(QLatin1Char('\n'), 0, 0);
    if (cancel) QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    // Started after a cancel as well, so that a write waiting on the full pipe can finish and the
    // save can come to its end.
    draining.start();
  });
  BoxSeen box;
  AnswerFileDialog(name);
  // No box is expected, but an answer is registered all the same: an unexpected one is closed and
  // recorded instead of holding up the test.
  AnswerErrorBox(&box, window_);
  press(QKeySequence("Ctrl+S"));
  draining.stop();
  // Collects what was still in the pipe when the timer stopped. Without it the count of a complete
  // save could fall short.
  drain();
  ::close(reader);
  QCOMPARE(title, QStringLiteral("Mirelta"));
  QCOMPARE(caption, QStringLiteral("Saving pipe…"));
  QVERIFY(!box.shown);  // a cancel is no error
  if (cancel) {
    // A cancelled save may already have passed on some of the text, so the count has to be smaller
    // than the whole but need not be zero.
    QVERIFY(received < text.size());
  } else {
    QCOMPARE(received, text.size());
  }
  // The progress dialog must be gone after both endings, or the window would take no further
  // input.
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QCOMPARE(memo(1)->text(), text);
  QCOMPARE(window_->activePageIndex(), 0);
}

void SdiMainTest::aLongOpenShowsItsProgressAndCanBeCancelled_data() {
  QTest::addColumn<bool>("cancel");
  QTest::newRow("cancelled") << true;
  QTest::newRow("waited out") << false;
}

void SdiMainTest::aLongOpenShowsItsProgressAndCanBeCancelled() {
  // A pipe that gives part of its text and then waits holds the load up until the dialog
  // shows, however fast the machine.
  QFETCH(bool, cancel);
  memo(1)->setText(QByteArray("ACGTTT"));
  clickPage(1);
  const QByteArray reversed = memo(2)->text();
  memo(3)->setText(QByteArray("MK*"));
  // Kept so that a cancelled load can be shown to have left the four fields alone.
  const QStringList readouts = {child<QLineEdit>("Edit2")->text(), child<QLineEdit>("Edit3")->text(),
                                child<QLineEdit>("Edit4")->text(), child<QLineEdit>("Edit5")->text()};
  // Holds a header and one line but does not end, so the load has to wait for more and the
  // progress dialog gets time to show.
  SlowPipe pipe(path("pipe"), ">seq\nAC GT\n");
  QString caption;
  OnNextModal<QProgressDialog>([&](QProgressDialog* dialog) {
    caption = dialog->labelText().section(QLatin1Char('\n'), 0, 0);
    if (cancel) {
      QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    } else {
      // The rest of the text and its end are supplied from inside the dialog's handler. The load
      // then finishes by itself, and the cleaned text joins both parts: "AC GT" and "gg" become
      // ACGTgg.
      pipe.Feed("gg\n");
      pipe.End();
    }
  });
  EventLog log(window_);
  BoxSeen box;
  AnswerFileDialog(path("pipe"));
  AnswerErrorBox(&box, window_);
  press(QKeySequence("Ctrl+O"));
  QCOMPARE(caption, QStringLiteral("Opening pipe…"));
  QVERIFY(!box.shown);  // a cancel is no error
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  if (cancel) {
    // Editors, page and readouts as they were.
    QCOMPARE(memo(1)->text(), QByteArray("ACGTTT"));
    QCOMPARE(memo(2)->text(), reversed);
    QCOMPARE(memo(3)->text(), QByteArray("MK*"));
    QCOMPARE(window_->activePageIndex(), 1);
    // Even though part of the file had been read by the time of the cancel, no handler ran: the
    // new text is not put into the editors piece by piece.
    QCOMPARE(log.events, QStringList{});
    QCOMPARE((QStringList{child<QLineEdit>("Edit2")->text(), child<QLineEdit>("Edit3")->text(),
                          child<QLineEdit>("Edit4")->text(), child<QLineEdit>("Edit5")->text()}),
             readouts);
  } else {
    QCOMPARE(memo(1)->text(), QByteArray("ACGTgg"));
    QCOMPARE(memo(2)->textLength(), 0);
    QCOMPARE(window_->activePageIndex(), 0);
  }
}

void SdiMainTest::exitClosesTheWindow() {
  chooseItem("File1", "FileExitItem");
  // Leaving through the menu hides the window but does not delete it, so it can still be asked
  // here.
  QVERIFY(!window_->isVisible());
}

// ---- Result pages ----

void SdiMainTest::aPickedPageShowsThenRecomputes_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<QStringList>("events");
  QTest::addColumn<QByteArray>("result");
  // The show handler comes before the change, so it still sees the editor's old text; the
  // recompute then writes ACATTG reversed.
  QTest::newRow("Reverse/Complement") << 1 << QStringList{"TabSheet2Show", "Memo2Change"}
                                      << QByteArray("GTTACA");
  // ACA gives T and TTG gives L, so six letters become two.
  QTest::newRow("Translate") << 2 << QStringList{"TabSheet3Show", "Memo3Change"}
                             << QByteArray("TL");
  // The Input page has nothing to compute: it is only shown, and its text stays.
  QTest::newRow("Input") << 0 << QStringList{"TabSheet1Show"} << QByteArray("ACATTG");
}

void SdiMainTest::aPickedPageShowsThenRecomputes() {
  QFETCH(int, page);
  QFETCH(QStringList, events);
  QFETCH(QByteArray, result);
  memo(1)->setText(QByteArray("ACATTG"));
  // The Input page is the active one at the start, and clicking the tab already selected runs
  // nothing. Another page is picked first to make the click count.
  if (page == 0) clickPage(1);
  EventLog log(window_);
  clickPage(page);
  QCOMPARE(log.events, events);
  QCOMPARE(memo(page + 1)->text(), result);
  if (page != 0) QCOMPARE(memo(page + 1)->selStart(), 0);
}

void SdiMainTest::pickingTheSelectedTabRunsNothing() {
  memo(1)->setText(QByteArray("ACGT"));
  clickPage(1);
  // Serves as a marker: a recompute would replace it with the reversed Input.
  memo(2)->setText(QByteArray("edited by hand"));
  EventLog log(window_);
  clickPage(1);
  clickTab(child<QTabBar>("TabControl1"), 0);
  QCOMPARE(log.events, QStringList{});
  QCOMPARE(memo(2)->text(), QByteArray("edited by hand"));
}

void SdiMainTest::aPageSetByACommandOnlyShows() {
  memo(1)->setText(QByteArray("ACGT"));
  clickPage(2);
  EventLog log(window_);
  // Setting the index shows the page without computing it, unlike a click on its tab. The second
  // editor is therefore still empty although the Input holds ACGT.
  window_->setActivePageIndex(1);
  QCOMPARE(log.events, QStringList{"TabSheet2Show"});
  QCOMPARE(memo(2)->textLength(), 0);
  // Setting the index it already has must not run the show handler again, so the log stays at one
  // entry.
  window_->setActivePageIndex(1);
  QCOMPARE(log.events, QStringList{"TabSheet2Show"});
}

void SdiMainTest::reverseComplementTabs_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QByteArray>("result");
  // Counts the writes that alter the text. Reverse + Complement first writes the reversal and then
  // its complement, which makes two.
  QTest::addColumn<int>("changes");
  QTest::newRow("Reverse") << 0 << QByteArray("ACG\r\nTTA") << QByteArray("ATT\r\n\r\nGCA") << 1;
  QTest::newRow("Complement") << 1 << QByteArray("ACG\r\nTTA") << QByteArray("TGC\r\nAAT") << 1;
  QTest::newRow("Reverse + Complement") << 2 << QByteArray("ACG\r\nTTA")
                                        << QByteArray("TAA\r\n\r\nCGT") << 2;
  // The result equals the empty text already there, so neither write counts as a change.
  QTest::newRow("empty Input") << 2 << QByteArray() << QByteArray() << 0;
}

void SdiMainTest::reverseComplementTabs() {
  QFETCH(int, tab);
  QFETCH(QByteArray, input);
  QFETCH(QByteArray, result);
  QFETCH(int, changes);
  auto* tabs = child<QTabBar>("TabControl1");
  clickPage(1);
  // Reverse is the tab selected at the start, and clicking a selected tab does nothing. Moving to
  // Complement first lets the click under test count.
  if (tab == 0) clickTab(tabs, 1);
  clickPage(0);
  memo(1)->setText(input);
  clickPage(1);
  // Showing the page has already computed a result. It is removed before the spy is attached, so
  // that the writes counted come from the click and differ from what is there.
  memo(2)->clear();
  QSignalSpy written(memo(2), &SequenceEditor::changed);
  clickTab(tabs, tab);
  QCOMPARE(memo(2)->text(), result);
  QCOMPARE(written.count(), changes);
}

void SdiMainTest::repickingWritesTheSameResultsAgain() {
  auto* tabs = child<QTabBar>("TabControl1");
  memo(1)->setText(QByteArray("ACGTT"));
  clickPage(1);
  // A selection at 2 of length 2 cannot survive a real change, which puts the caret back to the
  // start, so it tells an equal write from a new one.
  memo(2)->setSelStart(2);
  memo(2)->setSelLength(2);
  QSignalSpy written(memo(2), &SequenceEditor::changed);
  clickPage(2);
  clickPage(1);
  // The same reversal: no change, the selection stays.
  QCOMPARE(written.count(), 0);
  QCOMPARE(memo(2)->selStart(), 2);
  QCOMPARE(memo(2)->selLength(), 2);

  clickTab(tabs, 2);
  written.clear();
  memo(2)->setSelStart(3);
  clickPage(2);
  clickPage(1);
  // The reversal first, then the complement: two changes, caret at the start.
  QCOMPARE(written.count(), 2);
  QCOMPARE(memo(2)->text(), QByteArray("AACGT"));
  QCOMPARE(memo(2)->selStart(), 0);
}

void SdiMainTest::translateFrames_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QByteArray>("result");
  // Reads ATG, AAA, TAG from offset 0. The single G left over gives no letter.
  QTest::newRow("first") << 0 << QByteArray("ATGAAATAGG") << QByteArray("MK*");
  // Starts at offset 1: TGA, AAT and AGG give the stop sign, N and R.
  QTest::newRow("second") << 1 << QByteArray("ATGAAATAGG") << QByteArray("*NR");
  // Starts at offset 2: GAA and ATA give E and I, and the two letters left over, GG, give X.
  QTest::newRow("third, a codon cut short") << 2 << QByteArray("ATGAAATAGG") << QByteArray("EIX");
  // Two letters on their own give nothing, unlike the two left over after whole codons in the
  // third frame.
  QTest::newRow("shorter than a codon") << 0 << QByteArray("AT") << QByteArray();
}

void SdiMainTest::translateFrames() {
  QFETCH(int, tab);
  QFETCH(QByteArray, input);
  QFETCH(QByteArray, result);
  auto* tabs = child<QTabBar>("TabControl2");
  memo(1)->setText(input);
  clickPage(2);
  // Not a possible result, so a frame that failed to be computed again would be noticed.
  memo(3)->setText(QByteArray("stale"));
  // The first frame is selected from the start, so clicking its tab would run nothing. Leaving the
  // page and picking it again recomputes it instead.
  if (tab == 0) {
    clickPage(0);
    clickPage(2);
  } else {
    clickTab(tabs, tab);
  }
  QCOMPARE(memo(3)->text(), result);
  // The frame stays selected while the page is hidden.
  clickPage(0);
  clickPage(2);
  QCOMPARE(tabs->currentIndex(), tab);
  QCOMPARE(memo(3)->text(), result);
}

void SdiMainTest::keyboardPicksPagesAndTabs() {
  memo(1)->setText(QByteArray("ACGTTT"));
  memo(1)->setFocus();
  QVERIFY(memo(1)->hasFocus());
  EventLog log(window_);
  // Sent to the editor, which has to let the key through to the page control instead of using it
  // for its text.
  QTest::keyClick(memo(1), Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(window_->activePageIndex(), 1);
  QCOMPARE(log.events, (QStringList{"TabSheet2Show", "Memo2Change"}));
  QCOMPARE(memo(2)->text(), QByteArray("TTTGCA"));
  // The focus moves to the first control of the new page: its tab bar.
  auto* tabs = child<QTabBar>("TabControl1");
  QVERIFY(tabs->hasFocus());
  // Moving along the tab row by key picks the tab as a click does: the complement of ACGTTT is
  // computed at once.
  QTest::keyClick(tabs, Qt::Key_Right);
  QCOMPARE(tabs->currentIndex(), 1);
  QCOMPARE(memo(2)->text(), QByteArray("TGCAAA"));
}

void SdiMainTest::aPickedPageTakesTheFocusLeftWithTheOldOne_data() {
  QTest::addColumn<int>("startPage");
  QTest::addColumn<QString>("startFocus");  // clicked before the pick: an editor or a tab row
  QTest::addColumn<QString>("pick");        // keys, or "click N" on the page tab N
  QTest::addColumn<QStringList>("events");
  QTest::addColumn<QString>("focus");       // "pages" for the page tab row
  // These come from the show handler, before the recompute: four of six letters selected in the
  // second editor, or both letters of the translation TF in the third. The new Input gives results
  // of the same lengths, so Length does not move.
  QTest::addColumn<QString>("shown");     // the readouts
  // Ctrl+Tab and Ctrl+Shift+Tab typed inside a page: the focus goes to the first control of
  // the new page, not to the editor that had it there before.
  QTest::newRow("Ctrl+Tab in the Input editor")
      << 0 << "Memo1" << "Ctrl+Tab" << QStringList{"TabSheet2Show", "Memo2Change"}
      << "TabControl1" << "6|4|1|4";
  QTest::newRow("Ctrl+Shift+Tab in the Input editor")
      << 0 << "Memo1" << "Ctrl+Shift+Tab" << QStringList{"TabSheet3Show", "Memo3Change"}
      << "TabControl2" << "2|2|1|2";
  // Goes round from the last page to the first. The Input page has no tab row, so its editor is
  // the first control and its enter event follows the show.
  QTest::newRow("Ctrl+Tab in the Translate editor")
      << 2 << "Memo3" << "Ctrl+Tab" << QStringList{"TabSheet1Show", "Memo1Enter"} << "Memo1"
      << "6|0|1|";
  QTest::newRow("Ctrl+Shift+Tab on the Reverse/Complement tabs")
      << 1 << "TabControl1" << "Ctrl+Shift+Tab" << QStringList{"TabSheet1Show", "Memo1Enter"}
      << "Memo1" << "6|0|1|";
  // The focus on the page tab row stays there, as the one a click on a page tab gives.
  QTest::newRow("Right on the page tabs")
      << 0 << "pages" << "Right" << QStringList{"TabSheet2Show", "Memo2Change"} << "pages"
      << "6|4|1|4";
  QTest::newRow("Left on the page tabs to the Input page")
      << 1 << "pages" << "Left" << QStringList{"TabSheet1Show"} << "pages" << "6|0|1|";
  QTest::newRow("click on a page tab") << 0 << "Memo1" << "click 1"
                                       << QStringList{"TabSheet2Show", "Memo2Change"} << "pages"
                                       << "6|4|1|4";
  QTest::newRow("click on the Input tab")
      << 2 << "Memo3" << "click 0" << QStringList{"TabSheet1Show"} << "pages" << "6|0|1|";
}

void SdiMainTest::aPickedPageTakesTheFocusLeftWithTheOldOne() {
  QFETCH(int, startPage);
  QFETCH(QString, startFocus);
  QFETCH(QString, pick);
  QFETCH(QStringList, events);
  QFETCH(QString, focus);
  QFETCH(QString, shown);
  auto clickInto = [](QWidget* control) {
    // An editor scrolls its text, and the mouse events for the text go to its viewport. For a tab
    // row, clicking the tab already selected gives it the focus without picking anything.
    if (auto* editor = qobject_cast<SequenceEditor*>(control)) control = editor->viewport();
    if (auto* bar = qobject_cast<QTabBar*>(control)) {
      clickTab(bar, bar->currentIndex());
    } else {
      QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
    }
  };
  // Each result editor has had the focus, and shows a selection.
  memo(1)->setText(QByteArray("ACGTTT"));
  clickPage(1);
  clickInto(memo(2));
  memo(2)->setSelStart(0);
  memo(2)->setSelLength(4);
  clickPage(2);
  clickInto(memo(3));
  // Both result editors now have a selection from the start of their text. After a recompute their
  // caret would be at 0 with nothing selected, so a late write of the readouts can be recognised.
  memo(3)->selectAll();
  clickPage(startPage);
  activate();
  clickInto(startFocus == "pages" ? pages()->tabBar() : child<QWidget>(qPrintable(startFocus)));
  // A new Input text, so that the recompute changes the result editors.
  memo(1)->setText(QByteArray("AACCGG"));
  QWidget* focused = startFocus == "pages" ? pages()->tabBar() : child<QWidget>(qPrintable(startFocus));
  // Makes sure that the control meant to have the focus really has it before the pick; otherwise
  // the events compared below would say nothing about where it goes.
  QCOMPARE(QApplication::focusWidget(), focused);

  EventLog log(window_);
  // Keys as the keyboard sends them: each press and release to the control focused then.
  if (pick.startsWith("click ")) {
    // The prefix "click " is six characters long, so mid(6) leaves the page number: "click 1"
    // gives 1.
    clickPage(pick.mid(6).toInt());
  } else {
    QTest::keySequence(window_->windowHandle(), QKeySequence(pick));
  }
  QCOMPARE(log.events, events);
  // A release that reached an editor would have written the readouts again from it.
  QCOMPARE(MainWindowDriver::readouts(), shown);
  QWidget* expected = focus == "pages" ? pages()->tabBar() : child<QWidget>(qPrintable(focus));
  QCOMPARE(QApplication::focusWidget(), expected);

  // The arrow keys then act on the focused control: a tab row picks its next tab.
  if (auto* bar = qobject_cast<QTabBar*>(expected)) {
    // No row ends on the last tab of its row, so there is a next one to move to.
    const int next = bar->currentIndex() + 1;
    QTest::keyClick(window_->windowHandle(), Qt::Key_Right);
    QCOMPARE(bar->currentIndex(), next);
  } else {
    // The Input editor's caret goes from 0 to 1, and this time the release does write the
    // readouts: From becomes 2.
    QTest::keyClick(window_->windowHandle(), Qt::Key_Right);
    QCOMPARE(memo(1)->selStart(), 1);
    QCOMPARE(MainWindowDriver::readouts(), QStringLiteral("6|0|2|"));
  }
}

void SdiMainTest::editingTheInputDoesNotRecompute() {
  memo(1)->setText(QByteArray("AAAC"));
  clickPage(1);
  clickPage(0);
  memo(1)->setFocus();
  QTest::keyClick(memo(1), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(memo(1), "GG");
  // The second editor still shows the reversal of AAAC although the Input now reads AAACGG. Only
  // picking the page again brings it up to date.
  QCOMPARE(memo(2)->text(), QByteArray("CAAA"));
  clickPage(1);
  QCOMPARE(memo(2)->text(), QByteArray("GGCAAA"));
}

// ---- Input Sequence commands ----

void SdiMainTest::conversions_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QByteArray>("result");
  // Both cases are converted, T to U and t to u, and the line break is left as it is.
  QTest::newRow("To RNA") << "oRNA1" << QByteArray("ATtgc\r\nT") << QByteArray("AUugc\r\nU");
  QTest::newRow("To DNA") << "oDNA1" << QByteArray("AUugc") << QByteArray("ATtgc");
  // The byte above 127 must come through unchanged: the case commands turn ASCII letters only.
  QTest::newRow("To UpperCase") << "oUpperCase1" << QByteArray("acgu-\xf1")
                                << QByteArray("ACGU-\xf1");
  QTest::newRow("To LowerCase") << "oLowerCase1" << QByteArray("ACGU-\xd1")
                                << QByteArray("acgu-\xd1");
  QTest::newRow("To RNA, nothing to convert") << "oRNA1" << QByteArray("ACG") << QByteArray("ACG");
}

void SdiMainTest::conversions() {
  QFETCH(QString, item);
  QFETCH(QByteArray, input);
  QFETCH(QByteArray, result);
  memo(1)->setText(input);
  // A selection away from the start shows whether the text was really replaced: a change puts the
  // caret back to 0, an equal result keeps 1 and 2.
  memo(1)->setSelStart(1);
  memo(1)->setSelLength(2);
  QSignalSpy changes(memo(1), &SequenceEditor::changed);
  chooseItem("Sequence1", item.toLatin1().constData());
  QCOMPARE(memo(1)->text(), result);
  const bool converted = input != result;
  QCOMPARE(changes.count(), converted ? 1 : 0);
  QCOMPARE(memo(1)->selStart(), converted ? 0 : 1);
  QCOMPARE(memo(1)->selLength(), converted ? 0 : 2);
}

void SdiMainTest::formatWritesOnceOrTwice_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QByteArray>("result");
  // Counts the changes the editor reports, which tells a separate removal of the header from a
  // single write of the result.
  QTest::addColumn<int>("changes");
  // A header that a CR ends goes in a write of its own, then the result.
  QTest::newRow("header, lines, blanks") << QByteArray(">seq1\r\nACGT AC\r\n  gtt  \r\n")
                                         << QByteArray("ACGTACgtt") << 2;
  // Without a line break the first line does not count as a header. It is kept and loses its
  // blank, in one write.
  QTest::newRow("header without a line break") << QByteArray(">my seq") << QByteArray(">myseq")
                                               << 1;
  // The first write removes the header up to its CR, and the second clears the line break that is
  // left.
  QTest::newRow("header only") << QByteArray(">abc\r\n") << QByteArray() << 2;
  // The text starts with a blank, so the > is not its first character and the line is cleaned like
  // any other.
  QTest::newRow("blank before the header") << QByteArray(" >x\r\nAC") << QByteArray(">xAC") << 1;
  // A second header further down stays and is joined to the sequence, its > included.
  QTest::newRow("only the first header") << QByteArray(">a\r\nAC\r\n>b\r\nGT")
                                         << QByteArray("AC>bGT") << 2;
  // The tab at the end of the line is trimmed and the one between the letters stays. Blanks, by
  // contrast, are taken out wherever they stand.
  QTest::newRow("tab inside a line stays") << QByteArray("A\tC\t\r\nG") << QByteArray("A\tCG")
                                           << 1;
  QTest::newRow("header, tab inside a line") << QByteArray(">h\r\nA\tC\t\r\nG")
                                             << QByteArray("A\tCG") << 2;
  QTest::newRow("already clean") << QByteArray("ACGT") << QByteArray("ACGT") << 0;
  QTest::newRow("empty") << QByteArray() << QByteArray() << 0;
}

void SdiMainTest::formatWritesOnceOrTwice() {
  QFETCH(QByteArray, input);
  QFETCH(QByteArray, result);
  QFETCH(int, changes);
  memo(1)->setText(input);
  QSignalSpy written(memo(1), &SequenceEditor::changed);
  chooseItem("Sequence1", "Format1");
  QCOMPARE(memo(1)->text(), result);
  QCOMPARE(written.count(), changes);
}

void SdiMainTest::formatReadsTheDisplayedLines() {
  // A tab where the editor wraps a line ends a displayed line and is trimmed; one inside a
  // displayed line stays.
  const int columns = memo(1)->columns();
  // The letters and the tab fill one row exactly, since columns - 1 + 1 = columns, so the tab is
  // the last character of that row and CC wraps to the next.
  const QByteArray atWrap = QByteArray(columns - 1, 'A') + '\t' + "CC";
  // Here the whole text is one row: columns - 3 letters, the tab and CC. With 60 columns that is
  // 57 + 1 + 2, and the tab lies inside.
  const QByteArray inside = QByteArray(columns - 3, 'A') + '\t' + "CC";
  memo(1)->setText(atWrap);
  chooseItem("Sequence1", "Format1");
  QCOMPARE(memo(1)->text(), QByteArray(columns - 1, 'A') + "CC");
  memo(1)->setText(inside);
  chooseItem("Sequence1", "Format1");
  QCOMPARE(memo(1)->text(), inside);
}

void SdiMainTest::formatOverDisplayedLinesReadsTheTextInWindows() {
  // 3 MB of lines with a tab inside each, typed in pieces so that the text is many pieces:
  // the cleanup over the displayed lines reads it a window of whole lines at a time, and the
  // windows' results join into what the whole text gives.
  QByteArray line = "  ACGT\tacgt AC  \r\n";
  QByteArray text;
  while (text.size() < (3 << 20)) text += line;
  memo(1)->setText(text);
  // Pasting at 1 MiB and at 2 MiB breaks up the text held by the editor. The pasted letters also
  // move everything behind them by one, so the line breaks no longer fall where they did.
  memo(1)->setSelStart(1 << 20);
  memo(1)->pasteText(QStringLiteral("G"));
  memo(1)->setSelStart(2 << 20);
  memo(1)->pasteText(QStringLiteral("T"));
  // Read back from the editor, so that the expected result starts from the very text the command
  // will see.
  const QByteArray typed = memo(1)->text();
  QByteArray expected;
  // Works out the result the plain way from the whole text: cut the bytes up to 32 off both ends
  // of each displayed line, join the lines, then remove the blanks inside. The tabs inside stay.
  for (const SequenceEditor::LineSpan& shown : memo(1)->displayedLines()) {
    QByteArray trimmed = typed.mid(shown.start, shown.length);
    while (!trimmed.isEmpty() && quint8(trimmed.front()) <= 32) trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && quint8(trimmed.back()) <= 32) trimmed.chop(1);
    expected += trimmed;
  }
  expected.replace(" ", "");
  chooseItem("Sequence1", "Format1");
  QVERIFY(memo(1)->text() == expected);
}

void SdiMainTest::formatCleansTheInputFromAnotherPage() {
  clickPage(2);
  const int before = memo(3)->width();
  window_->resize(window_->width() - 100, window_->height());
  // The editor gets its new width when the layout is handled, so the column count is read only
  // after it has really narrowed.
  QTRY_VERIFY(memo(3)->width() < before);
  const int columns = memo(3)->columns();
  // The tab ends a row at the narrowed width. If the hidden Input editor still wrapped at its
  // former, wider width, the tab would lie inside a row and stay in the result.
  memo(1)->setText(QByteArray(">x\r\n") + QByteArray(columns - 1, 'G') + "\tA");
  chooseItem("Sequence1", "Format1");
  QCOMPARE(window_->activePageIndex(), 2);
  QCOMPARE(memo(1)->text(), QByteArray(columns - 1, 'G') + "A");
}

void SdiMainTest::copyToInputWindow() {
  memo(1)->setText(QByteArray("AACG"));
  clickPage(1);
  QSignalSpy changes(memo(1), &SequenceEditor::changed);
  chooseItem("Edit1", "CopyToInputWindow1");
  QCOMPARE(memo(1)->text(), QByteArray("GCAA"));
  QCOMPARE(changes.count(), 1);
  QCOMPARE(window_->activePageIndex(), 1);
  // The page keeps its text and is not computed from the new Input, which would give AACG.
  QCOMPARE(memo(2)->text(), QByteArray("GCAA"));
  // The same text again changes nothing.
  memo(1)->setSelStart(2);
  chooseItem("Edit1", "CopyToInputWindow1");
  QCOMPARE(changes.count(), 1);
  QCOMPARE(memo(1)->selStart(), 2);
  // Picking another tab computes from the new Input text.
  clickTab(child<QTabBar>("TabControl1"), 1);
  // The complement of GCAA, the copied text; from the old Input AACG it would be TTGC.
  QCOMPARE(memo(2)->text(), QByteArray("CGTT"));
}

// ---- Clipboard ----

void SdiMainTest::clipboardActionsFollowFocusSelectionAndClipboard() {
  QAction* cut = action("EditCut1");
  QAction* copy = action("EditCopy1");
  QAction* paste = action("EditPaste1");
  memo(1)->setText(QByteArray("ACGT"));
  memo(1)->setFocus();
  // The actions may be brought up to date a little after the focus or the clipboard changes, so
  // the first check of each group is retried and the others follow directly.
  QTRY_VERIFY(!cut->isEnabled());
  QVERIFY(!copy->isEnabled());
  QVERIFY(!paste->isEnabled());

  QTest::keyClick(memo(1), Qt::Key_Right, Qt::ShiftModifier);
  QTRY_VERIFY(cut->isEnabled());
  QVERIFY(copy->isEnabled());
  // The menu item and the toolbar button have to follow the action; enabling the action alone is
  // not enough.
  QVERIFY(child<QAction>("CutItem")->isEnabled());
  QVERIFY(child<QToolButton>("ToolButton4")->isEnabled());

  QGuiApplication::clipboard()->setText(QStringLiteral("TT"));
  QTRY_VERIFY(paste->isEnabled());
  QGuiApplication::clipboard()->clear();
  QTRY_VERIFY(!paste->isEnabled());

  // A selection made by code counts at once.
  memo(1)->setSelStart(0);
  // Checked without a retry: the state has to be right as soon as the call that moves the
  // selection returns.
  QVERIFY(!copy->isEnabled());
  memo(1)->selectAll();
  QVERIFY(copy->isEnabled());
  // So does one in a readout, and the focus moving to a field without one.
  auto* from = child<QLineEdit>("Edit4");
  from->setFocus();
  QVERIFY(!copy->isEnabled());
  from->selectAll();
  QVERIFY(copy->isEnabled());
  // Cut is offered in a readout too, although the field is read-only. What it does there is
  // checked further down.
  QVERIFY(cut->isEnabled());
  memo(1)->setFocus();
  // The editor kept its selection while the readout had the focus, so Copy is available again at
  // once.
  QVERIFY(copy->isEnabled());

  // No text field with the focus: nothing to cut, copy or paste into.
  QGuiApplication::clipboard()->setText(QStringLiteral("TT"));
  clickPage(1);
  // A tab row holds no text, so even with text on the clipboard Paste must go off.
  child<QTabBar>("TabControl1")->setFocus();
  QTRY_VERIFY(!paste->isEnabled());
  QVERIFY(!copy->isEnabled());
}

void SdiMainTest::cutCopyPasteInAnEditor() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  memo(1)->setText(QByteArray("AACCGG"));
  memo(1)->setFocus();
  memo(1)->setSelStart(2);
  memo(1)->setSelLength(2);
  QSignalSpy changes(memo(1), &SequenceEditor::changed);

  QTest::keyClick(memo(1), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("CC"));
  QTest::keyClick(memo(1), Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(memo(1)->text(), QByteArray("AAGG"));
  QCOMPARE(changes.count(), 1);
  QTest::keyClick(memo(1), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(memo(1), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(memo(1)->text(), QByteArray("AAGGCC"));
  // Cut and Paste count one change each, and the Copy before them none.
  QCOMPARE(changes.count(), 2);

  // The toolbar buttons do the same; with nothing selected Copy is disabled and copies nothing.
  clipboard->setText(QStringLiteral("unchanged"));
  memo(1)->setSelStart(0);
  QTest::keyClick(memo(1), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("unchanged"));
  memo(1)->selectAll();
  QVERIFY(action("EditCopy1")->isEnabled());
  QTest::mouseClick(child<QToolButton>("ToolButton5"), Qt::LeftButton);
  QCOMPARE(clipboard->text(), QStringLiteral("AAGGCC"));
  // The click on the button must not take the focus from the editor, or the command would lose the
  // field it works on.
  QVERIFY(memo(1)->hasFocus());
}

void SdiMainTest::cutCopyPasteInAReadout() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  auto* from = child<QLineEdit>("Edit4");
  from->setFocus();
  from->selectAll();
  // The keys are sent to the window and not to the field, so it is the window's commands that have
  // to find the field with the focus. From shows "1" for the empty editor.
  QTest::keyClick(window_, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("1"));
  // Replaces the copied "1", so that its return after Cut proves that Cut copied the selection
  // even though the text stayed.
  clipboard->setText(QStringLiteral("x"));
  from->selectAll();
  QTest::keyClick(window_, Qt::Key_X, Qt::ControlModifier);
  // A read-only readout keeps its text.
  QCOMPARE(clipboard->text(), QStringLiteral("1"));
  QCOMPARE(from->text(), QStringLiteral("1"));
  clipboard->setText(QStringLiteral("123"));
  QTRY_VERIFY(action("EditPaste1")->isEnabled());
  // Paste is enabled here because the clipboard holds text, but the read-only field must not take
  // it.
  QTest::keyClick(window_, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(from->text(), QStringLiteral("1"));
}

// ---- Error box and About box ----

void SdiMainTest::errorBoxTitleAndFullStop_data() {
  QTest::addColumn<QString>("message");
  // A full stop is added when the last character sorts after it. Its code is 46: letters, digits
  // and the slash at 47 get one, while the hyphen at 45, the blank at 32 and the stop itself do
  // not.
  QTest::addColumn<QString>("shown");
  QTest::newRow("letter") << "Stream write error" << "Stream write error.";
  QTest::newRow("digit") << "Cannot open file seq1" << "Cannot open file seq1.";
  QTest::newRow("slash sorts after the stop") << "Cannot create file /tmp/"
                                              << "Cannot create file /tmp/.";
  QTest::newRow("full stop") << "Done." << "Done.";
  QTest::newRow("hyphen sorts before the stop") << "Cannot open file a-" << "Cannot open file a-";
  QTest::newRow("blank") << "Cannot open file " << "Cannot open file ";
  QTest::newRow("empty") << "" << "";
}

void SdiMainTest::errorBoxTitleAndFullStop() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  BoxSeen box;
  // Registered first, because ShowErrorBox returns only when the box has been closed. That is also
  // why the next check needs no retry.
  AnswerErrorBox(&box);
  mirelta::ShowErrorBox(window_, message);
  QVERIFY(box.shown);
  QCOMPARE(box.text, shown);
  QCOMPARE(box.icon, QMessageBox::Critical);
  QVERIFY(box.onlyOk);
  // This test program is "sdimain_tests"; its first letter keeps its case.
  QCOMPARE(box.title, QStringLiteral("sdimain_tests"));
}

void SdiMainTest::errorBoxTitleOfAProgramName_data() {
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("title");
  QTest::newRow("lower case") << "mirelta" << "mirelta";
  QTest::newRow("first letter kept") << "Mirelta" << "Mirelta";
  QTest::newRow("the rest lowered") << "MIRELTA" << "Mirelta";
  // The part before the first dot is mIReLTa: the m is kept as it is and the rest is lowered.
  QTest::newRow("up to the first dot") << "mIReLTa.Bin.x" << "mirelta";
}

void SdiMainTest::errorBoxTitleOfAProgramName() {
  QFETCH(QString, fileName);
  QFETCH(QString, title);
  QCOMPARE(mirelta::ErrorBoxTitleFor(fileName), title);
}

void SdiMainTest::aboutBox() {
  mirelta::TAboutBox* about = nullptr;
  QRect screen;
  bool okFocused = false;
  // The focus and the screen are read while the box is open; the pointer is kept for the fixed
  // properties checked after it has closed, so the box has to live until then.
  OnNextModal<mirelta::TAboutBox>([&](mirelta::TAboutBox* box) {
    about = box;
    screen = about->screen()->availableGeometry();
    okFocused = about->focusWidget() == about->findChild<QPushButton*>("OKButton");
    // Return is typed into the dialog and not onto the button, so it closes with Accepted only if
    // OK is the default button.
    QTest::keyClick(about, Qt::Key_Return);
  });
  chooseItem("Help1", "HelpAboutItem");
  QVERIFY(about);
  QCOMPARE(about->objectName(), QStringLiteral("AboutBox"));
  QCOMPARE(about->windowTitle(), QStringLiteral("About"));
  QCOMPARE(about->size(), QSize(226, 196));
  // Equal limits mean that the user cannot resize the box.
  QCOMPARE(about->minimumSize(), about->maximumSize());
  // Centred, give or take the frame.
  QVERIFY(qAbs(about->frameGeometry().center().x() - screen.center().x()) <= 4);
  QVERIFY(qAbs(about->frameGeometry().center().y() - screen.center().y()) <= 4);
  QCOMPARE(about->result(), int(QDialog::Accepted));
  QVERIFY(okFocused);
  auto* ok = about->findChild<QPushButton*>("OKButton");
  QVERIFY(ok->isDefault());
  QCOMPARE(ok->text(), QStringLiteral("OK"));
  QCOMPARE(ok->geometry(), QRect(80, 146, 65, 33));
  auto* panel = about->findChild<QFrame*>("Panel1");
  QCOMPARE(panel->geometry(), QRect(8, 8, 209, 113));
  QCOMPARE(panel->frameShadow(), QFrame::Sunken);
  auto* name = about->findChild<QLabel*>("ProductName");
  QCOMPARE(name->text(), QStringLiteral("Mirelta"));
  QCOMPARE(name->font().pixelSize(), 16);
  QCOMPARE(name->geometry(), QRect(56, 16, 62, 20));
  auto* icon = about->findChild<QLabel*>("ProgramIcon");
  QCOMPARE(icon->pixmap().size(), QSize(32, 32));
}

QTEST_MAIN(SdiMainTest)
#include "sdimain_test.moc"
