// mirelta-seq against the window: a one-record FASTA file opened in the real main window, each
// conversion or page saved, and `mirelta-seq COMMAND -s FILE` printing exactly the saved bytes
// and one line break.
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <random>

#include "tests/ui/main_window_driver.h"
#include "tests/ui_test_support.h"

using namespace mirelta::test;

class CliWindowTest : public QObject, private MainWindowDriver {
  Q_OBJECT

 private slots:
  void init() { start(); }
  void cleanup() { stop(); }

  void commandPrintsWhatThePageSaves_data();
  void commandPrintsWhatThePageSaves();

 private:
  QString path(const char* name) const { return files_.filePath(QString::fromLatin1(name)); }
  QTemporaryDir files_;
};

/// One record of 60-column lines: DNA and RNA letters of both cases, N, a gap sign, blanks
/// inside the lines and at their ends, and a length that leaves the last codon of frame 2 short.
QByteArray Fixture(const QByteArray& lineBreak) {
  std::mt19937 engine(20261216);
  const QByteArray alphabet("ACGTUacgtuNn-  ");
  QByteArray sequence;
  for (int at = 0; at < 400; ++at) sequence += alphabet[static_cast<int>(engine() % alphabet.size())];
  sequence += "ATGAAATAGCC";  // at least one ORF-like stretch and translation with a stop
  QByteArray file = ">chr7 test record" + lineBreak;
  for (qsizetype at = 0; at < sequence.size(); at += 60) file += sequence.mid(at, 60) + lineBreak;
  return file;
}

void CliWindowTest::commandPrintsWhatThePageSaves_data() {
  QTest::addColumn<QStringList>("command");
  QTest::addColumn<QString>("menuItem");  // an Input Sequence command run after the open
  QTest::addColumn<int>("page");
  QTest::addColumn<QString>("tabBar");
  QTest::addColumn<int>("tab");
  QTest::addColumn<QByteArray>("lineBreak");
  const QByteArray lf("\n"), crlf("\r\n");
  QTest::newRow("format") << QStringList{"format"} << QString() << 0 << QString() << 0 << lf;
  QTest::newRow("format, CR LF") << QStringList{"format"} << QString() << 0 << QString() << 0 << crlf;
  QTest::newRow("rna") << QStringList{"rna"} << "oRNA1" << 0 << QString() << 0 << lf;
  QTest::newRow("dna") << QStringList{"dna"} << "oDNA1" << 0 << QString() << 0 << lf;
  QTest::newRow("upper") << QStringList{"upper"} << "oUpperCase1" << 0 << QString() << 0 << lf;
  QTest::newRow("lower") << QStringList{"lower"} << "oLowerCase1" << 0 << QString() << 0 << lf;
  QTest::newRow("reverse") << QStringList{"reverse"} << QString() << 1 << "TabControl1" << 0 << lf;
  QTest::newRow("complement") << QStringList{"complement"} << QString() << 1 << "TabControl1" << 1 << lf;
  QTest::newRow("revcomp") << QStringList{"revcomp"} << QString() << 1 << "TabControl1" << 2 << lf;
  QTest::newRow("revcomp, CR LF") << QStringList{"revcomp"} << QString() << 1 << "TabControl1" << 2 << crlf;
  for (int frame = 1; frame <= 3; ++frame) {
    QTest::addRow("translate frame %d", frame)
        << QStringList{"translate", "--frame", QString::number(frame)} << QString() << 2
        << "TabControl2" << frame - 1 << lf;
  }
  QTest::newRow("translate frame 2, CR LF") << QStringList{"translate", "--frame", "2"} << QString()
                                            << 2 << "TabControl2" << 1 << crlf;
}

void CliWindowTest::commandPrintsWhatThePageSaves() {
  QFETCH(QStringList, command);
  QFETCH(QString, menuItem);
  QFETCH(int, page);
  QFETCH(QString, tabBar);
  QFETCH(int, tab);
  QFETCH(QByteArray, lineBreak);
  const QString input = path("record.fa");
  WriteFile(input, Fixture(lineBreak));

  AnswerFileDialog(input);
  press(QKeySequence("Ctrl+O"));
  QVERIFY(memo(1)->textLength() > 0);
  if (!menuItem.isEmpty()) chooseItem("Sequence1", menuItem.toLatin1().constData());
  clickPage(page);
  if (!tabBar.isEmpty()) {
    auto* bar = child<QTabBar>(tabBar.toLatin1().constData());
    // Away and back, so that the tab's result is written whichever tab was current.
    for (int index : {(tab + 1) % bar->count(), tab}) {
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    QCOMPARE(bar->currentIndex(), tab);
  }
  QCOMPARE(window()->activePageIndex(), page);
  const QString saved = path("saved.txt");
  AnswerFileDialog(saved);
  press(QKeySequence("Ctrl+S"));
  const QByteArray savedBytes = ReadFile(saved);
  QVERIFY(!savedBytes.isEmpty());

  QProcess program;
  program.start(QStringLiteral(MIRELTA_SEQ), command + QStringList{"-s", input});
  QVERIFY(program.waitForFinished(30000));
  QCOMPARE(program.readAllStandardError(), QByteArray());
  QCOMPARE(program.exitCode(), 0);
  QCOMPARE(program.readAllStandardOutput(), savedBytes + "\n");
}

QTEST_MAIN(CliWindowTest)
#include "cli_window_test.moc"
