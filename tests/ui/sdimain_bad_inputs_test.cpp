// Bad inputs at the level of the main window and the command line: binary files, files larger
// than the editor's capacity, names that cannot be opened, saves that fail, and odd command
// lines. Each has one clear outcome (the error box, the editors, the page, the readouts, the
// files on disk) and loses nothing.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "controls/sequence_editor.h"
#include "sequence/sequence.h"
#include "tests/ui/main_window_driver.h"
#include "tests/ui_test_support.h"
#include "ui/SDIMAIN.h"
#include "ui/startup.h"

using mirelta::SequenceEditor;
using mirelta::TSDIAppForm;
using namespace mirelta::test;

namespace {

constexpr qint64 kMiB = qint64{1} << 20;
constexpr qint64 kGiB = qint64{1} << 30;

QByteArray Bytes(int from, int to) {
  QByteArray bytes;
  for (int value = from; value <= to; ++value) bytes += static_cast<char>(value);
  return bytes;
}

/// A file of `size` bytes: `data`, then a hole up to the size (it reads as NULs, takes no room).
void WriteSparseFile(const QString& name, const QByteArray& data, qint64 size) {
  QFile file(name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(data), data.size());
  QVERIFY(file.resize(size));
}

/// The bytes this process has read so far, as the kernel counts its reads.
qint64 BytesRead() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n')) {
    if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
  }
  return -1;
}

}  // namespace

class BadInputsTest : public QObject, private MainWindowDriver {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void binaryFileThroughOpen_data() { binaryFiles(); }
  void binaryFileThroughOpen();
  void binaryFileAtStartUp_data() { binaryFiles(); }
  void binaryFileAtStartUp();
  void resultPagesOfABinaryText_data();
  void resultPagesOfABinaryText();

  void fileBeyondTheCapacityThroughOpen_data() { largeFiles(); }
  void fileBeyondTheCapacityThroughOpen();
  void fileBeyondTheCapacityAtStartUp_data() { largeFiles(); }
  void fileBeyondTheCapacityAtStartUp();

  void aFolderNameInTheOpenDialogOpensTheFolder();
  void aFileThatVanishesBeforeTheReadKeepsEverything();

  void saveOverAReadOnlyFileFails();
  void saveToAFullDeviceShowsTheWriteError();

  void commandLines_data();
  void commandLines();
  void aCommandLineNameThatIsNotUtf8();

 private:
  void binaryFiles();
  void largeFiles();
  QString path(const QString& name) const { return files_.filePath(name); }
  /// Sets the Input text, shows the Reverse/Complement page and sets the Translate text: a
  /// state in which every editor, the page and the readouts can be seen to stay.
  void fillEveryPage();
  /// The state fillEveryPage made, with the readouts it showed, and no page shown or text
  /// changed since `log` began.
  void verifyEveryPageKept(const QString& readouts, const EventLog& log) const;

  QTemporaryDir files_;
};

void BadInputsTest::init() { start(); }

void BadInputsTest::cleanup() { stop(); }

void BadInputsTest::fillEveryPage() {
  memo(1)->setText(QByteArray("ACGTTT"));
  clickPage(1);
  QCOMPARE(memo(2)->text(), QByteArray("TTTGCA"));
  memo(3)->setText(QByteArray("MK*"));
}

void BadInputsTest::verifyEveryPageKept(const QString& readouts, const EventLog& log) const {
  QCOMPARE(memo(1)->text(), QByteArray("ACGTTT"));
  QCOMPARE(memo(2)->text(), QByteArray("TTTGCA"));
  QCOMPARE(memo(3)->text(), QByteArray("MK*"));
  QCOMPARE(window()->activePageIndex(), 1);
  QCOMPARE(this->readouts(), readouts);
  QCOMPARE(log.events, QStringList{});
}

// ---- Binary files ----

void BadInputsTest::binaryFiles() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QStringList>("events");
  // A NUL ends the text: a file that starts with one gives an empty text, and still counts as
  // a change (the load), which the cleanup then leaves alone.
  QTest::newRow("every byte value, NUL first") << Bytes(0, 255) << QByteArray()
                                               << QStringList{"Memo1Change"};
  // Cut at the NUL: bytes 1-255, in which 10 and 13 each become a line break. The cleanup
  // trims bytes 0-32 from both ends of the three lines this makes: bytes 1-9 and 11-12 go
  // whole, and the third line loses 14-32. Its bytes 33-255 hold no blank. Every control
  // byte touches a line's end, so the cleanup writes its result at once: the load, then the
  // result.
  QTest::newRow("NUL late") << Bytes(1, 255) + '\0' + "ACGT" + Bytes(0, 255) << Bytes(33, 255)
                            << QStringList{"Memo1Change", "Memo1Change"};
}

void BadInputsTest::binaryFileThroughOpen() {
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, text);
  QFETCH(QStringList, events);
  const QString name = path(QStringLiteral("binary.bin"));
  WriteFile(name, file);
  memo(1)->setText(QByteArray("OLD"));
  const QString readouts = this->readouts();
  EventLog log(window());
  AnswerFileDialog(name);
  press(QKeySequence("Ctrl+O"));
  QCOMPARE(memo(1)->text(), text);
  QCOMPARE(log.events, events);
  QCOMPARE(window()->activePageIndex(), 0);
  // The load writes the Length; the selection readouts wait for a key or a click in the editor.
  QCOMPARE(this->readouts(), QString::number(text.size()) + readouts.mid(readouts.indexOf('|')));
}

void BadInputsTest::binaryFileAtStartUp() {
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, text);
  QFETCH(QStringList, events);
  const QString name = path(QStringLiteral("binary.bin"));
  WriteFile(name, file);
  TSDIAppForm created;
  QSignalSpy changes(created.findChild<SequenceEditor*>("Memo1"), &SequenceEditor::changed);
  created.FormCreate(QStringList{name});
  QCOMPARE(created.findChild<SequenceEditor*>("Memo1")->text(), text);
  QCOMPARE(changes.count(), events.size());
  // Written by the changes; a load that changed nothing would leave it empty.
  QCOMPARE(created.findChild<QLineEdit*>("Edit2")->text(), QString::number(text.size()));
}

void BadInputsTest::resultPagesOfABinaryText_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("tab");
  QTest::addColumn<QByteArray>("result");
  const std::string text(Bytes(33, 255).toStdString());
  const auto bytes = [](const std::string& result) { return QByteArray::fromStdString(result); };
  QTest::newRow("Reverse") << 1 << 0 << bytes(mirelta::ReverseSequence(text));
  QTest::newRow("Complement") << 1 << 1 << bytes(mirelta::ComplementSequence(text));
  QTest::newRow("Reverse complement")
      << 1 << 2 << bytes(mirelta::ComplementSequence(mirelta::ReverseSequence(text)));
  for (int frame = 1; frame <= 3; ++frame) {
    std::string translation;
    mirelta::TranslateFrame(text, frame, translation);
    QTest::addRow("Translate, frame %d", frame) << 2 << frame - 1 << bytes(translation);
  }
}

void BadInputsTest::resultPagesOfABinaryText() {
  QFETCH(int, page);
  QFETCH(int, tab);
  QFETCH(QByteArray, result);
  const QString name = path(QStringLiteral("binary.bin"));
  WriteFile(name, Bytes(1, 255) + '\0' + Bytes(0, 255));
  AnswerFileDialog(name);
  press(QKeySequence("Ctrl+O"));
  QCOMPARE(memo(1)->text(), Bytes(33, 255));
  clickPage(page);
  auto* tabs = child<QTabBar>(page == 1 ? "TabControl1" : "TabControl2");
  if (tab != tabs->currentIndex()) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
  }
  QCOMPARE(tabs->currentIndex(), tab);
  QCOMPARE(memo(page + 1)->text(), result);
  QCOMPARE(readouts().section('|', 0, 0), QString::number(result.size()));
}

// ---- Files beyond the capacity ----

void BadInputsTest::largeFiles() {
  QTest::addColumn<QByteArray>("data");   // the file's first bytes, then a hole
  QTest::addColumn<qint64>("size");       // of the file
  QTest::addColumn<qint64>("capacity");   // of the Input editor; 0 keeps its own (4 GiB)
  QTest::addColumn<QString>("box");       // the error box's text, empty for none
  QTest::addColumn<QByteArray>("text");   // the Input text afterwards, "=" for the one held
  QTest::addColumn<int>("changes");       // of the Input editor
  // The text ends at the first NUL, the hole's first byte: the capacity counts only what
  // comes before it, and the file is read no further than the capacity needs.
  const QByteArray mib = QByteArray("ACGT").repeated(kMiB / 4);
  QTest::newRow("data one byte beyond the capacity")
      << mib + 'A' << 5 * kGiB << kMiB << "Text exceeds memo capacity." << QByteArray("=") << 0;
  QTest::newRow("data as long as the capacity")
      << mib << 5 * kGiB << kMiB << QString() << mib << 1;
  QTest::newRow("all hole") << QByteArray() << 5 * kGiB << qint64{0} << QString() << QByteArray()
                            << 1;
}

void BadInputsTest::fileBeyondTheCapacityThroughOpen() {
  QFETCH(QByteArray, data);
  QFETCH(qint64, size);
  QFETCH(qint64, capacity);
  QFETCH(QString, box);
  QFETCH(QByteArray, text);
  QFETCH(int, changes);
  const QString name = path(QStringLiteral("large.seq"));
  WriteSparseFile(name, data, size);
  if (QTest::currentTestFailed()) return;
  fillEveryPage();
  if (capacity > 0) memo(1)->setCapacity(capacity);
  const QString readouts = this->readouts();
  EventLog log(window());
  BoxSeen seen;
  qint64 readBefore = -1;
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    QLineEdit* field = FileNameField(dialog);
    field->setText(name);
    readBefore = BytesRead();
    QTest::keyClick(field, Qt::Key_Return);
  });
  AnswerErrorBox(&seen, window());
  press(QKeySequence("Ctrl+O"));
  const qint64 read = BytesRead() - readBefore;
  QFile::remove(name);
  QCOMPARE(seen.shown, !box.isEmpty());
  QCOMPARE(seen.text, box);
  // The file's first mebibytes at most, never its gigabytes.
  QVERIFY2(read < 64 * kMiB, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
  if (text == "=") {
    verifyEveryPageKept(readouts, log);
  } else {
    QCOMPARE(memo(1)->text(), text);
    QCOMPARE(memo(2)->textLength(), 0);
    QCOMPARE(memo(3)->textLength(), 0);
    QCOMPARE(window()->activePageIndex(), 0);
    QCOMPARE(this->readouts(), QStringLiteral("%1|0|1|").arg(text.size()));
    QCOMPARE(log.events, QStringList{"TabSheet1Show"} + QStringList(changes, "Memo1Change"));
  }
}

void BadInputsTest::fileBeyondTheCapacityAtStartUp() {
  QFETCH(QByteArray, data);
  QFETCH(qint64, size);
  QFETCH(qint64, capacity);
  QFETCH(QString, box);
  QFETCH(QByteArray, text);
  QFETCH(int, changes);
  const QString name = path(QStringLiteral("large.seq"));
  WriteSparseFile(name, data, size);
  if (QTest::currentTestFailed()) return;
  TSDIAppForm created;
  auto* input = created.findChild<SequenceEditor*>("Memo1");
  if (capacity > 0) input->setCapacity(capacity);
  QSignalSpy spy(input, &SequenceEditor::changed);
  BoxSeen seen;
  AnswerErrorBox(&seen);
  const qint64 readBefore = BytesRead();
  created.FormCreate(QStringList{name});
  const qint64 read = BytesRead() - readBefore;
  QFile::remove(name);
  QCOMPARE(seen.shown, !box.isEmpty());
  QCOMPARE(seen.text, box);
  QVERIFY2(read < 64 * kMiB, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
  QCOMPARE(input->text(), text == "=" ? QByteArray() : text);
  QCOMPARE(spy.count(), changes);
  // Empty until a change or the page's show writes it.
  QCOMPARE(created.findChild<QLineEdit*>("Edit2")->text(),
           changes > 0 ? QString::number(text.size()) : QString());
}

// ---- Names that cannot be opened ----

void BadInputsTest::aFolderNameInTheOpenDialogOpensTheFolder() {
  const QString folder = path(QStringLiteral("folder"));
  QVERIFY(QDir().mkpath(folder));
  fillEveryPage();
  const QString readouts = this->readouts();
  EventLog log(window());
  bool stayedOpen = false;
  QString shown;
  OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    QLineEdit* field = FileNameField(dialog);
    field->setText(folder);
    QTest::keyClick(field, Qt::Key_Return);
    // The dialog does not take a folder for a file: it shows the folder's contents instead.
    stayedOpen = dialog->isVisible();
    shown = dialog->directory().absolutePath();
    QTest::keyClick(field, Qt::Key_Escape);
  });
  BoxSeen seen;
  AnswerErrorBox(&seen, window());
  press(QKeySequence("Ctrl+O"));
  RunIdle();
  QVERIFY(stayedOpen);
  QCOMPARE(shown, folder);
  QVERIFY(!seen.shown);
  verifyEveryPageKept(readouts, log);
}

void BadInputsTest::aFileThatVanishesBeforeTheReadKeepsEverything() {
  const QString name = path(QStringLiteral("vanishing.fa"));
  WriteFile(name, "ACGT");
  fillEveryPage();
  const QString readouts = this->readouts();
  EventLog log(window());
  OnNextModal<QFileDialog>([name](QFileDialog* dialog) {
    QLineEdit* field = FileNameField(dialog);
    field->setText(name);
    QFile::remove(name);
    QTest::keyClick(field, Qt::Key_Return);
  });
  BoxSeen seen;
  AnswerErrorBox(&seen, window());
  press(QKeySequence("Ctrl+O"));
  QTRY_VERIFY(seen.shown);
  QCOMPARE(seen.text, QStringLiteral("Cannot open file %1.").arg(name));
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QVERIFY(seen.onlyOk);
  verifyEveryPageKept(readouts, log);
}

// ---- Saves that fail ----

void BadInputsTest::saveOverAReadOnlyFileFails() {
  if (::geteuid() == 0) {
    QSKIP("root writes a file whatever its permission bits; CTest runs this case again as an "
          "ordinary user");
  }
  const QString name = path(QStringLiteral("readonly.txt"));
  WriteFile(name, "keep");
  QVERIFY(QFile::setPermissions(name, QFile::ReadOwner));
  memo(1)->setText(QByteArray("ACGT"));
  BoxSeen seen;
  AnswerFileDialog(name);
  AnswerErrorBox(&seen, window());
  press(QKeySequence("Ctrl+S"));
  QTRY_VERIFY(seen.shown);
  QCOMPARE(seen.text, QStringLiteral("Cannot create file %1.").arg(name));
  QCOMPARE(ReadFile(name), QByteArray("keep"));
  QCOMPARE(QDir(files_.path()).entryList(QDir::Files | QDir::Hidden),
           QStringList{"readonly.txt"});
  QCOMPARE(memo(1)->text(), QByteArray("ACGT"));
  QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
  QFile::remove(name);
}

void BadInputsTest::saveToAFullDeviceShowsTheWriteError() {
  fillEveryPage();
  const QString readouts = this->readouts();
  EventLog log(window());
  BoxSeen seen;
  AnswerFileDialog(QStringLiteral("/dev/full"));
  AnswerErrorBox(&seen, window());
  press(QKeySequence("Ctrl+S"));
  QTRY_VERIFY(seen.shown);
  QCOMPARE(seen.text, QStringLiteral("Stream write error."));
  QCOMPARE(seen.icon, QMessageBox::Critical);
  struct stat status;
  QCOMPARE(::stat("/dev/full", &status), 0);
  QVERIFY(S_ISCHR(status.st_mode));
  verifyEveryPageKept(readouts, log);
}

// ---- The command line ----

void BadInputsTest::commandLines_data() {
  QTest::addColumn<QStringList>("arguments");  // %1 stands for the files' folder
  QTest::addColumn<QString>("box");            // the error box's text, empty for none
  QTest::addColumn<QByteArray>("text");        // the Input text
  QTest::newRow("several names: the first is loaded")
      << QStringList{"%1/first.fa", "%1/second.fa"} << QString() << QByteArray("ACGT");
  QTest::newRow("first name missing: the second is not tried")
      << QStringList{"%1/missing.fa", "%1/second.fa"} << "Cannot open file %1/missing.fa."
      << QByteArray();
  // The message ends in a blank, which sorts before ".": no full stop is added.
  QTest::newRow("empty name") << QStringList{""} << "Cannot open file " << QByteArray();
  QTest::newRow("name with blanks")
      << QStringList{"%1/my seq.fa"} << QString() << QByteArray("ACGT");
  QTest::newRow("folder") << QStringList{"%1/folder"} << "Cannot open file %1/folder."
                          << QByteArray();
  QTest::newRow("folder with a final slash")
      << QStringList{"%1/folder/"} << "Cannot open file %1/folder/." << QByteArray();
}

void BadInputsTest::commandLines() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, box);
  QFETCH(QByteArray, text);
  WriteFile(path(QStringLiteral("first.fa")), "AC GT");
  WriteFile(path(QStringLiteral("second.fa")), "TTTT");
  WriteFile(path(QStringLiteral("my seq.fa")), ">my seq\nAC\nGT\n");
  QVERIFY(QDir().mkpath(path(QStringLiteral("folder"))));
  for (QString& argument : arguments) argument.replace(QStringLiteral("%1"), files_.path());
  BoxSeen seen;
  AnswerErrorBox(&seen);
  const std::unique_ptr<TSDIAppForm> created = mirelta::CreateWindows(arguments);
  QCOMPARE(seen.shown, !box.isEmpty());
  QCOMPARE(seen.text, QString(box).replace(QStringLiteral("%1"), files_.path()));
  QCOMPARE(created->findChild<SequenceEditor*>("Memo1")->text(), text);
  QCOMPARE(created->findChild<QLineEdit*>("Edit2")->text(),
           box.isEmpty() ? QString::number(text.size()) : QString());
}

void BadInputsTest::aCommandLineNameThatIsNotUtf8() {
  // A name is bytes. One that is not valid UTF-8 does not survive a QString: decoded, its bad
  // byte becomes U+FFFD and the name no longer names the file.
  const QByteArray folder = QFile::encodeName(files_.path());
  const QByteArray name = folder + "/seq\xff.fa";
  std::ofstream(name.toStdString(), std::ios::binary) << ">seq\nACGT\nTT\n";
  QVERIFY(!QFileInfo::exists(QString::fromLocal8Bit(name)));
  {
    const std::unique_ptr<TSDIAppForm> created = mirelta::CreateWindowsFromBytes({name});
    QCOMPARE(created->findChild<SequenceEditor*>("Memo1")->text(), QByteArray("ACGTTT"));
  }
  // One that cannot be opened is shown with a replacement character for the bad byte.
  BoxSeen seen;
  AnswerErrorBox(&seen);
  const std::unique_ptr<TSDIAppForm> created =
      mirelta::CreateWindowsFromBytes({folder + "/nope\xff.fa"});
  QVERIFY(seen.shown);
  QCOMPARE(seen.text, QStringLiteral("Cannot open file %1/nope\uFFFD.fa.").arg(files_.path()));
  QCOMPARE(created->findChild<SequenceEditor*>("Memo1")->textLength(), 0);
  ::unlink(name.constData());
}

QTEST_MAIN(BadInputsTest)
#include "sdimain_bad_inputs_test.moc"
