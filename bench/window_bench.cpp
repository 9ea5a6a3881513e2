// What a user waits for in the main window, started offscreen as the program starts: start-up
// with a FASTA file to the first painted window, each page and tab picked with the mouse to the
// painted result, To RNA, Copy To Input Window, Save, and the peak memory after every page and
// tab was shown. FASTA files of 1, 10 and 100 MB (one header line, 60-column LF lines of random
// ACGT); each size runs in a process of its own so that its peak memory is its own.
#include <QApplication>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "controls/sequence_editor.h"
#include "ui/SDIMAIN.h"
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

/// One size: the row of the table.
int MeasureOne(std::size_t bases) {
  const std::string name = "/tmp/mirelta-window-bench.fa";
  WriteFasta(name, bases);
  const double fileMb = static_cast<double>(bases + bases / 60) / 1e6;
  const double baseline = StatusMegabytes("VmRSS");

  std::unique_ptr<mirelta::TSDIAppForm> window;
  const double startUp = Milliseconds([&] {
    window = mirelta::CreateWindows({QString::fromStdString(name)});
    window->show();
    window->repaint();
  });
  if (!QTest::qWaitForWindowExposed(window.get())) return 1;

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

  const double toRna = Milliseconds([&] {
    window->oRNA1Click();
    window->repaint();
  });
  pick(pages->tabBar(), 1);
  const double copyToInput = Milliseconds([&] {
    window->CopyToInputWindow1Click();
    window->repaint();
  });
  auto* memo2 = window->findChild<mirelta::SequenceEditor*>("Memo2");
  const double save = Milliseconds([&] { memo2->saveToFile(QString::fromStdString(name)); });
  std::remove(name.c_str());

  std::printf("%7.0f MB %9.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %8.0f %6.2f\n",
              fileMb, startUp, reverse, complement, reverseComplement, translate, frame2, frame3,
              input, toRna, copyToInput, save, peak, (peak - baseline) / fileMb);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
  if (argc == 3 && std::string(argv[1]) == "--bases") {
    QApplication application(argc, argv);
    return MeasureOne(std::stoull(argv[2]));
  }
  QCoreApplication application(argc, argv);
  std::printf("Main window, offscreen, times in ms to the painted window (page and tab picks with"
              " the mouse);\npeak = peak resident MB of the process after every page and tab;"
              " x file = peak above the empty program / file size.\n");
  std::printf("%10s %9s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %6s\n", "file", "start-up",
              "Reverse", "Compl", "Rev+Com", "Transl", "frame 2", "frame 3", "Input", "To RNA",
              "CopyIn", "Save", "peak", "x file");
  std::fflush(stdout);
  for (const char* bases : {"1000000", "10000000", "100000000"}) {
    QProcess::execute(QString::fromLocal8Bit(argv[0]), {"--bases", bases});
  }
  return 0;
}
