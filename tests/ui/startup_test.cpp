// Start-up: the windows created hidden at their size, the command line's file loaded and
// cleaned at the editor's laid-out width, the change events that this raises, and the error
// box for a file that cannot be opened, shown before the window.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "controls/sequence_editor.h"
#include "tests/ui_test_support.h"
#include "ui/ABOUT.h"
#include "ui/SDIMAIN.h"
#include "ui/Unit2.h"
#include "ui/findform.h"
#include "ui/startup.h"

using mirelta::SequenceEditor;
using mirelta::TSDIAppForm;
using namespace mirelta::test;

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void startsHiddenWithTheFileCleaned();
  void cleansAtTheLaidOutWidth();
  void changeEventsOfFormCreate_data();
  void changeEventsOfFormCreate();
  void aFileThatCannotBeOpenedShowsTheBoxFirst();
  void aCancelledLoadLeavesTheEmptyWindow();
  void furtherArgumentsAreIgnored();

 private:
  QString file(const char* name, const QByteArray& bytes) {
    const QString path = files_.filePath(QString::fromLatin1(name));
    WriteFile(path, bytes);
    return path;
  }
  static SequenceEditor* memo(const QWidget* window, const char* name) {
    return window->findChild<SequenceEditor*>(QString::fromLatin1(name));
  }

  QTemporaryDir files_;
};

void StartupTest::startsHiddenWithTheFileCleaned() {
  const QString name = file("seq.fa", ">seq1 test\nACGT AC\n  gtt  \n");
  const std::unique_ptr<TSDIAppForm> window = mirelta::CreateWindows({name});
  QVERIFY(!window->isVisible());
  QCOMPARE(window->frameGeometry().size(), QSize(563, 441));
  QCOMPARE(memo(window.get(), "Memo1")->text(), QByteArray("ACGTACgtt"));
  QCOMPARE(memo(window.get(), "Memo2")->textLength(), 0);
  QCOMPARE(memo(window.get(), "Memo3")->textLength(), 0);
  QCOMPARE(window->activePageIndex(), 0);
  QCOMPARE(window->findChild<QTabBar*>("TabControl1")->currentIndex(), 0);
  QCOMPARE(window->findChild<QTabBar*>("TabControl2")->currentIndex(), 0);
  // The load and the cleanup wrote the Length; the other readouts wait for the page to show.
  QCOMPARE(window->findChild<QLineEdit*>("Edit2")->text(), QStringLiteral("9"));
  QCOMPARE(window->findChild<QLineEdit*>("Edit4")->text(), QStringLiteral("0"));
  // The dialogs exist, hidden, in the order start-up creates them.
  const QObjectList children = window->children();
  QList<QWidget*> dialogs;
  for (QObject* child : children) {
    if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->isWindow()) {
      if (qobject_cast<mirelta::TAboutBox*>(widget) || qobject_cast<mirelta::TForm1*>(widget) ||
          qobject_cast<mirelta::TForm2*>(widget)) {
        dialogs << widget;
      }
    }
  }
  QCOMPARE(dialogs.size(), 3);
  QCOMPARE(dialogs[0]->objectName(), QStringLiteral("AboutBox"));
  QCOMPARE(dialogs[1]->objectName(), QStringLiteral("Form1"));
  QCOMPARE(dialogs[2]->objectName(), QStringLiteral("Form2"));
  for (QWidget* dialog : dialogs) QVERIFY(!dialog->isVisible());

  // The window then opens at that size on the Input page.
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  QCOMPARE(window->frameGeometry().size(), QSize(563, 441));
  QVERIFY(memo(window.get(), "Memo1")->isVisible());
  // The Input page shown: the readouts describe its editor.
  QCOMPARE(window->findChild<QLineEdit*>("Edit4")->text(), QStringLiteral("1"));
}

void StartupTest::cleansAtTheLaidOutWidth() {
  // The editor's displayed lines decide the cleanup: a tab where a line wraps is trimmed, one
  // inside a displayed line stays. Only a window laid out before it is shown gets both right.
  const std::unique_ptr<TSDIAppForm> probe = mirelta::CreateWindows({});
  const int columns = memo(probe.get(), "Memo1")->columns();
  QVERIFY(columns > 20);
  const QByteArray atWrap = QByteArray(columns - 1, 'A') + '\t' + "CC";
  const QByteArray inside = QByteArray(columns - 4, 'G') + '\t' + "T";
  const QString name = file("tabs.txt", atWrap + "\n" + inside);
  const std::unique_ptr<TSDIAppForm> window = mirelta::CreateWindows({name});
  QCOMPARE(memo(window.get(), "Memo1")->text(), QByteArray(columns - 1, 'A') + "CC" + inside);
}

void StartupTest::changeEventsOfFormCreate_data() {
  QTest::addColumn<QByteArray>("content");  // "-" for no argument
  // Memo1's length at each of its change events: the load, then each write of the cleanup.
  QTest::addColumn<QList<qint64>>("lengths");
  QTest::addColumn<QByteArray>("text");
  QTest::newRow("no argument") << QByteArray("-") << QList<qint64>{} << QByteArray();
  QTest::newRow("empty file") << QByteArray() << QList<qint64>{} << QByteArray();
  QTest::newRow("clean file: the load only") << QByteArray("ACGT") << QList<qint64>{4}
                                             << QByteArray("ACGT");
  QTest::newRow("lines: load and result") << QByteArray("AC\nGT\n") << QList<qint64>{8, 4}
                                          << QByteArray("ACGT");
  // The text without its header keeps the header's LF, which stands alone: held as CR LF.
  QTest::newRow("header: load, header, result")
      << QByteArray(">h\r\nAC\r\nGT") << QList<qint64>{10, 8, 4} << QByteArray("ACGT");
  QTest::newRow("only a header: load, header, result")
      << QByteArray(">h\n") << QList<qint64>{4, 2, 0} << QByteArray();
  QTest::newRow("tab at a line end: load and result")
      << QByteArray("AC\t\nGT\n") << QList<qint64>{9, 4} << QByteArray("ACGT");
  // A control byte inside a line leaves the cleanup to the displayed lines.
  QTest::newRow("tab: load and result") << QByteArray("AC\tT\nGT\n") << QList<qint64>{10, 6}
                                        << QByteArray("AC\tTGT");
  QTest::newRow("tab: load, header, result")
      << QByteArray(">h\r\nA\tC\r\nGT") << QList<qint64>{11, 9, 5} << QByteArray("A\tCGT");
  QTest::newRow("header without a line break: load and result")
      << QByteArray(">h A") << QList<qint64>{4, 3} << QByteArray(">hA");
}

void StartupTest::changeEventsOfFormCreate() {
  QFETCH(QByteArray, content);
  QFETCH(QList<qint64>, lengths);
  QFETCH(QByteArray, text);
  TSDIAppForm window;
  SequenceEditor* input = memo(&window, "Memo1");
  QList<qint64> seen;
  QObject::connect(input, &SequenceEditor::changed, [&] { seen.append(input->textLength()); });
  // The Length readout is written with each step's length.
  QStringList readouts;
  QObject::connect(window.findChild<QLineEdit*>("Edit2"), &QLineEdit::textChanged,
                   [&](const QString& length) { readouts.append(length); });
  QSignalSpy reverse(memo(&window, "Memo2"), &SequenceEditor::changed);
  QSignalSpy translate(memo(&window, "Memo3"), &SequenceEditor::changed);
  QSignalSpy page(window.findChild<QTabWidget*>("PageControl1"), &QTabWidget::currentChanged);
  window.FormCreate(content == "-" ? QStringList() : QStringList{file("in.txt", content)});
  QCOMPARE(seen, lengths);
  QStringList written;
  for (const qint64 length : lengths) written.append(QString::number(length));
  QCOMPARE(readouts, written);
  QCOMPARE(reverse.count(), 0);
  QCOMPARE(translate.count(), 0);
  QCOMPARE(page.count(), 0);
  QCOMPARE(input->text(), text);
}

void StartupTest::aFileThatCannotBeOpenedShowsTheBoxFirst() {
  const QString name = files_.filePath(QStringLiteral("no-such-file"));
  BoxSeen box;
  // The main window does not exist for the test yet: the box records whether any is shown.
  OnNextModal<QMessageBox>([&box](QMessageBox* shown) {
    box.shown = true;
    box.title = shown->windowTitle();
    box.text = shown->text();
    box.icon = shown->icon();
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (qobject_cast<TSDIAppForm*>(top) && top->isVisible()) box.mainWindowVisible = true;
    }
    QTest::keyClick(shown, Qt::Key_Return);
  });
  const std::unique_ptr<TSDIAppForm> window = mirelta::CreateWindows({name});
  QVERIFY(box.shown);
  QCOMPARE(box.text, QStringLiteral("Cannot open file %1.").arg(name));
  QCOMPARE(box.title, QStringLiteral("startup_tests"));
  QCOMPARE(box.icon, QMessageBox::Critical);
  QVERIFY(!box.mainWindowVisible);
  // Start-up goes on: empty editors, a window ready to show.
  QVERIFY(!window->isVisible());
  for (const char* name : {"Memo1", "Memo2", "Memo3"}) QCOMPARE(memo(window.get(), name)->textLength(), 0);
  QCOMPARE(window->findChild<QLineEdit*>("Edit2")->text(), QString());
  QVERIFY(window->findChild<mirelta::TAboutBox*>("AboutBox"));
}

void StartupTest::aCancelledLoadLeavesTheEmptyWindow() {
  const QString name = files_.filePath(QStringLiteral("pipe"));
  SlowPipe pipe(name, ">seq\nACGT\n");
  bool boxShown = false;
  OnNextModal<QMessageBox>([&boxShown](QMessageBox* box) {
    boxShown = true;
    QTest::keyClick(box, Qt::Key_Return);
  });
  QString caption;
  OnNextModal<QProgressDialog>([&caption](QProgressDialog* dialog) {
    caption = dialog->labelText().section(QLatin1Char('\n'), 0, 0);
    QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
  });
  const std::unique_ptr<TSDIAppForm> window = mirelta::CreateWindows({name});
  DropModalWatches();
  QCOMPARE(caption, QStringLiteral("Opening pipe…"));
  QVERIFY(!boxShown);
  QVERIFY(!window->isVisible());
  for (const char* editor : {"Memo1", "Memo2", "Memo3"}) {
    QCOMPARE(memo(window.get(), editor)->textLength(), 0);
  }
  QCOMPARE(window->findChild<QLineEdit*>("Edit2")->text(), QString());
  QCOMPARE(window->activePageIndex(), 0);
}

void StartupTest::furtherArgumentsAreIgnored() {
  const QString first = file("first.txt", "AC GT");
  const std::unique_ptr<TSDIAppForm> window =
      mirelta::CreateWindows({first, QStringLiteral("/no/such/second"), QStringLiteral("x")});
  QCOMPARE(memo(window.get(), "Memo1")->text(), QByteArray("ACGT"));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
