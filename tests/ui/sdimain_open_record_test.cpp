// File > Open Record... in the main window, as a user works it: the file chosen, a record or
// region picked, the Input filled as Open fills it and the record label in the status bar; a
// cancel, and a file that cannot be read, leave the window as it was.
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "tests/genome/bgzf_support.h"
#include "tests/ui/main_window_driver.h"
#include "ui/open_record.h"

using mirelta::OpenRecordDialog;
using namespace mirelta::test;

namespace {

// Works the Open Record command from the keyboard and checks what reaches the Input, the readouts
// and the record label. Each test writes a small sequence file, queues the answers to the dialogs
// in the order they will appear, and only then presses Ctrl+Shift+O, which runs through all of
// them. Regions count from 1 and include both ends, while caret offsets in the editor count from
// 0. The failing and cancelled cases put OLD in the Input first, so that any change to it would
// show.
const char kGenome[] =
    ">chr1 Homo sapiens chromosome 1\nACGTacgtNN\nGGCCAATT\n>chr2 second\nTTTTGGGG\n";

/// Types `region` into the next Open Record dialog's region field and presses Enter; an empty
/// one presses Escape.
void AnswerRecordDialog(const QString& region) {
  // The region is captured by value because the handler runs later, when this function has already
  // returned.
  OnNextModal<OpenRecordDialog>([region](OpenRecordDialog* dialog) {
    auto* field = Child<QLineEdit>(dialog, "Region");
    if (region.isEmpty()) {
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    field->setFocus();
    field->setText(region);
    QTest::keyClick(field, Qt::Key_Return);
  });
}

}  // namespace

class OpenRecordWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Set before the window starts, so that whatever follows this variable puts its cache in the
    // temporary folder and not in the user's own.
    qputenv("XDG_CACHE_HOME", folder_.filePath(QStringLiteral("cache")).toUtf8());
    driver_.start();
  }
  void cleanup() { driver_.stop(); }

  void aRegionFillsTheInputAsOpenDoes_data();
  void aRegionFillsTheInputAsOpenDoes();
  void aGenBankRecordFillsTheInput();
  void theRecordLabelFollowsTheSelectionAndTheEdits();
  void aCancelKeepsEverything();
  void aFileThatCannotBeReadIsReportedAndKeepsEverything();
  void aRegionOverTheCapacityIsRefusedAsOpenRefusesAFile();

 private:
  // One folder serves all the tests, so a file, and an index written beside it, outlasts the test
  // that made it.
  QString path(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }
  QLabel* recordLabel() const { return driver_.child<QLabel>("RecordLabel"); }

  // Declared before the driver and therefore destroyed after it, so the folder outlives the driver
  // that works on its files.
  QTemporaryDir folder_;
  MainWindowDriver driver_;
};

void OpenRecordWindowTest::aRegionFillsTheInputAsOpenDoes_data() {
  QTest::addColumn<bool>("bgzip");
  QTest::addColumn<QString>("region");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QString>("label");
  // The sequence lines of 10 and 8 bases are joined to 18, with their case kept. The label gives
  // the caret's place in the record, the region opened and the file name.
  QTest::newRow("a whole record") << false << "chr1" << QByteArray("ACGTacgtNNGGCCAATT")
                                  << QStringLiteral("chr1:1  \u00b7  chr1  \u00b7  genome.fa");
  // The comma in the number is ignored: 5-1,2 means 5 to 12, the bases acgtNNGG.
  QTest::newRow("a region") << false << "chr1:5-1,2" << QByteArray("acgtNNGG")
                            << QStringLiteral("chr1:5  \u00b7  chr1:5-12  \u00b7  genome.fa");
  // A region without an end runs to the end of the record, here 3 to 8.
  QTest::newRow("bgzip") << true << "chr2:3" << QByteArray("TTGGGG")
                         << QStringLiteral("chr2:3  \u00b7  chr2:3-8  \u00b7  genome.fa.gz");
}

void OpenRecordWindowTest::aRegionFillsTheInputAsOpenDoes() {
  QFETCH(bool, bgzip);
  QFETCH(QString, region);
  QFETCH(QByteArray, input);
  QFETCH(QString, label);
  const QString name = path(bgzip ? "genome.fa.gz" : "genome.fa");
  WriteFile(name, bgzip ? QByteArray::fromStdString(BgzfInPieces(kGenome, [] { return std::size_t{11}; }))
                        : QByteArray(kGenome));
  driver_.memo(1)->setText(QByteArray("OLD"));
  // Starting from another page makes the return to the Input page visible.
  driver_.clickPage(2);
  // Made after the setup, so that the events of setText and clickPage stay out of the log.
  EventLog log(driver_.window());
  AnswerFileDialog(name);
  AnswerRecordDialog(region);
  driver_.press(QKeySequence("Ctrl+Shift+O"));
  QCOMPARE(driver_.memo(1)->text(), input);
  QCOMPARE(driver_.memo(3)->textLength(), 0);
  QCOMPARE(driver_.window()->activePageIndex(), 0);
  // The list compares the order too: the Input page shows first, then the text changes, and only
  // once.
  QCOMPARE(log.events, (QStringList{"TabSheet1Show", "Memo1Change"}));
  QCOMPARE(driver_.readouts(), QStringLiteral("%1|0|1|").arg(input.size()));
  QVERIFY(!recordLabel()->text().isEmpty());
  QCOMPARE(recordLabel()->text(), label);
  // The index beside the file, as samtools writes it.
  QVERIFY(QFile::exists(name + QStringLiteral(".fai")));
}

void OpenRecordWindowTest::aGenBankRecordFillsTheInput() {
  const QString name = path("plasmid.gb");
  WriteFile(name, "LOCUS       PEX1                      40 bp    DNA     circular SYN 18-DEC-2026\n"
                  "DEFINITION  Example plasmid pEX1.\nACCESSION   PX000001\n"
                  "VERSION     PX000001.1\nFEATURES             Location/Qualifiers\n"
                  "     CDS             join(3..8,12..20)\n                     /gene=\"exA\"\n"
                  "ORIGIN\n        1 ccatgaaata gatgaaatag ttaaccctta gggtttaacc\n//\n");
  // The dialog gets its own handler here because the record table has to be read while it is open.
  AnswerFileDialog(name);
  OnNextModal<OpenRecordDialog>([](OpenRecordDialog* dialog) {
    // The record is listed by its id, with its description.
    auto* records = Child<QTableView>(dialog, "Records");
    QCOMPARE(records->model()->index(0, 0).data().toString(), QStringLiteral("PX000001.1"));
    // The full stop that ends the DEFINITION line is left out of the description.
    QCOMPARE(records->model()->index(0, 2).data().toString(),
             QStringLiteral("Example plasmid pEX1"));
    auto* field = Child<QLineEdit>(dialog, "Region");
    field->setFocus();
    field->setText(QStringLiteral("PX000001.1:3-8"));
    QTest::keyClick(field, Qt::Key_Return);
  });
  driver_.press(QKeySequence("Ctrl+Shift+O"));
  // Bases 3 to 8 of ccatgaaata; the position numbers and blanks of the ORIGIN block are not
  // counted.
  QCOMPARE(driver_.memo(1)->text(), QByteArray("atgaaa"));
  QCOMPARE(recordLabel()->text(),
           QStringLiteral("PX000001.1:3  \u00b7  PX000001.1:3-8  \u00b7  plasmid.gb"));
}

void OpenRecordWindowTest::theRecordLabelFollowsTheSelectionAndTheEdits() {
  const QString name = path("genome.fa");
  WriteFile(name, kGenome);
  AnswerFileDialog(name);
  AnswerRecordDialog(QStringLiteral("chr1:3-14"));
  driver_.press(QKeySequence("Ctrl+Shift+O"));
  QCOMPARE(driver_.memo(1)->text(), QByteArray("GTacgtNNGGCC"));
  // Shift+Right twice from the caret at 4 selects the record's bases 7 and 8.
  driver_.placeCaret(driver_.memo(1), 4);
  QTest::keyClick(driver_.memo(1), Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(driver_.memo(1), Qt::Key_Right, Qt::ShiftModifier);
  // A record position is the region's start plus the offset in the Input: 3 + 4 = 7 for the first
  // selected base, and 8 for the second.
  QCOMPARE(recordLabel()->text(),
           QStringLiteral("chr1:7-8  \u00b7  chr1:3-14  \u00b7  genome.fa"));
  // A result page shows no record positions; the Input again does.
  driver_.clickPage(1);
  QCOMPARE(driver_.window()->activePageIndex(), 1);
  QVERIFY(recordLabel()->text().isEmpty());
  driver_.clickPage(0);
  QVERIFY(!recordLabel()->text().isEmpty());
  // Once the Input is edited, the label says so.
  driver_.placeCaret(driver_.memo(1), 0);
  // The typed letter shifts everything after it, so offsets in the Input no longer match positions
  // in the record.
  QTest::keyClick(driver_.memo(1), Qt::Key_A);
  QVERIFY(recordLabel()->text().endsWith(QStringLiteral("(edited)")));
  // New forgets the record.
  driver_.press(QKeySequence("Ctrl+N"));
  QVERIFY(recordLabel()->text().isEmpty());
}

void OpenRecordWindowTest::aCancelKeepsEverything() {
  const QString name = path("genome.fa");
  WriteFile(name, kGenome);
  driver_.memo(1)->setText(QByteArray("OLD"));
  for (const bool inTheFileDialog : {true, false}) {
    // The first pass cancels in the file dialog, the second picks the file and cancels in the
    // record dialog. That answer is queued only in the second pass, since the first never gets as
    // far as a record dialog.
    AnswerFileDialog(inTheFileDialog ? QString() : name);
    if (!inTheFileDialog) AnswerRecordDialog({});
    driver_.press(QKeySequence("Ctrl+Shift+O"));
    QCOMPARE(driver_.memo(1)->text(), QByteArray("OLD"));
    QVERIFY(recordLabel()->text().isEmpty());
  }
}

void OpenRecordWindowTest::aFileThatCannotBeReadIsReportedAndKeepsEverything() {
  const QString name = path("uneven.fa");
  // The line of 2 bases stands between lines of 4. A .fai index holds one line length per record,
  // and only the last line may be shorter, so this record cannot be indexed.
  WriteFile(name, ">a\nACGT\nAC\nACGT\n");
  driver_.memo(1)->setText(QByteArray("OLD"));
  BoxSeen seen;
  AnswerFileDialog(name);
  // No answer for the record dialog is queued: the error box comes in its place, straight after
  // the file is chosen.
  AnswerErrorBox(&seen, driver_.window());
  driver_.press(QKeySequence("Ctrl+Shift+O"));
  QVERIFY(seen.shown);
  QVERIFY2(seen.text.startsWith(QStringLiteral("uneven.fa: ")), qPrintable(seen.text));
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QCOMPARE(driver_.memo(1)->text(), QByteArray("OLD"));
}

void OpenRecordWindowTest::aRegionOverTheCapacityIsRefusedAsOpenRefusesAFile() {
  const QString name = path("genome.fa");
  WriteFile(name, kGenome);
  driver_.memo(1)->setText(QByteArray("OLD"));
  // Lowered after OLD is in place. The 18 bases of chr1 exceed 10, while the text already there
  // fits.
  driver_.memo(1)->setCapacity(10);
  BoxSeen seen;
  AnswerFileDialog(name);
  AnswerRecordDialog(QStringLiteral("chr1"));  // 18 bases
  // The size is judged only once a region is picked, so the error box is the third answer, after
  // both dialogs.
  AnswerErrorBox(&seen, driver_.window());
  driver_.press(QKeySequence("Ctrl+Shift+O"));
  QVERIFY(seen.shown);
  QCOMPARE(seen.text, QStringLiteral("Text exceeds memo capacity."));
  QCOMPARE(driver_.memo(1)->text(), QByteArray("OLD"));
  // A refused region must not leave its name behind, because the Input still holds the old text.
  QVERIFY(recordLabel()->text().isEmpty());
}

QTEST_MAIN(OpenRecordWindowTest)
#include "sdimain_open_record_test.moc"
