// Drops on the main window: a local file opens as File > Open opens it, wherever it falls;
// text dropped on an editor is pasted there as Ctrl+V pastes it; anything else is refused.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#include "tests/drag_support.h"
#include "tests/ui/main_window_driver.h"

using mirelta::SequenceEditor;
using namespace mirelta::test;

namespace {

/// The centre of the cell of an editor's row and column, in its viewport.
QPoint CellCentre(const SequenceEditor* editor, int row, int column) {
  // The width of one M serves for every column, so the result holds only for a fixed-pitch font,
  // and for a view that is not scrolled.
  const QFontMetrics metrics(editor->font());
  const int width = metrics.horizontalAdvance(QLatin1Char('M'));
  // Only the vertical position is in the middle. The horizontal one lies a single pixel inside the
  // cell's left edge, which makes the caret place before that column the nearest: with a width of
  // 8, column 4 gives x = 35.
  return {2 + column * width + 1, 2 + row * metrics.height() + metrics.height() / 2};
}

}  // namespace

// Drops are sent as drag events straight to a widget and judged mostly by comparison: the outcome
// must equal that of the matching keyboard command, or the state from before the drag. Opening a
// dropped file is deferred until the drop has returned, so file tests run the event loop before
// they look, while dropped text can be checked at once.
class DropTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every data row. The empty clipboard also means that text appearing after a drop
  // can only have come from the drag's own data.
  void init() {
    driver_.start();
    QGuiApplication::clipboard()->clear();
  }
  void cleanup() { driver_.stop(); }

  void aDroppedFileOpensAsOpenOpensIt_data();
  void aDroppedFileOpensAsOpenOpensIt();
  void aDroppedFileThatCannotBeOpenedShowsOpensErrorAndKeepsEverything();
  void dragsTheWindowRefuses_data();
  void dragsTheWindowRefuses();
  void droppedTextIsPastedAsCtrlVPastes_data();
  void droppedTextIsPastedAsCtrlVPastes();

 private:
  /// The Input text ACGTTT with the page `page` shown, as a user leaves it.
  void prepare(int page) {
    // The text has to be in place before the page is clicked, since the click fills the
    // Reverse/Complement or Translate editor from it. Callers create their EventLog afterwards,
    // which keeps this preparation out of the log.
    driver_.memo(1)->setText(QByteArray("ACGTTT"));
    driver_.clickPage(page);
  }
  /// The widget a drop on `target` reaches first: an editor's viewport, a readout or the
  /// window itself.
  QWidget* dropSite(const QString& target) const {
    if (target.startsWith(QLatin1String("Memo"))) {
      // An editor is a scroll area, and Qt delivers drag events to its viewport, not to the frame
      // around it.
      return driver_.child<SequenceEditor>(target.toLatin1().constData())->viewport();
    }
    if (target.startsWith(QLatin1String("Edit"))) {
      return driver_.child<QLineEdit>(target.toLatin1().constData());
    }
    return driver_.window();
  }
  /// The editors' texts, the page, the readouts and the events seen since `log` began.
  QStringList state(const EventLog& log) const {
    // Everything is turned into strings so that results from two different windows can be compared
    // after the first window is gone, and a mismatch names the differing entry by its index.
    return {QString::fromLatin1(driver_.memo(1)->text()),
            QString::fromLatin1(driver_.memo(2)->text()),
            QString::fromLatin1(driver_.memo(3)->text()),
            QString::number(driver_.window()->activePageIndex()), driver_.readouts(),
            log.events.join(QLatin1Char(' '))};
  }
  QString path(const char* name) const { return files_.filePath(QString::fromLatin1(name)); }

  MainWindowDriver driver_;
  // The directory lives as long as the test object, across all rows, and is deleted with it. Files
  // are simply rewritten by each row that needs them, and the error test depends on missing.fa
  // never being written.
  QTemporaryDir files_;
};

// ---- Files ----

void DropTest::aDroppedFileOpensAsOpenOpensIt_data() {
  // The real path exists only at run time inside the temporary directory, hence the placeholder in
  // the rows.
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QStringList>("urls");  // "FILE" stands for the FASTA file
  const QStringList file{"FILE"};
  QTest::newRow("on the window") << 1 << "SDIAppForm" << file;
  QTest::newRow("on the Input editor") << 0 << "Memo1" << file;
  QTest::newRow("on the Reverse/Complement editor") << 1 << "Memo2" << file;
  QTest::newRow("on the Translate editor") << 2 << "Memo3" << file;
  QTest::newRow("on a readout") << 2 << "Edit4" << file;
  // The local file stands between a web address and a second local path, so picking simply the
  // first or the last entry would fail the row.
  QTest::newRow("the first local file of several")
      << 2 << "Memo3"
      << QStringList{"https://example.org/other.fa", "FILE", "file:///nonexistent/other.fa"};
}

void DropTest::aDroppedFileOpensAsOpenOpensIt() {
  QFETCH(int, page);
  QFETCH(QString, target);
  QFETCH(QStringList, urls);
  const QString name = path("lacz.fa");
  // The content covers what reading must strip: the header line, blanks inside and around lines,
  // and both kinds of line ending. The letters keep their case, giving ATGACCatgattacgGAT.
  WriteFile(name, ">lacZ fragment\nATG ACC\n  atg att acg \r\nGAT\n");
  QList<QUrl> dropped;
  for (const QString& url : urls) {
    dropped << (url == QLatin1String("FILE") ? QUrl::fromLocalFile(name) : QUrl(url));
  }

  prepare(page);
  EventLog droppedLog(driver_.window());
  const std::unique_ptr<QMimeData> data = UrlData(dropped);
  QCOMPARE(DragAndDrop(dropSite(target), QPoint(5, 5), *data), Qt::CopyAction);
  // The file is read once the drop has returned to the drag's source.
  QCoreApplication::processEvents();
  // Captured now because the window and its editors are about to be replaced.
  const QStringList afterDrop = state(droppedLog);
  // Checked against a literal as well, since comparing the two ways of opening alone would also
  // pass if both failed in the same way.
  QCOMPARE(driver_.memo(1)->text(), QByteArray("ATGACCatgattacgGAT"));

  // The same file through File > Open, in a window left as the first one was.
  driver_.stop();
  driver_.start();
  prepare(page);
  EventLog openedLog(driver_.window());
  // The answer is arranged before Ctrl+O brings up the dialog it is meant for.
  AnswerFileDialog(name);
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_O));
  QCOMPARE(afterDrop, state(openedLog));
}

// The drop itself is still accepted as a copy, because the failure comes to light only when the
// file is read afterwards. Texts and page must then be as before and the log empty.
void DropTest::aDroppedFileThatCannotBeOpenedShowsOpensErrorAndKeepsEverything() {
  const QString name = path("missing.fa");
  prepare(1);
  const QByteArray reversed = driver_.memo(2)->text();
  EventLog log(driver_.window());
  BoxSeen box;
  // Set up ahead of the drop, so that the message box finds its answer waiting whenever it
  // appears.
  AnswerErrorBox(&box, driver_.window());
  const std::unique_ptr<QMimeData> data = UrlData({QUrl::fromLocalFile(name)});
  QCOMPARE(DragAndDrop(dropSite("Memo2"), QPoint(5, 5), *data), Qt::CopyAction);
  // The box appears only after the drop has returned, so this keeps processing events until it has
  // been seen or the time runs out.
  QTRY_VERIFY(box.shown);
  QCOMPARE(box.text, QStringLiteral("Cannot open file %1.").arg(name));
  QCOMPARE(box.icon, QMessageBox::Critical);
  QVERIFY(box.onlyOk);
  QVERIFY(box.mainWindowVisible);
  QCOMPARE(driver_.memo(1)->text(), QByteArray("ACGTTT"));
  QCOMPARE(driver_.memo(2)->text(), reversed);
  QCOMPARE(driver_.window()->activePageIndex(), 1);
  QCOMPARE(log.events, QStringList{});
}

void DropTest::dragsTheWindowRefuses_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("actions");
  // A web address and a move-only file are refused on the window, an editor and a readout alike.
  // The move-only rows show that the offered action counts too, as the same kind of file is taken
  // when copying is allowed.
  for (const char* target : {"SDIAppForm", "Memo1", "Edit2"}) {
    QTest::addRow("a web address on %s", target) << target << "web" << int(kCopyOrMove);
    QTest::addRow("a file to move only on %s", target) << target << "file" << int(Qt::MoveAction);
  }
  QTest::newRow("text on the window") << "SDIAppForm" << "text" << int(kCopyOrMove);
  // Only editors take text: this readout refuses it, although it accepts a dropped file.
  QTest::newRow("text on a readout") << "Edit4" << "text" << int(kCopyOrMove);
}

void DropTest::dragsTheWindowRefuses() {
  QFETCH(QString, target);
  QFETCH(QString, kind);
  QFETCH(int, actions);
  // The file really exists and its GGGG differs from the prepared ACGTTT, so opening it by mistake
  // would show in the state.
  WriteFile(path("seq.fa"), "GGGG");
  auto data = std::make_unique<QMimeData>();
  if (kind == "web") data->setUrls({QUrl(QStringLiteral("https://example.org/seq.fa"))});
  if (kind == "file") data->setUrls({QUrl::fromLocalFile(path("seq.fa"))});
  if (kind == "text") data->setText(QStringLiteral("GGGG"));
  prepare(0);
  EventLog log(driver_.window());
  // Taken while the log is still empty, so the final comparison also demands that no event was
  // recorded.
  const QStringList before = state(log);
  const auto offered = Qt::DropActions(actions);
  // Enter, move and drop are each sent and checked, whatever the one before returned, so each has
  // to be refused on its own account.
  QCOMPARE(DragEnter(dropSite(target), QPoint(5, 5), *data, offered), Qt::IgnoreAction);
  QCOMPARE(DragMove(dropSite(target), QPoint(5, 5), *data, offered), Qt::IgnoreAction);
  QCOMPARE(Drop(dropSite(target), QPoint(5, 5), *data, offered), Qt::IgnoreAction);
  // An accepted file would be opened only after the drop returned. Without this, a wrongly started
  // open would go unnoticed.
  QCoreApplication::processEvents();
  QCOMPARE(state(log), before);
}

// ---- Text ----

void DropTest::droppedTextIsPastedAsCtrlVPastes_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<bool>("dnaTyping");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("result");  // of the drop and of the paste alike
  QTest::addColumn<bool>("undone");  // one Undo gives the text back
  // The text lands in the middle of the old one: TTT after the fourth letter of ACGTACGT gives
  // ACGTTTTACGT.
  QTest::newRow("Input") << 0 << false << "TTT" << QByteArray("ACGTTTTACGT") << true;
  QTest::newRow("Input, two lines") << 0 << false << "ga\nc" << QByteArray("ACGTga\r\ncACGT")
                                    << true;
  // ATGAAATTC translates to MKF, whose middle is 3 / 2 = 1, so MK* goes in after the M and gives
  // MMK*KF.
  QTest::newRow("Translate") << 2 << false << "MK*" << QByteArray("MMK*KF") << true;
  // DNA Typing tests the character before the caret after the paste; its replace clears the
  // undo history.
  QTest::newRow("DNA Typing keeps ending in a base") << 0 << true << "xxg"
                                                     << QByteArray("ACGTxxgACGT") << true;
  // The paste first gives ACGTgxACGT, then the x before the caret is taken out. With the history
  // cleared, Undo has nothing to go back to and the text stays ACGTgACGT.
  QTest::newRow("DNA Typing takes a last letter out") << 0 << true << "gx"
                                                      << QByteArray("ACGTgACGT") << false;
  QTest::newRow("DNA Typing on Reverse/Complement") << 1 << true << "n"
                                                    << QByteArray("TGCATGCA") << false;
}

void DropTest::droppedTextIsPastedAsCtrlVPastes() {
  QFETCH(int, page);
  QFETCH(bool, dnaTyping);
  QFETCH(QString, text);
  QFETCH(QByteArray, result);
  QFETCH(bool, undone);
  // Chosen while the Input page is still showing, where the item is enabled.
  if (dnaTyping) driver_.chooseItem("Options1", "DNATyping1");
  QCOMPARE(driver_.action("DNATyping1")->isChecked(), dnaTyping);
  SequenceEditor* editor = driver_.memo(page + 1);
  driver_.memo(1)->setText(page == 2 ? QByteArray("ATGAAATTC") : QByteArray("ACGTACGT"));
  driver_.clickPage(page);
  if (page == 1) editor->setText(QByteArray("TGCATGCA"));
  const QByteArray before = editor->text();
  // Performs the same insertion by drop or by paste and returns text, selection start and length,
  // number of changes, Length values and the text after one Undo. Both runs begin with the same
  // text, and the spies start after it is set, so only the insertion is counted.
  const auto edit = [&](bool drop) {
    editor->setText(before);
    QSignalSpy changes(editor, &SequenceEditor::changed);
    QSignalSpy length(driver_.child<QLineEdit>("Edit2"), &QLineEdit::textChanged);
    if (drop) {
      const std::unique_ptr<QMimeData> data = TextData(text);
      // The texts have a single row, so the column equals the offset at which the paste run places
      // its caret.
      const QPoint middle = CellCentre(editor, 0, static_cast<int>(before.size() / 2));
      // A refused drop returns an empty list. value(0) below then yields an empty string instead
      // of reading out of range, and that comparison ends the test before last() is reached.
      if (DragAndDrop(editor->viewport(), middle, *data) != Qt::CopyAction) return QStringList();
    } else {
      driver_.placeCaret(editor, before.size() / 2);
      QGuiApplication::clipboard()->setText(text);
      driver_.press(QKeySequence(Qt::CTRL | Qt::Key_V));
    }
    QStringList seen{QString::fromLatin1(editor->text()), QString::number(editor->selStart()),
                     QString::number(editor->selLength()), QString::number(changes.count()),
                     Changes(length).join(QLatin1Char(' '))};
    // The results are already collected, since Undo changes the text. Focus is set explicitly so
    // that both runs send Ctrl+Z under the same conditions.
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    seen << QString::fromLatin1(editor->text());
    return seen;
  };
  // The drop goes first, while the clipboard is still empty; the paste run then fills it with the
  // same text.
  const QStringList dropped = edit(true);
  const QStringList pasted = edit(false);
  QCOMPARE(dropped.value(0).toLatin1(), result);
  QCOMPARE(dropped, pasted);
  QCOMPARE(dropped.last().toLatin1(), undone ? before : result);
}

QTEST_MAIN(DropTest)
#include "sdimain_drop_test.moc"
