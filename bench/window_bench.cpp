// What a user waits for in the main window, started offscreen as the program starts: start-up
// with a FASTA file to the first painted window, each page and tab picked with the mouse to the
// painted result, To RNA, Copy To Input Window, Save, Open of the saved page through the
// dialog, and the peak memory after every page and tab was shown; at 100 MB, Save beside a
// plain write of the same bytes. FASTA files of 1, 10, 100 MB and 1 GB (one header line,
// 60-column LF lines of random ACGT); each size runs in a process of its own so that its peak
// memory is its own. Then, on 100 MB and 1 GB, the commands a user waits for while working on
// the sequence: a keystroke accepted and one refused by DNA Typing, Select All, Sel From...
// To..., Find String, Format of the same bases as FASTA lines, Find ORF.
// With --scale [sizes], how the waits grow with a text in one line (1 MB, 1 GB, 3 GB by
// default): keystrokes, paste, undo, redo, a held key, every page and tab, Find String, Select
// All, Save beside a plain write, Copy To Input, and the resident memory as it grows; then Open
// of the file again, the find commands (Find String, Find Next, Find ORF, Next ORF, Select
// All, Sel From... To...) on the Input page and on the Reverse page, and the memory given back
// by an Open of a 3 GB file cancelled from its progress dialog, by File New and by an Open of
// a 1 MB file over the text. Then the same edits on a text in 60-column lines, as a paste of
// FASTA lines leaves it in the Input editor, and on the Reverse page made of it, for the sizes
// up to 1 GB; last, each step beside itself at every size.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/big_block.h"
#include "controls/sequence_editor.h"
#include "controls/spin_edit.h"
#include "editor/text_reader.h"
#include "tests/ui_test_support.h"
#include "ui/SDIMAIN.h"
#include "ui/Unit2.h"
#include "ui/findform.h"
#include "ui/startup.h"

namespace {

double Milliseconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// A status line of /proc/self/status in MB (VmRSS, VmHWM).
double StatusMegabytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  }
  return -1;
}

void WriteFasta(const std::string& name, std::size_t bases) {
  std::mt19937_64 random(bases);
  std::ofstream file(name, std::ios::binary);
  file << ">chrBench random ACGT, " << bases << " bases\n";
  std::string line;
  for (std::size_t done = 0; done < bases; done += 60) {
    line.clear();
    for (std::size_t i = done; i < std::min(bases, done + 60); ++i) line += "ACGT"[random() & 3];
    line += '\n';
    file << line;
  }
}

/// What Save is held to: the same bytes written over the same file in place with one write,
/// and flushed to disk (no temporary file, no worker thread, no progress).
void PlainWrite(const std::string& name, std::string_view bytes) {
  const int file = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (file < 0) return;
  while (!bytes.empty()) {
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  ::fsync(file);
  ::close(file);
}

/// Save of `editor` to `name` and a plain write of the same bytes, `rounds` times each
/// alternately, so that both see the same machine: fastest and median of each.
void CompareSaveWithPlainWrite(const mirelta::SequenceEditor& editor, const std::string& name,
                               int rounds) {
  std::vector<double> saves, writes;
  for (int round = 0; round < rounds; ++round) {
    saves.push_back(Milliseconds([&] { editor.saveToFile(QString::fromStdString(name)); }));
    writes.push_back(Milliseconds([&] { PlainWrite(name, editor.textView()); }));
  }
  std::sort(saves.begin(), saves.end());
  std::sort(writes.begin(), writes.end());
  const double saveMedian = saves[saves.size() / 2];
  const double writeMedian = writes[writes.size() / 2];
  std::printf("%7.0f MB Save %.0f-%.0f ms (median %.0f), plain write + fsync %.0f-%.0f ms"
              " (median %.0f): %.2f x, %d rounds each alternately\n",
              static_cast<double>(editor.textLength()) / 1e6, saves.front(), saves.back(),
              saveMedian, writes.front(), writes.back(), writeMedian, saveMedian / writeMedian,
              rounds);
}

/// A name in /tmp of this process alone, so that runs side by side do not share files.
std::string TemporaryName(const char* suffix) {
  return "/tmp/mirelta-" + std::to_string(QCoreApplication::applicationPid()) + "-" + suffix;
}

using Clock = std::chrono::steady_clock;
using mirelta::test::Child;

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// One size: the row of the table.
int MeasureOne(std::size_t bases) {
  const std::string name = TemporaryName("window-bench.fa");
  WriteFasta(name, bases);
  const double fileMb = static_cast<double>(bases + bases / 60) / 1e6;
  // The floor of start-up here: the file read into fresh memory on huge pages, faulted in on
  // every core. The block stays, so that start-up gets fresh memory of its own.
  mirelta::BlockPointer floorBlock;
  const double floor = Milliseconds([&] {
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(name));
    floorBlock = mirelta::AllocateBlock(size);
    std::ifstream file(name, std::ios::binary);
    file.read(floorBlock.get(), static_cast<std::streamsize>(size));
  });
  const double baseline = StatusMegabytes("VmRSS");

  std::unique_ptr<mirelta::TSDIAppForm> window;
  const double startUp = Milliseconds([&] {
    window = mirelta::CreateWindows({QString::fromStdString(name)});
    window->show();
    window->repaint();
  });
  if (!QTest::qWaitForWindowExposed(window.get())) return 1;
  const double afterStartUp = StatusMegabytes("VmRSS") - baseline;

  auto* pages = window->findChild<QTabWidget*>("PageControl1");
  auto* reverseTabs = window->findChild<QTabBar*>("TabControl1");
  auto* frameTabs = window->findChild<QTabBar*>("TabControl2");
  auto pick = [&](QTabBar* bar, int index) {
    return Milliseconds([&] {
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
      window->repaint();
    });
  };
  const double reverse = pick(pages->tabBar(), 1);
  const double complement = pick(reverseTabs, 1);
  const double reverseComplement = pick(reverseTabs, 2);
  const double translate = pick(pages->tabBar(), 2);
  const double frame2 = pick(frameTabs, 1);
  const double frame3 = pick(frameTabs, 2);
  const double input = pick(pages->tabBar(), 0);
  const double peak = StatusMegabytes("VmHWM");

  // The commands as the menus carry them out: their actions triggered.
  auto command = [&](const char* name) {
    return Milliseconds([&] {
      window->findChild<QAction*>(name)->trigger();
      window->repaint();
    });
  };
  const double toRna = command("oRNA1");
  pick(pages->tabBar(), 1);
  const double copyToInput = command("CopyToInputWindow1");
  auto* memo2 = window->findChild<mirelta::SequenceEditor*>("Memo2");
  const double save = Milliseconds([&] { memo2->saveToFile(QString::fromStdString(name)); });
  // Open of the saved page through the dialog: from Enter in the dialog to the painted window.
  Clock::time_point entered;
  mirelta::test::OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    QLineEdit* field = mirelta::test::FileNameField(dialog);
    field->setText(QString::fromStdString(name));
    entered = Clock::now();
    QTest::keyClick(field, Qt::Key_Return);
  });
  window->findChild<QAction*>("FileOpen1")->trigger();
  window->repaint();
  const double open = Since(entered);

  std::printf("%7.0f MB %6.0f %9.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %7.0f %6.2f\n",
              fileMb, floor, startUp, reverse, complement, reverseComplement, translate, frame2,
              frame3, input, toRna, copyToInput, save, open, afterStartUp, peak - baseline,
              (peak - baseline) / fileMb);
  std::fflush(stdout);
  // The Input text that Open left, saved again and again.
  if (bases >= 100'000'000) {
    CompareSaveWithPlainWrite(*window->findChild<mirelta::SequenceEditor*>("Memo1"), name, 5);
  }
  std::remove(name.c_str());
  return 0;
}

/// The commands on one text of `bases` random ACGT in one line: the second table.
int MeasureCommands(std::size_t bases) {
  std::mt19937_64 random(bases);
  // No run of ten A or ten C, then ten C near the end: the two 10-letter patterns of Find
  // String, one absent and one whose only match is near the end.
  std::string text(bases, 'A');
  int run = 0;
  for (std::size_t i = 0; i < bases; ++i) {
    text[i] = "ACGT"[random() & 3];
    run = i > 0 && text[i] == text[i - 1] ? run + 1 : 1;
    if (run == 10 && (text[i] == 'A' || text[i] == 'C')) {
      text[i] = 'G';
      run = text[i - 1] == 'G' ? 2 : 1;
    }
  }
  text.replace(bases - 500, 10, "CCCCCCCCCC");
  // Opened as the user opens it: a FASTA file named on the command line.
  const std::string name = TemporaryName("commands-bench.fa");
  {
    std::ofstream file(name, std::ios::binary);
    file << ">chrBench\n";
    for (std::size_t done = 0; done < bases; done += 60) {
      file << std::string_view(text).substr(done, 60) << '\n';
    }
  }
  std::string().swap(text);

  const std::unique_ptr<mirelta::TSDIAppForm> window =
      mirelta::CreateWindows({QString::fromStdString(name)});
  std::remove(name.c_str());
  window->show();
  if (!QTest::qWaitForWindowActive(window.get())) return 1;
  auto* input = window->findChild<mirelta::SequenceEditor*>("Memo1");
  window->findChild<QAction*>("DNATyping1")->trigger();
  const auto middle = static_cast<std::int64_t>(bases / 2);
  input->setFocus();
  input->setSelStart(middle);
  input->setSelLength(0);
  window->repaint();

  auto keystroke = [&](char key) {
    return Milliseconds([&] {
      QTest::keyClick(input, key);
      window->repaint();
    });
  };
  const double accepted = keystroke('a');
  const double refused = keystroke('x');
  const bool filtered = input->textLength() == static_cast<std::int64_t>(bases) + 1 &&
                        input->selStart() == middle + 1;

  const double selectAll = Milliseconds([&] {
    QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_A));
    window->repaint();
  });
  const bool allSelected = input->selLength() == input->textLength();

  // Sel From... To...: from Ok to the painted last 1000 bases.
  const std::int64_t length = input->textLength();
  Clock::time_point okClicked;
  mirelta::test::OnNextModal<mirelta::TForm2>([&](mirelta::TForm2* dialog) {
    Child<mirelta::SpinEdit>(dialog, "SpinEdit1")->findChild<QLineEdit*>()->setText(
        QString::number(length - 999));
    Child<mirelta::SpinEdit>(dialog, "SpinEdit2")->findChild<QLineEdit*>()->setText(
        QString::number(length));
    okClicked = Clock::now();
    QTest::mouseClick(Child<QPushButton>(dialog, "Button1"), Qt::LeftButton);
  });
  QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_F));
  window->repaint();
  const double selFromTo = Since(okClicked);
  const bool rangeSelected = input->selStart() == length - 1000 && input->selLength() == 1000;

  // Find String: from Enter in the pattern field to the painted selection.
  auto findString = [&](const QString& pattern) {
    Clock::time_point entered;
    mirelta::test::OnNextModal<mirelta::TForm1>([&](mirelta::TForm1* dialog) {
      auto* field = Child<QLineEdit>(dialog, "Edit1");
      field->setText(pattern);
      entered = Clock::now();
      QTest::keyClick(field, Qt::Key_Return);
    });
    window->findChild<QAction*>("String1")->trigger();
    window->repaint();
    return Since(entered);
  };
  input->setSelStart(0);
  const double findAbsent = findString(QStringLiteral("AAAAAAAAAA"));
  const bool absentKept = input->selStart() == 0 && input->selLength() == 0;
  const auto nearMatch = static_cast<std::int64_t>(input->textView().find("CCCCCCCCCC"));
  const double findNearEnd = findString(QStringLiteral("CCCCCCCCCC"));
  const bool nearFound = nearMatch + 520 > length && input->selStart() == nearMatch;

  // Format of the same bases pasted as FASTA (a header, 60-column lines): from the menu
  // command to the painted cleaned text.
  {
    const std::string_view bases = input->textView();
    std::string fasta = ">chrBench\n";
    fasta.reserve(bases.size() + bases.size() / 60 + 16);
    for (std::size_t done = 0; done < bases.size(); done += 60) {
      fasta.append(bases.substr(done, 60)).push_back('\n');
    }
    input->setText(std::string_view(fasta));
  }
  const double format = Milliseconds([&] {
    window->findChild<QAction*>("Format1")->trigger();
    window->repaint();
  });
  const bool formatted = input->textLength() == length && !input->holdsLineBreak();

  // Find ORF: the first ATG of random ACGT has a stop within a few codons; 10 MB of ATG has
  // none, so every start codon is examined.
  auto findOrf = [&] {
    return Milliseconds([&] {
      window->findChild<QAction*>("FindORF1")->trigger();
      window->repaint();
    });
  };
  const double orfRandom = findOrf();
  const bool orfFound = input->selLength() > 0;
  std::string codons;
  codons.reserve(10'000'002);
  while (codons.size() < 10'000'000) codons += "ATG";
  input->setText(std::string_view(codons));
  const double orfWithoutStop = findOrf();
  const bool lastStart = input->selStart() == static_cast<std::int64_t>(codons.size()) - 3 &&
                         window->orfPos() == static_cast<std::int64_t>(codons.size()) - 1;

  const bool ok = filtered && allSelected && rangeSelected && absentKept && nearFound &&
                  formatted && orfFound && lastStart;
  std::printf("%7.0f MB %9.2f %9.1f %9.2f %9.2f %9.1f %9.1f %9.1f %9.2f %9.1f %s\n",
              static_cast<double>(bases) / 1e6, accepted, refused, selectAll, selFromTo,
              findAbsent, findNearEnd, format, orfRandom, orfWithoutStop,
              ok ? "" : "  (a command did not do what it should)");
  std::fflush(stdout);
  return ok ? 0 : 1;
}

/// A text file of `bases` random ACGT in one line, without a line break, written a block at a
/// time so that the process's memory stays small; the seed is fixed, so each run gets the
/// same bases.
void WriteOneLine(const std::string& name, std::size_t bases) {
  std::mt19937_64 random(20240601);
  std::ofstream file(name, std::ios::binary);
  std::string block(std::size_t{1} << 20, 'A');
  for (std::size_t done = 0; done < bases; done += block.size()) {
    const std::size_t size = std::min(block.size(), bases - done);
    for (std::size_t i = 0; i < size; i += 32) {
      std::uint64_t bits = random();
      for (std::size_t j = i; j < std::min(size, i + 32); ++j, bits >>= 2) {
        block[j] = "ACGT"[bits & 3];
      }
    }
    file.write(block.data(), static_cast<std::streamsize>(size));
  }
}

/// A plain write of `size` bytes of ACGT to `name` (created or emptied), 16 MB per write, fsync:
/// what Save is held to, with no temporary file, worker thread or progress dialog.
void PlainWriteOf(const std::string& name, std::int64_t size) {
  static const std::string block = [] {
    std::string bytes(std::size_t{16} << 20, 'A');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = "ACGT"[(i * 7 + i / 3) & 3];
    return bytes;
  }();
  const int file = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return;
  while (size > 0) {
    const auto chunk = static_cast<std::size_t>(
        std::min<std::int64_t>(size, static_cast<std::int64_t>(block.size())));
    const ssize_t written = ::write(file, block.data(), chunk);
    if (written <= 0) break;
    size -= written;
  }
  ::fsync(file);
  ::close(file);
}

/// PlainWriteOf to a temporary file beside `name`, renamed over it, the folder synced: the
/// floor of a save that keeps the old file whole until the new one is (the old file's blocks
/// and cached pages are freed at the rename).
void SafeWriteOf(const std::string& name, std::int64_t size) {
  const std::string temporary = name + ".new";
  PlainWriteOf(temporary, size);
  if (::rename(temporary.c_str(), name.c_str()) != 0) return;
  const int folder = ::open(std::filesystem::path(name).parent_path().c_str(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  ::fsync(folder);
  ::close(folder);
}

/// MB available to new processes (MemAvailable of /proc/meminfo).
double AvailableMegabytes() {
  std::ifstream info("/proc/meminfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("MemAvailable:", 0) == 0) return std::stod(line.substr(13)) / 1024.0;
  }
  return -1;
}

/// The --scale table of one text size: times of the user's steps, each followed by a repaint
/// of the window, and the resident memory as it grows. Each row also goes to the summary file
/// that the parent process names (MIRELTA_SCALE_SUMMARY), which sets every step beside itself
/// at the other sizes once every size has run.
class ScaleTable {
 public:
  /// Repeats of a step stop once their total passes this: the step is printed, not repeated.
  static constexpr double kRepeatBudgetMs = 60'000;

  /// `shape` names the text's lines in the summary ("one line", "60-column lines").
  ScaleTable(std::size_t bases, double emptyMb, std::string shape)
      : bases_(bases), emptyMb_(emptyMb), shape_(std::move(shape)) {}

  /// One timed run of a step.
  void Once(const char* step, double ms) { Row(step, ms, ms, 1, ""); }

  /// Times measured elsewhere, of `wanted` runs: median and max.
  void Times(const char* step, std::vector<double> times, int wanted) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    Row(step, times[times.size() / 2], times.back(), static_cast<int>(times.size()),
        static_cast<int>(times.size()) < wanted ? "  (repeats cut: over 60 s in all)" : "");
  }

  /// A burst of `count` runs in a row: their total and the longest single one.
  void Burst(const char* step, int count, const std::function<void()>& run) {
    double total = 0, longest = 0;
    int done = 0;
    while (done < count && total < 2 * kRepeatBudgetMs) {
      const double ms = Milliseconds(run);
      total += ms;
      longest = std::max(longest, ms);
      ++done;
    }
    std::printf("  %-50s %11.1f %10.2f %6d  (total; max = longest single event)%s\n", step, total,
                longest, done, done < count ? ", cut: over 120 s" : "");
    std::fflush(stdout);
    Record(step, total, longest, "ms total");
  }

  /// A resident memory figure in MB, also as "a × the text + b MB" where b is the empty
  /// program's resident memory before the text was read.
  void Memory(const char* what, double megabytes) {
    const double perByte = (megabytes - emptyMb_) * 1048576.0 / static_cast<double>(bases_);
    std::printf("  %-50s %8.0f MB = %.2f × the text + %.0f MB\n", what, megabytes, perByte,
                emptyMb_);
    std::fflush(stdout);
    Record(what, megabytes, megabytes, "MB");
  }

  /// Resident memory after a step that should give memory back, beside `before`.
  void GivenBack(const char* what, double before, double after) {
    std::printf("  %-50s %8.0f MB, %+.0f MB beside %.0f MB\n", what, after, after - before,
                before);
    std::fflush(stdout);
    Record(what, after - before, after - before, "MB more");
  }

  void Note(const std::string& note) {
    std::printf("  note: %s\n", note.c_str());
    std::fflush(stdout);
  }

 private:
  void Row(const char* step, double median, double longest, int runs, const char* remark) {
    if (runs == 1) {
      std::printf("  %-50s %11.2f %10s %6d%s\n", step, median, "", runs, remark);
    } else {
      std::printf("  %-50s %11.2f %10.2f %6d%s\n", step, median, longest, runs, remark);
    }
    std::fflush(stdout);
    Record(step, median, longest, "ms");
  }

  void Record(const char* step, double median, double longest, const char* unit) const {
    const QByteArray name = qgetenv("MIRELTA_SCALE_SUMMARY");
    if (name.isEmpty()) return;
    std::ofstream summary(name.toStdString(), std::ios::app);
    summary << shape_ << '\t' << bases_ << '\t' << step << '\t' << median << '\t' << longest
            << '\t' << unit << '\n';
  }

  std::size_t bases_;
  double emptyMb_;
  std::string shape_;
};

/// Find String of an absent pattern in `editor` through the dialog, from Enter in the pattern
/// field to the painted window; the 32-letter pattern occurs in random ACGT with a chance of
/// about 1 in 10^10 per gigabase.
double FindAbsentMs(ScaleTable& table, QWidget* window, mirelta::SequenceEditor* editor) {
  editor->setSelStart(0);
  editor->setSelLength(0);
  Clock::time_point entered;
  mirelta::test::OnNextModal<mirelta::TForm1>([&](mirelta::TForm1* dialog) {
    auto* field = Child<QLineEdit>(dialog, "Edit1");
    field->setText(QStringLiteral("ACGTTGCAACGTTGCATGCAACGTTGCAACGT"));
    entered = Clock::now();
    QTest::keyClick(field, Qt::Key_Return);
  });
  window->findChild<QAction*>("String1")->trigger();
  window->repaint();
  const double ms = Since(entered);
  if (editor->selLength() != 0) table.Note("Find String found the pattern that should be absent");
  return ms;
}

/// Clicks `widget` as the window system delivers a click: through its window, which a modal
/// dialog blocks.
void Click(QWidget* widget) {
  QWidget* window = widget->window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    widget->mapTo(window, widget->rect().center()));
}

/// Waits until `window` is the active window again after a dialog closed, as a user's next key
/// finds it: until then the window's shortcuts do not take keys.
void WaitActive(QWidget* window) {
  if (QApplication::activeWindow() == window) return;
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) std::printf("  note: the window did not come back\n");
}

/// The user's edits in the middle of `editor`'s text with DNA Typing on, each followed by a
/// repaint of the window: a round of paste, keystroke, undo, redo, Backspace and a refused
/// keystroke, 21 times, then a key held for 100 key events. `where` follows each step's name.
void MeasureEditing(ScaleTable& table, QWidget* window, QAction* typing,
                    mirelta::SequenceEditor* editor, const std::string& where = {}) {
  if (!typing->isChecked()) typing->trigger();
  editor->setFocus();
  editor->setSelStart(editor->textLength() / 2);
  editor->setSelLength(0);
  window->repaint();
  auto key = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return [&, key, modifiers] {
      QTest::keyClick(editor, static_cast<Qt::Key>(key), modifiers);
      window->repaint();
    };
  };
  auto letter = [&](char letter) {
    return [&, letter] {
      QTest::keyClick(editor, letter);
      window->repaint();
    };
  };
  const QString sixty = QStringLiteral("ACGTTGCAAC").repeated(6);
  QGuiApplication::clipboard()->setText(sixty);
  // The steps of a round change the length by these; a step that does not is noted.
  std::vector<std::string> unexpected;
  auto expectGrowth = [&](const char* step, std::int64_t before, std::int64_t growth) {
    if (editor->textLength() != before + growth) unexpected.emplace_back(step);
  };
  // Each step alone, so that its median and max are its own; the order keeps each undo to the
  // one keystroke typed after a paste (consecutive typing merges into one undo step).
  struct RoundStep {
    const char* name;
    std::function<void()> run;
    std::int64_t growth;
  };
  const std::vector<RoundStep> round = {
      {"paste of 60 bases (Ctrl+V)", key(Qt::Key_V, Qt::ControlModifier), 60},
      {"accepted keystroke 'a'", letter('a'), 1},
      {"undo of the keystroke (Ctrl+Z)", key(Qt::Key_Z, Qt::ControlModifier), -1},
      {"redo of the keystroke (Ctrl+Y)", key(Qt::Key_Y, Qt::ControlModifier), 1},
      {"Backspace", key(Qt::Key_Backspace), -1},
      {"refused keystroke 'x' (DNA Typing on)", letter('x'), 0},
  };
  std::vector<std::vector<double>> roundTimes(round.size());
  std::vector<double> roundTotals(round.size());
  const int kRounds = 21;
  for (int r = 0; r < kRounds; ++r) {
    for (std::size_t s = 0; s < round.size(); ++s) {
      if (roundTotals[s] >= ScaleTable::kRepeatBudgetMs) continue;
      const std::int64_t before = editor->textLength();
      roundTimes[s].push_back(Milliseconds(round[s].run));
      roundTotals[s] += roundTimes[s].back();
      if (r == 0) expectGrowth(round[s].name, before, round[s].growth);
    }
  }
  for (std::size_t s = 0; s < round.size(); ++s) {
    table.Times((round[s].name + where).c_str(), roundTimes[s], kRounds);
  }
  for (const std::string& step : unexpected) {
    table.Note(step + where + " did not change the text as a user expects");
  }
  table.Burst(("holding a key: 100 'a' in a row" + where).c_str(), 100, letter('a'));
}

/// Open through the dialog, as a user opens a file: from Enter in the file dialog to the
/// painted window. `whileOpening`, when given, runs on the progress dialog once it shows.
double OpenThroughDialog(QWidget* window, const std::string& name,
                         std::function<void(QProgressDialog*)> whileOpening = {}) {
  Clock::time_point entered = Clock::now();
  mirelta::test::OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    QLineEdit* field = mirelta::test::FileNameField(dialog);
    field->setText(QString::fromStdString(name));
    entered = Clock::now();
    QTest::keyClick(field, Qt::Key_Return);
  });
  if (whileOpening) mirelta::test::OnNextModal<QProgressDialog>(std::move(whileOpening));
  window->findChild<QAction*>("FileOpen1")->trigger();
  window->repaint();
  const double ms = Since(entered);
  mirelta::test::DropModalWatches();
  return ms;
}

/// The find commands of the Find and Edit menus on the page shown, whose editor is `editor`,
/// to the painted window; each row's figure goes to `times` under its step.
void MeasureFindCommands(QWidget* window, mirelta::SequenceEditor* editor,
                         std::vector<std::pair<std::string, double>>& times,
                         std::vector<std::string>& faults) {
  auto* findMenu = window->findChild<QMenu*>("Find1");
  // A Find menu item clicked: the menu opened first, which enables its items by page.
  auto findItem = [&](const char* item) {
    emit findMenu->aboutToShow();
    return Milliseconds([&] {
      window->findChild<QAction*>(item)->trigger();
      window->repaint();
    });
  };
  const std::int64_t length = editor->textLength();
  // The page's own first 32 letters: found at once at 1; then Find Next reads the rest of the
  // text and finds no other (a chance of about 1 in 10^10 per gigabase).
  const std::string start = mirelta::Bytes(editor->source(), 0, std::min<std::int64_t>(32, length));
  editor->setSelStart(0);
  editor->setSelLength(0);
  Clock::time_point entered;
  mirelta::test::OnNextModal<mirelta::TForm1>([&](mirelta::TForm1* dialog) {
    auto* field = Child<QLineEdit>(dialog, "Edit1");
    field->setText(QString::fromLatin1(start.data(), static_cast<qsizetype>(start.size())));
    entered = Clock::now();
    QTest::keyClick(field, Qt::Key_Return);
  });
  window->findChild<QAction*>("String1")->trigger();
  window->repaint();
  times.emplace_back("Find String, the page's first 32 letters", Since(entered));
  if (editor->selStart() != 0 || editor->selLength() != 32) faults.emplace_back("Find String");
  WaitActive(window);
  times.emplace_back("Find Next (F3), no other match", Milliseconds([&] {
                       QTest::keySequence(window, QKeySequence(Qt::Key_F3));
                       window->repaint();
                     }));
  if (editor->selStart() != 0 || editor->selLength() != 32) faults.emplace_back("Find Next");

  times.emplace_back("Find ORF (Find menu)", findItem("FindORF1"));
  const std::int64_t firstOrf = editor->selStart();
  if (editor->selLength() == 0) faults.emplace_back("Find ORF");
  times.emplace_back("Next ORF (Find menu)", findItem("NextORF1"));
  if (editor->selLength() == 0 || editor->selStart() <= firstOrf) faults.emplace_back("Next ORF");

  times.emplace_back("Select All (Ctrl+A)", Milliseconds([&] {
                       QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_A));
                       window->repaint();
                     }));
  if (editor->selStart() != 0 || editor->selLength() != length) faults.emplace_back("Select All");

  // Sel From... To...: from Ok to the painted last 1,000 letters.
  Clock::time_point okClicked = Clock::now();
  mirelta::test::OnNextModal<mirelta::TForm2>([&](mirelta::TForm2* dialog) {
    Child<mirelta::SpinEdit>(dialog, "SpinEdit1")->findChild<QLineEdit*>()->setText(
        QString::number(length - 999));
    Child<mirelta::SpinEdit>(dialog, "SpinEdit2")->findChild<QLineEdit*>()->setText(
        QString::number(length));
    okClicked = Clock::now();
    QTest::mouseClick(Child<QPushButton>(dialog, "Button1"), Qt::LeftButton);
  });
  QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_F));
  window->repaint();
  times.emplace_back("Sel From... To... (Ctrl+F), the last 1,000", Since(okClicked));
  if (editor->selStart() != length - 1000 || editor->selLength() != 1000) {
    faults.emplace_back("Sel From... To...");
  }
  mirelta::test::DropModalWatches();
}

/// One size of --scale, in a process of its own: a file of `bases` random ACGT in one line
/// opened through start-up as the command line opens it, then what a user waits for on it.
/// `bigFile` names a file of about 3 GB whose Open is cancelled (none when empty).
int MeasureScale(std::size_t bases, const std::string& bigFile) {
  const double available = AvailableMegabytes();
  const double textMb = static_cast<double>(bases) / 1048576.0;
  std::printf("\n%zu bases of random ACGT in one line (%.0f MB), %.0f MB available\n", bases,
              static_cast<double>(bases) / 1e6, available);
  if (available >= 0 && available < 3.5 * textMb + 1024) {
    std::printf("  skipped: the run may need about 3.5 × the text; too little memory is free\n");
    return 0;
  }
  const std::string name = TemporaryName("scale.txt");
  WriteOneLine(name, bases);
  // Kept until the end, for the Open of the same file later.
  struct Removed {
    std::string name;
    ~Removed() { std::remove(name.c_str()); }
  } removed{name};
  const double emptyMb = StatusMegabytes("VmRSS");
  ScaleTable table(bases, emptyMb, "one line");
  std::printf("  %-50s %11s %10s %6s\n", "step (ms to the painted window)", "ms (median)", "max",
              "runs");

  std::unique_ptr<mirelta::TSDIAppForm> window;
  table.Once("start-up with the file to the painted window", Milliseconds([&] {
               window = mirelta::CreateWindows({QString::fromStdString(name)});
               window->show();
               window->repaint();
             }));
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) return 1;
  table.Memory("resident after start-up", StatusMegabytes("VmRSS"));

  auto* pages = window->findChild<QTabWidget*>("PageControl1");
  auto* reverseTabs = window->findChild<QTabBar*>("TabControl1");
  auto* frameTabs = window->findChild<QTabBar*>("TabControl2");
  auto* input = window->findChild<mirelta::SequenceEditor*>("Memo1");
  auto* reverse = window->findChild<mirelta::SequenceEditor*>("Memo2");
  QAction* typing = window->findChild<QAction*>("DNATyping1");
  if (!pages || !reverseTabs || !frameTabs || !input || !reverse || !typing) {
    std::printf("  a control was not found by its name\n");
    return 1;
  }
  if (input->textLength() != static_cast<std::int64_t>(bases)) {
    table.Note("the Input text holds " + std::to_string(input->textLength()) + " bytes");
  }

  // A page or tab picked with the mouse, to the painted result.
  auto pick = [&](QTabBar* bar, int index) {
    return Milliseconds([&] {
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
      window->repaint();
    });
  };
  table.Once("first visit: Reverse/Complement page (Reverse)", pick(pages->tabBar(), 1));
  table.Once("first visit: Complement tab", pick(reverseTabs, 1));
  table.Once("first visit: Reverse + Complement tab", pick(reverseTabs, 2));
  table.Once("first visit: Translate page (First Frame)", pick(pages->tabBar(), 2));
  table.Once("first visit: Second Frame tab", pick(frameTabs, 1));
  table.Once("first visit: Third Frame tab", pick(frameTabs, 2));
  table.Once("back to Input page", pick(pages->tabBar(), 0));
  table.Once("later visit: Reverse/Complement page (last tab)", pick(pages->tabBar(), 1));
  table.Once("later visit: Reverse tab", pick(reverseTabs, 0));
  table.Once("later visit: Complement tab", pick(reverseTabs, 1));
  table.Once("later visit: Reverse + Complement tab", pick(reverseTabs, 2));
  table.Once("later visit: Translate page (last tab)", pick(pages->tabBar(), 2));
  table.Once("later visit: First Frame tab", pick(frameTabs, 0));
  table.Once("later visit: Second Frame tab", pick(frameTabs, 1));
  table.Once("later visit: Third Frame tab", pick(frameTabs, 2));
  table.Once("later visit: Input page", pick(pages->tabBar(), 0));
  table.Memory("resident after every page and tab", StatusMegabytes("VmRSS"));

  // Typing in the middle of the text with DNA Typing on.
  MeasureEditing(table, window.get(), typing, input);
  table.Burst("typing 1,000 keys ('a')", 1000, [&] {
    QTest::keyClick(input, 'a');
    window->repaint();
  });
  table.Memory("resident after typing 1,000 keys", StatusMegabytes("VmRSS"));

  // Each page on each of its tabs, picked after one keystroke in the middle of the Input: what
  // the keystroke changed is all that the page reads again.
  struct AfterEdit {
    const char* step;
    int page;
    QTabBar* tabs;
    int tab;
  };
  const AfterEdit afterEdits[] = {
      {"after a key: Reverse page, Reverse tab", 1, reverseTabs, 0},
      {"after a key: Reverse page, Complement tab", 1, reverseTabs, 1},
      {"after a key: Reverse page, Reverse + Compl. tab", 1, reverseTabs, 2},
      {"after a key: Translate page, First Frame", 2, frameTabs, 0},
      {"after a key: Translate page, Second Frame", 2, frameTabs, 1},
      {"after a key: Translate page, Third Frame", 2, frameTabs, 2},
  };
  constexpr int kAfterEditRounds = 5;
  for (const AfterEdit& afterEdit : afterEdits) {
    std::vector<double> times;
    for (int round = 0; round < kAfterEditRounds; ++round) {
      // The tab chosen while its page shows, then back to the Input for the keystroke:
      // untimed.
      pick(pages->tabBar(), afterEdit.page);
      pick(afterEdit.tabs, afterEdit.tab);
      pick(pages->tabBar(), 0);
      input->setFocus();
      input->setSelStart(input->textLength() / 2);
      QTest::keyClick(input, 'a');
      window->repaint();
      times.push_back(pick(pages->tabBar(), afterEdit.page));
    }
    table.Times(afterEdit.step, times, kAfterEditRounds);
  }
  pick(pages->tabBar(), 0);
  input->setFocus();

  auto findString = [&](mirelta::SequenceEditor* editor) {
    return FindAbsentMs(table, window.get(), editor);
  };
  table.Once("Find String, absent pattern, Input page", findString(input));
  WaitActive(window.get());
  table.Once("Select All (Ctrl+A), Input page", Milliseconds([&] {
               QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_A));
               window->repaint();
             }));
  if (input->selLength() != input->textLength()) table.Note("Select All did not select all");
  table.Once("Reverse/Complement page after the typing", pick(pages->tabBar(), 1));
  table.Once("Find String, absent pattern, Reverse/Complement", findString(reverse));
  table.Memory("resident after Find String on both pages", StatusMegabytes("VmRSS"));

  // Save of the Reverse page's text beside a plain write of as many bytes to the same folder,
  // and beside the same write to a temporary file renamed over the target as Save does,
  // alternately, so that all see the same machine.
  const std::string saved = TemporaryName("scale-save.txt");
  const std::string written = TemporaryName("scale-write.txt");
  const std::string renamed = TemporaryName("scale-renamed.txt");
  const int saveRounds = bases < 2'000'000'000 ? 5 : 2;
  std::vector<double> saves, writes, safeWrites;
  // Each round starts one step later than the one before: a step pays for the disk work that
  // the step before it left (blocks freed, pages written back), so none follows the same one
  // each time.
  const std::function<void()> steps[] = {
      [&] {
        saves.push_back(Milliseconds([&] { reverse->saveToFile(QString::fromStdString(saved)); }));
      },
      [&] { writes.push_back(Milliseconds([&] { PlainWriteOf(written, reverse->textLength()); })); },
      [&] {
        safeWrites.push_back(Milliseconds([&] { SafeWriteOf(renamed, reverse->textLength()); }));
      }};
  for (int r = 0; r < saveRounds; ++r) {
    for (int step = 0; step < 3; ++step) steps[(step + r) % 3]();
  }
  table.Times("Save of Memo2 (Reverse page)", saves, saveRounds);
  table.Times("plain write + fsync of as many bytes, same folder", writes, saveRounds);
  table.Times("the same to a temporary file renamed over", safeWrites, saveRounds);
  std::remove(renamed.c_str());
  const auto savedSize = std::filesystem::exists(saved) ? std::filesystem::file_size(saved) : 0;
  if (savedSize != static_cast<std::uintmax_t>(reverse->textLength())) {
    table.Note("the saved file holds " + std::to_string(savedSize) + " bytes");
  }
  std::remove(saved.c_str());
  std::remove(written.c_str());

  // The Edit menu opens on the Reverse/Complement page, which enables the item, as a user's
  // click on the menu does.
  emit window->findChild<QMenu*>("Edit1")->aboutToShow();
  table.Once("Copy To Input (Edit menu), Reverse page", Milliseconds([&] {
               window->findChild<QAction*>("CopyToInputWindow1")->trigger();
               window->repaint();
             }));
  if (input->textLength() != reverse->textLength()) table.Note("Copy To Input changed nothing");
  table.Memory("peak resident (VmHWM)", StatusMegabytes("VmHWM"));
  pick(reverseTabs, 0);  // the tab the Reverse page shows when it is next picked

  // The same file opened again through the dialog: the text as a user has it after an Open.
  table.Once("Open of the file again (File > Open dialog)", OpenThroughDialog(window.get(), name));
  if (input->textLength() != static_cast<std::int64_t>(bases) || window->activePageIndex() != 0) {
    table.Note("the Open did not show the file on the Input page");
  }
  table.Memory("resident after the Open", StatusMegabytes("VmRSS"));

  // The find commands on the Input text with one keystroke typed in its middle, then on the
  // Reverse page made of it, side by side.
  input->setFocus();
  input->setSelStart(input->textLength() / 2);
  QTest::keyClick(input, 'a');
  window->repaint();
  std::vector<std::pair<std::string, double>> onInput, onReverse;
  std::vector<std::string> faults;
  MeasureFindCommands(window.get(), input, onInput, faults);
  table.Memory("resident after the find commands on Input", StatusMegabytes("VmRSS"));
  table.Once("Reverse/Complement page after them (Reverse tab)", pick(pages->tabBar(), 1));
  if (reverseTabs->currentIndex() != 0) table.Note("the Reverse tab was not the one shown");
  reverse->setFocus();
  MeasureFindCommands(window.get(), reverse, onReverse, faults);
  for (std::size_t i = 0; i < onInput.size() && i < onReverse.size(); ++i) {
    table.Once((onInput[i].first + ", Input page").c_str(), onInput[i].second);
    table.Once((onReverse[i].first + ", Reverse page").c_str(), onReverse[i].second);
  }
  for (const std::string& fault : faults) table.Note(fault + " did not select what it should");
  table.Memory("resident after the find commands on both pages", StatusMegabytes("VmRSS"));

  // Memory given back: an Open of a big file cancelled from its progress dialog about 0.5 s
  // after Enter (the text stays), File New, and an Open of a 1 MB file over the text.
  pick(pages->tabBar(), 2);
  pick(pages->tabBar(), 0);
  if (!bigFile.empty()) {
    const std::int64_t length = input->textLength();
    const double before = StatusMegabytes("VmRSS");
    Clock::time_point cancelled;
    bool dialogShown = false;
    OpenThroughDialog(window.get(), bigFile, [&](QProgressDialog* dialog) {
      dialogShown = true;
      QTimer::singleShot(200, dialog, [&, dialog] {
        cancelled = Clock::now();
        Click(dialog->findChild<QPushButton*>());
      });
    });
    if (dialogShown) {
      table.Once("Open of a 3 GB file: from Cancel to the painted window", Since(cancelled));
      table.GivenBack("resident after that Open, cancelled", before, StatusMegabytes("VmRSS"));
    } else {
      table.Note("the Open of the big file showed no progress dialog");
    }
    if (input->textLength() != length) table.Note("the cancelled Open changed the text");
  }
  {
    const double before = StatusMegabytes("VmRSS");
    table.Once("File New", Milliseconds([&] {
                 window->findChild<QAction*>("FileNew1")->trigger();
                 window->repaint();
               }));
    table.GivenBack("resident after File New, beside the empty program", emptyMb,
                    StatusMegabytes("VmRSS"));
    table.GivenBack("resident after File New, beside before it", before, StatusMegabytes("VmRSS"));
  }
  table.Once("Open of the file after File New", OpenThroughDialog(window.get(), name));
  pick(pages->tabBar(), 1);
  pick(pages->tabBar(), 2);
  pick(pages->tabBar(), 0);
  {
    const std::string small = TemporaryName("scale-small.txt");
    WriteOneLine(small, 1'000'003);
    const double before = StatusMegabytes("VmRSS");
    table.Once("Open of a 1 MB file over the text", OpenThroughDialog(window.get(), small));
    std::remove(small.c_str());
    if (input->textLength() != 1'000'003) table.Note("the 1 MB file did not replace the text");
    table.GivenBack("resident after it, beside the empty program", emptyMb,
                    StatusMegabytes("VmRSS"));
    table.GivenBack("resident after it, beside before it", before, StatusMegabytes("VmRSS"));
  }
  table.Memory("peak resident at the end (VmHWM)", StatusMegabytes("VmHWM"));
  return 0;
}

/// `bases` random `letters` (ACGT unless told) as a FASTA record: a header line, then 60-column
/// lines with LF breaks.
std::string FastaLines(std::size_t bases, std::string_view letters = "ACGT") {
  std::mt19937_64 random(20240601);
  std::string text = ">chrBench random bases in 60-column lines\n";
  text.reserve(text.size() + bases + bases / 60 + 1);
  std::uint64_t bits = 0;
  for (std::size_t done = 0; done < bases; done += 60) {
    for (std::size_t i = done; i < std::min(bases, done + 60); ++i, bits >>= 2) {
      if ((i & 31) == 0) bits = random();
      text.push_back(letters[(bits & 3) % letters.size()]);
    }
    text.push_back('\n');
  }
  return text;
}

/// One size of the 60-column lines, in a process of its own: `bases` random ACGT in FASTA lines
/// pasted into the empty Input editor (as a user pastes a record copied from elsewhere; an
/// Open cleans a file into one line), the edits in its middle, then the Reverse page made of
/// it and the same edits there.
int MeasureLines(std::size_t bases) {
  const double available = AvailableMegabytes();
  const double textMb = static_cast<double>(bases) / 1048576.0;
  std::printf("\n%zu bases of random ACGT in 60-column lines (%.0f MB), %.0f MB available\n",
              bases, static_cast<double>(bases) / 1e6, available);
  if (available >= 0 && available < 7 * textMb + 1024) {
    std::printf("  skipped: the run may need about 7 × the text; too little memory is free\n");
    return 0;
  }
  const double emptyMb = StatusMegabytes("VmRSS");
  ScaleTable table(bases, emptyMb, "60-column lines");
  std::printf("  %-50s %11s %10s %6s\n", "step (ms to the painted window)", "ms (median)", "max",
              "runs");
  const std::unique_ptr<mirelta::TSDIAppForm> window = mirelta::CreateWindows({});
  window->show();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) return 1;
  auto* pages = window->findChild<QTabWidget*>("PageControl1");
  auto* input = window->findChild<mirelta::SequenceEditor*>("Memo1");
  auto* reverse = window->findChild<mirelta::SequenceEditor*>("Memo2");
  QAction* typing = window->findChild<QAction*>("DNATyping1");
  if (!pages || !input || !reverse || !typing) {
    std::printf("  a control was not found by its name\n");
    return 1;
  }
  {
    const std::string fasta = FastaLines(bases);
    QGuiApplication::clipboard()->setText(
        QString::fromLatin1(fasta.data(), static_cast<qsizetype>(fasta.size())));
  }
  if (typing->isChecked()) typing->trigger();
  input->setFocus();
  // The bench's own copies (the FASTA made here, the clipboard's UTF-16 text) are resident
  // already: what the paste adds is the figure after it less this one.
  table.Memory("resident with the text on the clipboard", StatusMegabytes("VmRSS"));
  table.Once("paste of the FASTA lines into the empty Input", Milliseconds([&] {
               QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
               window->repaint();
             }));
  QGuiApplication::clipboard()->clear();
  const std::int64_t lines = static_cast<std::int64_t>((bases + 59) / 60) + 1;
  if (input->textLength() != static_cast<std::int64_t>(bases) + 40 + 2 * lines ||
      !input->holdsLineBreak()) {
    table.Note("the Input text holds " + std::to_string(input->textLength()) + " bytes");
  }
  table.Memory("resident after the paste", StatusMegabytes("VmRSS"));
  MeasureEditing(table, window.get(), typing, input);
  table.Memory("resident after the edits on Input", StatusMegabytes("VmRSS"));

  table.Once("Reverse/Complement page (Reverse)", Milliseconds([&] {
               QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                                 pages->tabBar()->tabRect(1).center());
               window->repaint();
             }));
  // A reversed CR LF is LF CR, two line breaks: each line break of the Input is two there.
  if (reverse->textLength() <= input->textLength() || !reverse->holdsLineBreak()) {
    table.Note("the Reverse page holds " + std::to_string(reverse->textLength()) + " bytes");
  }
  table.Memory("resident with the Reverse page", StatusMegabytes("VmRSS"));
  MeasureEditing(table, window.get(), typing, reverse, ", Reverse page");
  // The other results of a text in lines: the complement keeps its line breaks where they are,
  // a translation holds none.
  auto* reverseTabs = window->findChild<QTabBar*>("TabControl1");
  auto* frameTabs = window->findChild<QTabBar*>("TabControl2");
  if (reverseTabs && frameTabs) {
    auto pick = [&](QTabBar* bar, int index) {
      return Milliseconds([&] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        window->repaint();
      });
    };
    table.Once("Complement tab", pick(reverseTabs, 1));
    table.Once("Reverse + Complement tab", pick(reverseTabs, 2));
    table.Once("Translate page (First Frame)", pick(pages->tabBar(), 2));
    table.Once("Second Frame tab", pick(frameTabs, 1));
    table.Once("back to Input page", pick(pages->tabBar(), 0));
    table.Memory("resident after every page", StatusMegabytes("VmRSS"));
    // Find on the Input and on a Reverse page shown afresh (the one above was edited).
    table.Once("Find String, absent pattern, Input page", FindAbsentMs(table, window.get(), input));
    WaitActive(window.get());
    pick(reverseTabs, 0);
    pick(pages->tabBar(), 1);
    table.Once("Find String, absent pattern, Reverse page",
               FindAbsentMs(table, window.get(), reverse));
    // Find ORF over the whole text: A, C and G alone hold neither a start nor a stop codon,
    // whichever way round they are read.
    pick(pages->tabBar(), 0);
    input->setText(FastaLines(bases, "ACG"));
    auto findOrf = [&](mirelta::SequenceEditor* editor) {
      editor->setSelStart(0);
      const double ms = Milliseconds([&] {
        window->findChild<QAction*>("FindORF1")->trigger();
        window->repaint();
      });
      if (editor->selLength() != 0) table.Note("Find ORF found an ORF in bases without T");
      return ms;
    };
    // The first Find on each page lays the new text out in rows for the painted selection:
    // not timed. Then five rounds, from one page to the other.
    findOrf(input);
    pick(pages->tabBar(), 1);
    findOrf(reverse);
    constexpr int kOrfRounds = 5;
    std::vector<double> onInput, onReverse;
    for (int round = 0; round < kOrfRounds; ++round) {
      pick(pages->tabBar(), 0);
      onInput.push_back(findOrf(input));
      pick(pages->tabBar(), 1);
      onReverse.push_back(findOrf(reverse));
    }
    table.Times("Find ORF, no ORF, Input page", onInput, kOrfRounds);
    table.Times("Find ORF, no ORF, Reverse page", onReverse, kOrfRounds);
  }
  table.Memory("peak resident (VmHWM)", StatusMegabytes("VmHWM"));
  return 0;
}

/// The steps that every size ran, each beside itself at every size, with the largest size's
/// figure over the smallest's.
void PrintSummary(const std::string& name) {
  struct Figure {
    double median;
    double longest;
    std::string unit;
  };
  // shape -> step -> bases -> figure, steps in the order first seen.
  std::map<std::string, std::vector<std::string>> order;
  std::map<std::string, std::map<std::string, std::map<std::size_t, Figure>>> figures;
  std::ifstream summary(name);
  std::string line;
  while (std::getline(summary, line)) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
      fields.push_back(line.substr(from, tab - from));
    }
    fields.push_back(line.substr(from));
    if (fields.size() != 6) continue;
    auto& steps = figures[fields[0]];
    if (!steps.contains(fields[2])) order[fields[0]].push_back(fields[2]);
    steps[fields[2]][std::stoull(fields[1])] = {std::stod(fields[3]), std::stod(fields[4]),
                                                fields[5]};
  }
  for (const auto& [shape, steps] : order) {
    std::printf("\nEach step at every size, %s: median (max); last = largest size / smallest\n",
                shape.c_str());
    for (const std::string& step : steps) {
      const auto& bySize = figures[shape][step];
      std::printf("  %-50s", step.c_str());
      for (const auto& [bases, figure] : bySize) {
        std::printf(" %7.0f MB: %9.2f", static_cast<double>(bases) / 1e6, figure.median);
        if (figure.unit.starts_with("ms") && figure.longest != figure.median) {
          std::printf(" (%.2f)", figure.longest);
        }
      }
      const Figure& first = bySize.begin()->second;
      const Figure& last = bySize.rbegin()->second;
      std::printf("  %s", first.unit.c_str());
      if (bySize.size() > 1 && first.unit.starts_with("ms") && first.median > 0) {
        std::printf("  %.2f x", last.median / first.median);
      }
      std::printf("\n");
    }
  }
  std::fflush(stdout);
}

/// For a profiler: a text of `bases` random ACGT in one line, then `rounds` of one keystroke in
/// the middle of the Input followed by the Reverse page picked with the mouse (its Reverse tab),
/// the pick timed. Prints the median and the fastest.
int MeasureAfterKeys(std::size_t bases, int rounds) {
  const std::string name = TemporaryName("after-keys.txt");
  WriteOneLine(name, bases);
  std::unique_ptr<mirelta::TSDIAppForm> window = mirelta::CreateWindows({QString::fromStdString(name)});
  std::remove(name.c_str());
  window->show();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) return 1;
  auto* pages = window->findChild<QTabWidget*>("PageControl1");
  auto* input = window->findChild<mirelta::SequenceEditor*>("Memo1");
  auto pick = [&](int index) {
    return Milliseconds([&] {
      QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                        pages->tabBar()->tabRect(index).center());
      window->repaint();
    });
  };
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    pick(0);
    input->setFocus();
    input->setSelStart(input->textLength() / 2);
    QTest::keyClick(input, 'a');
    window->repaint();
    times.push_back(pick(1));
  }
  std::sort(times.begin(), times.end());
  std::printf("%zu bases: Reverse page after a key, median %.3f ms, fastest %.3f ms (%d rounds)\n",
              bases, times[times.size() / 2], times.front(), rounds);
  return 0;
}

/// A --scale size: bases, or MB when below 100,000 ("1000" is 1,000,000,007 bases: odd sizes).
std::size_t ScaleBases(const QString& size) {
  const std::size_t number = size.trimmed().toULongLong();
  return number < 100'000 ? number * 1'000'000 + 7 : number;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
  if (argc == 3 && std::string(argv[1]) == "--bases") {
    QApplication application(argc, argv);
    return MeasureOne(std::stoull(argv[2]));
  }
  if (argc == 3 && std::string(argv[1]) == "--commands") {
    QApplication application(argc, argv);
    return MeasureCommands(std::stoull(argv[2]));
  }
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--scale-one") {
    QApplication application(argc, argv);
    return MeasureScale(std::stoull(argv[2]), argc == 4 ? argv[3] : "");
  }
  if (argc == 4 && std::string(argv[1]) == "--after-keys-one") {
    QApplication application(argc, argv);
    return MeasureAfterKeys(std::stoull(argv[2]), std::stoi(argv[3]));
  }
  if (argc == 3 && std::string(argv[1]) == "--lines-one") {
    QApplication application(argc, argv);
    return MeasureLines(std::stoull(argv[2]));
  }
  if ((argc == 2 || argc == 3) && std::string(argv[1]) == "--scale") {
    QCoreApplication application(argc, argv);
    const QString sizes = argc == 3 ? QString::fromLocal8Bit(argv[2])
                                    : QStringLiteral("1000003,1000000007,3000000017");
    std::printf("Random ACGT in one line opened at start-up into the Input editor, caret in the"
                " middle, DNA Typing on;\nms to the painted window (each step followed by a"
                " repaint), key events sent to Memo1, pages and tabs\nclicked with the mouse,"
                " Find String from Enter in the dialog; memory = resident MB, also as a share of"
                " the\ntext plus the empty program. Each size runs in a process of its own."
                " Then the file opened again, the\nfind commands on the Input page (one key"
                " typed in its middle) and on the Reverse page, and the memory\ngiven back by"
                " an Open of a 3 GB file cancelled 0.5 s after Enter, by File New and by an Open"
                " of 1 MB.\n");
    std::fflush(stdout);
    // The file whose Open is cancelled, written once for every size.
    const std::string bigFile = TemporaryName("scale-cancelled-open.txt");
    if (AvailableMegabytes() > 8192) WriteOneLine(bigFile, 3'000'000'017);
    const std::string summary = TemporaryName("scale-summary.tsv");
    qputenv("MIRELTA_SCALE_SUMMARY", QByteArray::fromStdString(summary));
    std::vector<std::size_t> all;
    for (const QString& size : sizes.split(',', Qt::SkipEmptyParts)) all.push_back(ScaleBases(size));
    for (const std::size_t bases : all) {
      QStringList arguments{"--scale-one", QString::number(bases)};
      if (std::filesystem::exists(bigFile)) arguments << QString::fromStdString(bigFile);
      QProcess::execute(QString::fromLocal8Bit(argv[0]), arguments);
    }
    std::remove(bigFile.c_str());
    std::printf("\nRandom ACGT in 60-column FASTA lines (LF breaks) pasted into the empty Input"
                " editor, then the same\nedits in its middle and on the Reverse page made of it;"
                " sizes up to 1.1 GB.\n");
    std::fflush(stdout);
    for (const std::size_t bases : all) {
      if (bases > 1'100'000'000) continue;
      QProcess::execute(QString::fromLocal8Bit(argv[0]), {"--lines-one", QString::number(bases)});
    }
    PrintSummary(summary);
    std::remove(summary.c_str());
    return 0;
  }
  QCoreApplication application(argc, argv);
  std::printf("Main window, offscreen, times in ms to the painted window (page and tab picks with"
              " the mouse);\nfloor = the file read into fresh huge-page memory in the same process"
              " before start-up;\nstarted = resident MB above the empty program after start-up;"
              " peak = peak resident MB above it\nafter every page and tab; x file = peak / file"
              " size.\n");
  std::printf("%10s %6s %9s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %7s %6s\n", "file",
              "floor", "start-up", "Reverse", "Compl", "Rev+Com", "Transl", "frame 2", "frame 3", "Input",
              "To RNA", "CopyIn", "Save", "Open", "started", "peak", "x file");
  std::fflush(stdout);
  for (const char* bases : {"1000000", "10000000", "100000000", "1000000000"}) {
    QProcess::execute(QString::fromLocal8Bit(argv[0]), {"--bases", bases});
  }
  std::printf("\nCommands on random ACGT in one line in the Input editor, DNA Typing on, ms to the"
              " painted window\n(Sel From... To... and Find String from Ok or Enter in the"
              " dialog; Format of the same bases as FASTA with 60-column lines; Find ORF without a stop\n"
              "on 10 MB of ATG).\n");
  std::printf("%10s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "text", "typed a", "typed x",
              "Sel All", "SelFromTo", "Find abs", "Find end", "Format", "ORF rand", "ORF ATG");
  std::fflush(stdout);
  for (const char* bases : {"100000000", "1000000000"}) {
    QProcess::execute(QString::fromLocal8Bit(argv[0]), {"--commands", bases});
  }
  return 0;
}
