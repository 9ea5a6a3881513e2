// A text longer than 2^31 bytes in the main window, started on a FASTA file as from the command
// line: the cleaned load, Select All, Sel From... To... and the ORF commands, each checked with
// the exact 64-bit positions. The file is made here: a background with no start codon in any
// frame, one ORF and one start codon without a stop near the end, so that Find ORF has to scan
// past 2^31 to find anything.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "controls/spin_edit.h"
#include "editor/text_reader.h"
#include "tests/ui/main_window_driver.h"
#include "ui/Unit2.h"

using mirelta::SequenceEditor;
using mirelta::SpinEdit;
using mirelta::TForm2;
using namespace mirelta::test;

namespace {

/// A line of /proc/self/status in bytes.
double StatusBytes(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const auto keyLength = static_cast<qsizetype>(std::strlen(key));
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) return line.mid(keyLength).trimmed().split(' ').first().toDouble() * 1024;
  }
  return -1;
}

/// The process's peak resident memory (VmHWM), and what it holds now (VmRSS), in bytes.
double PeakResidentBytes() { return StatusBytes("VmHWM:"); }
double ResidentBytes() { return StatusBytes("VmRSS:"); }

constexpr qint64 k2To31 = qint64{1} << 31;
/// The cleaned text's length.
constexpr qint64 kLength = 2'500'000'017;
/// The background repeats with a prime period, so that bytes read at a shifted position differ.
constexpr qint64 kPeriod = 1'000'003;
/// Bases per line of the file, and the line that holds position 2^31 (0-based) gets blanks
/// around it and an empty line after it.
constexpr qint64 kLineWidth = 60;
/// The ORF: ATG, codons that are neither stops nor make a start codon, TAA; 0-based start.
constexpr qint64 kOrfStart = kLength - 4000;
constexpr int kOrfCodons = 300;
constexpr qint64 kOrfLength = 3 + 3 * kOrfCodons + 3;
/// The text ends in a start codon whose frame runs out before any stop: "ATGCC".
constexpr qint64 kLastStart = kLength - 5;

/// The cleaned text, made from its position on: nothing of it is held whole.
class LongSequence {
 public:
  LongSequence() {
    // Random bases that never spell ATG; C at both ends of the period, so no ATG spans two.
    std::mt19937 random(20240611);
    std::string period(kPeriod, 'C');
    for (qint64 i = 1; i + 1 < kPeriod; ++i) {
      char base = "ACGT"[random() & 3];
      if (base == 'G' && i >= 2 && period[i - 2] == 'A' && period[i - 1] == 'T') base = 'C';
      period[i] = base;
    }
    background_ = period + period;
    // Codons ending in neither A nor AT: no ATG forms where two meet.
    const char* const codons[] = {"GCC", "CGT", "TCC", "GGC", "CTG", "ACG", "TTC"};
    std::string orf = "ATG";
    for (int i = 0; i < kOrfCodons; ++i) orf += codons[i % std::size(codons)];
    orf += "TAAC";  // the stop, and a C that keeps the background from spelling ATG after it
    inserts_ = {{kOrfStart, orf}, {kLastStart, "ATGCC"}};
  }

  /// The `count` bytes at `position`.
  void fill(qint64 position, char* out, qint64 count) const {
    for (qint64 done = 0; done < count;) {
      const qint64 chunk = std::min(count - done, kPeriod);
      std::memcpy(out + done, background_.data() + (position + done) % kPeriod, chunk);
      done += chunk;
    }
    for (const Insert& insert : inserts_) {
      const qint64 from = std::max(position, insert.position);
      const qint64 to = std::min(position + count, insert.position + qint64(insert.bytes.size()));
      if (from < to) {
        std::memcpy(out + (from - position), insert.bytes.data() + (from - insert.position),
                    to - from);
      }
    }
  }
  QByteArray bytes(qint64 position, qint64 count) const {
    QByteArray result(count, Qt::Uninitialized);
    fill(position, result.data(), count);
    return result;
  }

 private:
  struct Insert {
    qint64 position;
    std::string bytes;
  };
  std::string background_;  // the period twice, so any run up to a period is one copy
  std::vector<Insert> inserts_;
};

/// Writes the text as a FASTA file: a header line, then lines of kLineWidth bases ending in LF.
void WriteFasta(const QString& name, const LongSequence& sequence) {
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  constexpr qint64 kChunk = 64 << 20;
  std::vector<char> buffer(kChunk + 256);
  qint64 used = 0;
  auto append = [&](std::string_view bytes) {
    std::memcpy(buffer.data() + used, bytes.data(), bytes.size());
    used += qint64(bytes.size());
  };
  append(">synthetic sequence\n");
  for (qint64 start = 0; start < kLength; start += kLineWidth) {
    const qint64 width = std::min(kLineWidth, kLength - start);
    const bool marked = start <= k2To31 && k2To31 < start + width;
    if (marked) append(" \t");
    sequence.fill(start, buffer.data() + used, width);
    used += width;
    append(marked ? "  \n\n" : "\n");
    if (used >= kChunk) {
      QCOMPARE(file.write(buffer.data(), used), used);
      used = 0;
    }
  }
  QCOMPARE(file.write(buffer.data(), used), used);
  QVERIFY(file.flush());
}

QString Readouts(qint64 length, qint64 sel, qint64 from) {
  return QStringLiteral("%1|%2|%3|%4")
      .arg(length)
      .arg(sel)
      .arg(from)
      .arg(sel == 0 ? QString() : QString::number(from + sel - 1));
}

}  // namespace

class LongTextTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase() { driver_.stop(); }

  void loadingCleansTheWholeFile();
  void selectAllReachesTheEnd();
  void selectDialogTakesTheLength();
  void selFromTo_data();
  void selFromTo();
  void orfsPastTheLimitOf32Bits();
  void aResultPageIsAViewOfTheInput();

 private:
  SequenceEditor* input() const { return driver_.memo(1); }
  /// The caret's row starts at its 64-bit offset and shows the text's bytes there.
  void checkCaretRow();
  /// The caret's row is in view, the scroll bar's thumb stands where it is, and it paints.
  void checkCaretInView();

  QTemporaryDir folder_;
  LongSequence sequence_;
  MainWindowDriver driver_;
};

void LongTextTest::initTestCase() {
  QVERIFY(folder_.isValid());
  const QString name = folder_.filePath(QStringLiteral("long.fasta"));
  WriteFasta(name, sequence_);
  if (QTest::currentTestFailed()) return;
  QElapsedTimer startUp;
  startUp.start();
  driver_.start({name});
  // Printed, not checked: start-up on 2.5 GB, and the memory it took.
  qInfo("start-up with %.2f GB: %lld ms, peak %.2f GB resident", QFileInfo(name).size() / 1e9,
        startUp.elapsed(), PeakResidentBytes() / 1e9);
  // The text is held once the window is there; the file is not needed any more.
  QVERIFY(QFile::remove(name));
}

void LongTextTest::loadingCleansTheWholeFile() {
  QCOMPARE(input()->textLength(), kLength);
  const std::string_view text = input()->model().Text();
  QCOMPARE(qint64(text.size()), kLength);
  auto at = [&text](qint64 position, qint64 count) {
    return QByteArray(text.data() + position, count);
  };
  // Where a fault of 32-bit positions would show first.
  QCOMPARE(at(0, 64), sequence_.bytes(0, 64));
  QCOMPARE(at(k2To31 - 64, 128), sequence_.bytes(k2To31 - 64, 128));
  QCOMPARE(at(kLength - 64, 64), sequence_.bytes(kLength - 64, 64));
  // Then every byte, a piece at a time.
  constexpr qint64 kPiece = 16 << 20;
  std::vector<char> expected(kPiece);
  for (qint64 start = 0; start < kLength; start += kPiece) {
    const qint64 count = std::min(kPiece, kLength - start);
    sequence_.fill(start, expected.data(), count);
    if (std::memcmp(expected.data(), text.data() + start, count) != 0) {
      const auto first =
          std::mismatch(expected.begin(), expected.begin() + count, text.begin() + start).first;
      QFAIL(qPrintable(QStringLiteral("the text differs first at %1")
                           .arg(start + (first - expected.begin()))));
    }
  }
  QCOMPARE(driver_.readouts(), Readouts(kLength, 0, 1));
}

void LongTextTest::selectAllReachesTheEnd() {
  driver_.placeCaret(input(), k2To31);
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_A));
  QCOMPARE(input()->model().Anchor(), 0);
  QCOMPARE(input()->model().Caret(), kLength);
  QCOMPARE(driver_.readouts(), Readouts(kLength, kLength, 1));
  // Ten digits, each of them shown.
  for (const char* name : {"Edit2", "Edit3", "Edit5"}) {
    QVERIFY2(MainWindowDriver::showsWholeText(driver_.child<QLineEdit>(name)), name);
  }
  checkCaretRow();
}

void LongTextTest::selectDialogTakesTheLength() {
  // The first showing: both fields reach the whole length and still read 0.
  QList<qint64> maxima;
  QStringList texts;
  OnNextModal<TForm2>([&maxima, &texts](TForm2* dialog) {
    const auto* from = Child<SpinEdit>(dialog, "SpinEdit1");
    const auto* to = Child<SpinEdit>(dialog, "SpinEdit2");
    maxima = {from->maxValue(), to->maxValue()};
    texts = QStringList{from->text(), to->text()};
    QTest::mouseClick(Child<QPushButton>(dialog, "Button2"), Qt::LeftButton);
  });
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_F));
  QCOMPARE(maxima, (QList<qint64>{kLength, kLength}));
  QCOMPARE(texts, (QStringList{"0", "0"}));
}

void LongTextTest::selFromTo_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::addColumn<qint64>("start");   // the selection as it should be, 0-based
  QTest::addColumn<qint64>("length");
  QTest::addColumn<QString>("toAfter");  // the To field after Ok
  const QString end = QString::number(kLength);
  QTest::newRow("the last 1000 positions")
      << QString::number(kLength - 999) << end << kLength - 1000 << qint64(1000) << end;
  QTest::newRow("across 2^31") << "2147483640" << "2147483656" << k2To31 - 9 << qint64(17)
                               << "2147483656";
  // To has the focus when Ok is clicked: beyond the text it is brought back to the length.
  QTest::newRow("from 2^31 + 1, To beyond 2^32")
      << "2147483649" << "4294967297" << k2To31 << kLength - k2To31 << end;
}

void LongTextTest::selFromTo() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(qint64, start);
  QFETCH(qint64, length);
  QFETCH(QString, toAfter);
  driver_.placeCaret(input(), 0);
  QString toShown;
  OnNextModal<TForm2>([from, to, &toShown](TForm2* dialog) {
    TypeInto(Child<SpinEdit>(dialog, "SpinEdit1"), from);
    TypeInto(Child<SpinEdit>(dialog, "SpinEdit2"), to);
    QTest::mouseClick(Child<QPushButton>(dialog, "Button1"), Qt::LeftButton);
    toShown = Child<SpinEdit>(dialog, "SpinEdit2")->text();
  });
  driver_.press(QKeySequence(Qt::CTRL | Qt::Key_F));
  QCOMPARE(toShown, toAfter);
  QCOMPARE(input()->selStart(), start);
  QCOMPARE(input()->selLength(), length);
  QCOMPARE(driver_.readouts(), Readouts(kLength, length, start + 1));
  driver_.activate();
  QVERIFY(input()->hasFocus());
  checkCaretRow();
  checkCaretInView();
}

void LongTextTest::orfsPastTheLimitOf32Bits() {
  SequenceEditor* editor = input();
  driver_.chooseItem("Find1", "FindORF1");
  QCOMPARE(editor->selStart(), kOrfStart);
  QCOMPARE(editor->selLength(), kOrfLength);
  QCOMPARE(driver_.window()->orfPos(), kOrfStart + 2);
  QCOMPARE(driver_.readouts(), Readouts(kLength, kOrfLength, kOrfStart + 1));
  const std::string_view orf = editor->model().Text().substr(kOrfStart, kOrfLength);
  QVERIFY(orf.starts_with("ATG") && orf.ends_with("TAA"));
  checkCaretRow();
  checkCaretInView();

  // The start codon at the end has no stop: the caret goes before it, nothing is selected.
  driver_.chooseItem("Find1", "NextORF1");
  QCOMPARE(editor->selStart(), kLastStart);
  QCOMPARE(editor->selLength(), 0);
  QCOMPARE(driver_.window()->orfPos(), kLastStart + 2);
  QCOMPARE(driver_.readouts(), Readouts(kLength, 0, kLastStart + 1));
  checkCaretRow();

  // No start codon after it: everything stays.
  driver_.chooseItem("Find1", "NextORF1");
  QCOMPARE(editor->selStart(), kLastStart);
  QCOMPARE(editor->selLength(), 0);
  QCOMPARE(driver_.window()->orfPos(), kLastStart + 2);
  QCOMPARE(driver_.readouts(), Readouts(kLength, 0, kLastStart + 1));
}

void LongTextTest::aResultPageIsAViewOfTheInput() {
  // The reversal of 2.5 GB is made only where it is read: the page shows at once, with no
  // progress dialog and no memory for a copy.
  SequenceEditor* result = driver_.memo(2);
  QCOMPARE(result->textLength(), 0);
  const double residentBefore = ResidentBytes();
  driver_.clickPage(1);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  QCOMPARE(result->textLength(), kLength);
  QVERIFY2(ResidentBytes() - residentBefore < 256e6,
           qPrintable(QStringLiteral("%1 MB more").arg((ResidentBytes() - residentBefore) / 1e6)));
  auto reversedAt = [this](qint64 position, qint64 count) {
    QByteArray bytes = sequence_.bytes(kLength - position - count, count);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
  };
  for (const qint64 at : {qint64{0}, k2To31 - 64, kLength - 64}) {
    const std::string bytes = mirelta::Bytes(result->source(), at, at + 64);
    QCOMPARE(QByteArray::fromStdString(bytes), reversedAt(at, 64));
  }
  qInfo("peak after the result page: %.2f GB resident", PeakResidentBytes() / 1e9);
}

void LongTextTest::checkCaretRow() {
  const SequenceEditor* editor = input();
  const mirelta::EditorModel& model = editor->model();
  const int columns = editor->columns();
  // The cleaned text is one line without blanks: row r starts at r * columns.
  const qint64 rows = (kLength + columns - 1) / columns;
  QCOMPARE(model.RowCount(columns), rows);
  const qint64 row = model.RowOf(model.Caret(), columns);
  QCOMPARE(row, std::min<qint64>(model.Caret() / columns, rows - 1));
  const qint64 start = row * columns;
  QCOMPARE(QByteArray::fromStdString(editor->line(row)),
           sequence_.bytes(start, std::min<qint64>(columns, kLength - start)));
}

void LongTextTest::checkCaretInView() {
  SequenceEditor* editor = input();
  const int columns = editor->columns();
  const qint64 row = editor->model().RowOf(editor->model().Caret(), columns);
  const qint64 rows = editor->model().RowCount(columns);
  // The window shows a few dozen rows at most.
  QVERIFY2(editor->topRow() <= row && row < editor->topRow() + 64,
           qPrintable(QStringLiteral("row %1, top row %2").arg(row).arg(editor->topRow())));
  const QScrollBar* bar = editor->verticalScrollBar();
  QVERIFY(bar->maximum() > 0);
  const double thumb = double(bar->value()) / bar->maximum();
  QVERIFY2(qAbs(thumb - double(row) / rows) < 1e-3,
           qPrintable(QStringLiteral("thumb at %1, row at %2").arg(thumb).arg(double(row) / rows)));
  QVERIFY(!editor->viewport()->grab().isNull());
}

QTEST_MAIN(LongTextTest)
#include "sdimain_long_text_test.moc"
