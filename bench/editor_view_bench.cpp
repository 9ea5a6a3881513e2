// What a user waits for in the sequence editor, on an offscreen 560 x 350 editor: replacing the
// whole text, one keystroke in the middle to the painted frame, Ctrl+End, the displayed line
// count, save and load, and the memory an editor holds. Random ACGT of 1, 10 and 100 MB, as one
// line and as 60-column CR LF lines; QPlainTextEdit's keystroke beside it where it finishes.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "controls/sequence_editor.h"

namespace {

// A fixed seed makes the same text on every run, so figures from two runs compare. The mask & 3
// keeps two random bits, an index of 0 to 3 into the four letters.
std::string RandomBases(std::size_t size, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::string text(size, 'A');
  for (std::size_t i = 0; i < size; ++i) text[i] = "ACGT"[random() & 3];
  return text;
}

std::string InLines(const std::string& bases) {
  std::string text;
  // CR LF adds 2 bytes per 60 bases, which is size / 30, and the extra 2 cover a short last line.
  // For 1,000,000 bases there are 16,667 lines and 33,334 added bytes, within the 33,335 reserved,
  // so the text grows without reallocating.
  text.reserve(bases.size() + bases.size() / 30 + 2);
  for (std::size_t i = 0; i < bases.size(); i += 60) {
    text.append(bases, i, 60);
    text.append("\r\n");
  }
  return text;
}

double Milliseconds(const std::function<void()>& run) {
  auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so the caller's order stays. Seven values give the fourth smallest, an even count
// the upper of the two middle ones; the list must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The kernel writes this line as the field name, blanks, a number and kB; stol skips the
    // blanks and stops at the unit. Without such a line the result is -1.
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

struct Shape {
  const char* name;
  std::string text;
};

void MeasureSequenceEditor(const Shape& shape, const QString& file) {
  // Read before the editor exists, so the difference taken after the first replacement counts the
  // widget as well as its text.
  const long residentBefore = ResidentKilobytes();
  auto* editor = new mirelta::SequenceEditor;
  editor->resize(560, 350);
  editor->show();
  QApplication::processEvents();
  qint64 notifications = 0;
  QObject::connect(editor, &mirelta::SequenceEditor::changed, [&] {
    notifications += editor->textLength();  // what the Length readout reads
  });
  const double copy = Milliseconds([&] {
    std::string copied(shape.text);
    // The empty asm claims to read the copied bytes, so the compiler cannot drop the copy as
    // unused.
    asm volatile("" : : "r"(copied.data()) : "memory");
  });
  const double replace = Milliseconds([&] {
    editor->setText(std::string_view(shape.text));
    // repaint() paints before it returns, where update() would only queue a paint event and leave
    // the painting outside the measured time.
    editor->viewport()->repaint();
  });
  const double residentMb = (ResidentKilobytes() - residentBefore) / 1024.0;
  const double replaceAgain = Milliseconds([&] {
    // Dropping the first base gives a text that differs in length from the one held, and this time
    // the editor already has a full text to let go of.
    editor->setText(std::string_view(shape.text).substr(1));
    editor->viewport()->repaint();
  });

  editor->setSelStart(editor->textLength() / 2);
  editor->setSelLength(0);
  // Painted outside the timing, so that the first keystroke does not also pay for showing the new
  // place.
  editor->viewport()->repaint();
  std::vector<double> keys;
  for (int i = 0; i < 7; ++i) {
    keys.push_back(Milliseconds([&] {
      QTest::keyClick(editor, Qt::Key_A);
      editor->viewport()->repaint();
    }));
  }
  std::vector<double> backspaces;
  // As many backspaces as keystrokes before, so they take back the typed letters and the later
  // steps work on the text as it was set.
  for (int i = 0; i < 7; ++i) {
    backspaces.push_back(Milliseconds([&] {
      QTest::keyClick(editor, Qt::Key_Backspace);
      editor->viewport()->repaint();
    }));
  }
  const double ctrlEnd = Milliseconds([&] {
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    editor->viewport()->repaint();
  });
  qint64 lines = 0;
  const double lineCount = Milliseconds([&] { lines = editor->lineCount(); });
  const double save = Milliseconds([&] { editor->saveToFile(file); });
  // Emptied outside the timing, so the load does not pay for dropping the old text.
  editor->clear();
  const double load = Milliseconds([&] {
    editor->adopt(editor->readFile(QFile::encodeName(file)));
    editor->viewport()->repaint();
  });
  std::printf("%-16s %8.1f %9.1f %9.1f %8.2f %8.2f %8.2f %8.2f %9.1f %9.1f %9.1f %10lld\n",
              shape.name, copy, replace, replaceAgain, Median(keys), Median(backspaces), ctrlEnd,
              lineCount, save, load, residentMb, static_cast<long long>(lines));
  std::fflush(stdout);
  // Deleted before the next shape is measured, since that call takes its own memory baseline. The
  // handler above refers to a local counter, which outlives the editor this way.
  delete editor;
}

void MeasurePlainTextEdit(const Shape& shape) {
  QPlainTextEdit editor;
  editor.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  editor.resize(560, 350);
  editor.show();
  QApplication::processEvents();
  // Converted before the clock starts: the time is for the widget, not for widening bytes to
  // UTF-16.
  const QString text = QString::fromLatin1(shape.text.data(), static_cast<qsizetype>(shape.text.size()));
  const double replace = Milliseconds([&] {
    editor.setPlainText(text);
    editor.viewport()->repaint();
  });
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(static_cast<int>(text.size() / 2));
  editor.setTextCursor(cursor);
  editor.viewport()->repaint();
  // A single keystroke, not a median of seven as for the sequence editor.
  const double key = Milliseconds([&] {
    QTest::keyClick(&editor, Qt::Key_A);
    editor.viewport()->repaint();
  });
  std::printf("%-16s %9.1f %9.1f\n", shape.name, replace, key);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the QApplication, which picks its platform plugin when constructed. A
  // platform set by the caller is kept.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  const QString file =
      QStringLiteral("/tmp/mirelta-editor-bench-%1.txt").arg(QCoreApplication::applicationPid());

  std::printf("SequenceEditor, 560 x 350, times in ms (keystroke and backspace: median of 7, each"
              " to the painted frame):\n");
  std::printf("%-16s %8s %9s %9s %8s %8s %8s %8s %9s %9s %9s %10s\n", "text", "copy", "replace",
              "replace2", "key", "backsp", "ctrl+end", "lines", "save", "load", "RSS MB",
              "line count");
  for (std::size_t size : {std::size_t{1'000'000}, std::size_t{10'000'000}, std::size_t{100'000'000}}) {
    const std::string bases = RandomBases(size, size);
    const std::string label = std::to_string(size / 1'000'000) + " MB";
    // The label's temporary string lives until the end of this full expression, so the pointer in
    // Shape holds for the whole call but must not be kept after it.
    MeasureSequenceEditor({(label + " line").c_str(), bases}, file);
    MeasureSequenceEditor({(label + " lines").c_str(), InLines(bases)}, file);
  }
  std::remove(file.toLocal8Bit().constData());

  // QPlainTextEdit takes 78 s to show 1 MB in one wrapped line here: it gets smaller texts.
  std::printf("\nQPlainTextEdit, word wrap, 560 x 350, ms:\n%-16s %9s %9s\n", "text", "replace", "key");
  MeasurePlainTextEdit({"10 KB line", RandomBases(10'000, 1)});
  MeasurePlainTextEdit({"100 KB line", RandomBases(100'000, 2)});
  MeasurePlainTextEdit({"1 MB lines", InLines(RandomBases(1'000'000, 3))});
  MeasurePlainTextEdit({"10 MB lines", InLines(RandomBases(10'000'000, 4))});
  return 0;
}
