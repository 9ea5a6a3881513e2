// The Open Record dialog on its own: the filter as the user types, a record picked with the
// mouse or the keyboard, and a region accepted or refused with its fault shown.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "pages/record_list.h"
#include "tests/ui_test_support.h"
#include "ui/open_record.h"

using mirelta::OpenRecordDialog;
using mirelta::RecordList;
using mirelta::test::Child;

// Drives a dialog over four records through its child widgets: the filter narrows the list, the
// picked row writes its name into the region field, and accepting passes that text to a check
// supplied by init(). The check notes each text in checked_ and returns a fault, or an empty
// string when there is none. runModal() blocks while the test's steps run inside the dialog, so
// the result and dialog_->region() are compared after it returns.
class OpenRecordTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void listsEveryRecord();
  void typingInTheFilterNarrowsTheList();
  void aRecordClickedFillsTheRegion();
  void arrowsInTheFilterMoveThroughTheList();
  void tabAndAltRReachTheRegion();
  void aDoubleClickAcceptsTheRecord();
  void aRegionWithAFaultIsShownAndTheDialogStays();
  void aMillionRecordsFilterAsTheUserTypes();

 private:
  /// Shows the dialog modally and runs `act` inside it; returns the dialog's result.
  int runModal(const std::function<void()>& act);
  QLineEdit* filter() const { return Child<QLineEdit>(dialog_, "Filter"); }
  QTableView* view() const { return Child<QTableView>(dialog_, "Records"); }
  QLineEdit* region() const { return Child<QLineEdit>(dialog_, "Region"); }
  QLabel* count() const { return Child<QLabel>(dialog_, "RecordCount"); }
  QLabel* problem() const { return Child<QLabel>(dialog_, "RegionProblem"); }
  /// Clicks the centre of `row`'s name cell.
  void clickRow(int row, bool twice = false);

  RecordList records_;
  OpenRecordDialog* dialog_ = nullptr;
  QStringList checked_;
};

void OpenRecordTest::init() {
  // The list is replaced while no dialog exists, as cleanup() has deleted the last one, and filled
  // before the next is built on it.
  records_ = RecordList();
  records_.Add("chr1", 248956422, "Homo sapiens chromosome 1");
  records_.Add("chr2", 242193529, "Homo sapiens chromosome 2");
  records_.Add("chrM", 16569, "mitochondrion");
  // The name holds colons of its own, as a region does before its range, so a test can see that it
  // reaches the region field whole.
  records_.Add("HLA-A*01:01:01:01", 3503, "HLA:HLA00001");
  checked_.clear();
  dialog_ = new OpenRecordDialog(nullptr, QStringLiteral("/data/hg38.fa.gz"), records_,
                                 [this](const QString& region) {
                                   checked_ << region;
                                   // Only texts that begin with chrZ are refused, so
                                   // chrM:1,000-2,000 passes without its range being looked at.
                                   return region.startsWith(QLatin1String("chrZ"))
                                              ? QStringLiteral("No record is named 'chrZ'.")
                                              : QString();
                                 });
}

void OpenRecordTest::cleanup() {
  delete dialog_;
  dialog_ = nullptr;
}

int OpenRecordTest::runModal(const std::function<void()>& act) {
  return mirelta::test::RunModal(dialog_, act);
}

void OpenRecordTest::clickRow(int row, bool twice) {
  // `row` counts the rows left by the filter. visualRect() is in viewport coordinates, so the
  // clicks go to the viewport and not to the view.
  const QRect cell = view()->visualRect(view()->model()->index(row, 0));
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
  if (twice) QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cell.center());
}

void OpenRecordTest::listsEveryRecord() {
  QCOMPARE(dialog_->windowTitle(), QStringLiteral("Open Record - hg38.fa.gz"));
  QCOMPARE(view()->model()->rowCount(), 4);
  QCOMPARE(view()->model()->index(0, 1).data().toString(), QStringLiteral("248,956,422"));
  QCOMPARE(view()->model()->index(2, 2).data().toString(), QStringLiteral("mitochondrion"));
  QCOMPARE(count()->text(), QStringLiteral("4 records"));
  // The first record is picked, ready for OK.
  QCOMPARE(region()->text(), QStringLiteral("chr1"));
}

void OpenRecordTest::typingInTheFilterNarrowsTheList() {
  runModal([&] {
    QCOMPARE(QApplication::focusWidget(), filter());
    // Matches the descriptions of chr1 and chr2 whatever the case; no name holds "chrom".
    QTest::keyClicks(filter(), "CHROM");
    QCOMPARE(view()->model()->rowCount(), 2);
    QCOMPARE(count()->text(), QStringLiteral("2 of 4 records"));
    // Leaves CHRO, which the next keys extend to "CHROmosome 2": one record, and the region
    // follows to it without a click.
    QTest::keyClick(filter(), Qt::Key_Backspace);
    QTest::keyClicks(filter(), "mosome 2");
    QCOMPARE(view()->model()->rowCount(), 1);
    QCOMPARE(region()->text(), QStringLiteral("chr2"));
    QTest::keyClicks(filter(), "x");
    QCOMPARE(view()->model()->rowCount(), 0);
    QCOMPARE(count()->text(), QStringLiteral("0 of 4 records"));
  });
}

void OpenRecordTest::aRecordClickedFillsTheRegion() {
  const int result = runModal([&] {
    clickRow(3);
    QCOMPARE(region()->text(), QStringLiteral("HLA-A*01:01:01:01"));
    // The region typed after it, accepted with Enter.
    region()->setFocus();
    region()->selectAll();
    // The typed text ends in a blank; the check and region() both get it without that blank,
    // commas kept.
    QTest::keyClicks(region(), "chrM:1,000-2,000 ");
    QTest::keyClick(region(), Qt::Key_Return);
  });
  QCOMPARE(result, int(QDialog::Accepted));
  QCOMPARE(dialog_->region(), QStringLiteral("chrM:1,000-2,000"));
  // One entry: the click on the row filled the field without running the check.
  QCOMPARE(checked_, QStringList{QStringLiteral("chrM:1,000-2,000")});
}

void OpenRecordTest::arrowsInTheFilterMoveThroughTheList() {
  const int result = runModal([&] {
    // From chr1, picked at the start, two steps down reach chrM and one up returns to chr2, with
    // the focus still in the filter afterwards.
    QTest::keyClick(filter(), Qt::Key_Down);
    QTest::keyClick(filter(), Qt::Key_Down);
    QCOMPARE(region()->text(), QStringLiteral("chrM"));
    QTest::keyClick(filter(), Qt::Key_Up);
    QCOMPARE(region()->text(), QStringLiteral("chr2"));
    QCOMPARE(QApplication::focusWidget(), filter());
    QTest::keyClick(filter(), Qt::Key_Return);
  });
  QCOMPARE(result, int(QDialog::Accepted));
  QCOMPARE(dialog_->region(), QStringLiteral("chr2"));
}

void OpenRecordTest::tabAndAltRReachTheRegion() {
  runModal([&] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view());
    // Tab leaves the table at once; by Qt's default it would step through the cells first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), region());
    filter()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), region());
  });
}

void OpenRecordTest::aDoubleClickAcceptsTheRecord() {
  const int result = runModal([&] { clickRow(2, true); });
  QCOMPARE(result, int(QDialog::Accepted));
  QCOMPARE(dialog_->region(), QStringLiteral("chrM"));
}

void OpenRecordTest::aRegionWithAFaultIsShownAndTheDialogStays() {
  runModal([&] {
    region()->setFocus();
    region()->selectAll();
    QTest::keyClicks(region(), "chrZ:5");
    auto* ok = dialog_->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(dialog_->isVisible());
    QVERIFY(problem()->isVisible());
    QCOMPARE(problem()->text(), QStringLiteral("No record is named 'chrZ'."));
    // Typing again takes the fault away; an empty region cannot be accepted.
    region()->selectAll();
    QTest::keyClick(region(), Qt::Key_Delete);
    QVERIFY(!problem()->isVisible());
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(region(), Qt::Key_Return);
    QVERIFY(dialog_->isVisible());
  });
  // Enter on the empty region did not reach the check, or a second entry would follow.
  QCOMPARE(checked_, QStringList{QStringLiteral("chrZ:5")});
}

void OpenRecordTest::aMillionRecordsFilterAsTheUserTypes() {
  // A read set: the list is whole, and each keystroke of the filter is answered.
  RecordList reads;
  for (int read = 0; read < 1000000; ++read) {
    // Odd reads get length=100 and even ones length=99, so the filter "=99" keeps half of them,
    // 500,000. The names hold no equals sign.
    reads.Add("SRR062634." + std::to_string(read), 100, read % 2 ? "length=100" : "length=99");
  }
  // `reads` is declared first and so outlives the dialog. The check is left empty, as no region is
  // accepted here.
  OpenRecordDialog dialog(nullptr, QStringLiteral("reads.fq"), reads, {});
  auto* field = Child<QLineEdit>(&dialog, "Filter");
  auto* list = Child<QTableView>(&dialog, "Records");
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QCOMPARE(list->model()->rowCount(), 1000000);
  QCOMPARE(Child<QLabel>(&dialog, "RecordCount")->text(), QStringLiteral("1,000,000 records"));
  QTest::keyClicks(field, "=99");
  QCOMPARE(list->model()->rowCount(), 500000);
  field->clear();
  // The dot fixes where the number begins, so 199999 is left out and 1 + 10 names remain.
  QTest::keyClicks(field, ".99999");
  QCOMPARE(list->model()->rowCount(), 11);  // 99999 and 999990 ... 999999
  // The first row left is picked: read 99999 was added before 999990.
  QCOMPARE(Child<QLineEdit>(&dialog, "Region")->text(), QStringLiteral("SRR062634.99999"));
}

QTEST_MAIN(OpenRecordTest)
#include "open_record_test.moc"
