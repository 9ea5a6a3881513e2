/*
 * Draws and redraws one status line on standard error. Update drops calls that come too soon after
 * the last drawing, and otherwise hands the byte count, the elapsed time and the terminal's width
 * to Line, which formats text without touching any state. The destructor erases whatever was
 * drawn.
 */
#include "cli/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace mirelta::cli {

namespace {

std::string Megabytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
  return text;
}

int TerminalColumns() {
  winsize size{};
  // The call fails when standard error is no terminal, and some terminals report a width of 0;
  // both fall back to 80.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void WriteError(const std::string& text) {
  // Progress is best effort: a failed write to the terminal is not worth reporting.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

ProgressBar::ProgressBar(bool shown, std::string name, std::uint64_t total)
    : shown_(shown), name_(std::move(name)), total_(total), start_(Clock::now()),
      lastDrawn_(start_) {}

ProgressBar::~ProgressBar() {
  if (drawn_) WriteError("\r\033[K");
}

std::string ProgressBar::Line(const std::string& name, std::uint64_t done, std::uint64_t total,
                              double seconds, int columns) {
  // A total of 0 gives 0% instead of a division by zero, and more bytes than the total stay at
  // 100%.
  const double fraction = total ? std::min(1.0, static_cast<double>(done) / static_cast<double>(total)) : 0.0;
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
  char tail[128];
  if (rate > 0 && done > 0) {
    // Clamping done keeps the unsigned subtraction from wrapping. With 40 MB of 100 MB done in 8
    // s, the rate is 5 MB/s and the remaining 60 MB show as 0:12.
    const auto left = static_cast<long long>(static_cast<double>(total - std::min(done, total)) / rate + 0.5);
    std::snprintf(tail, sizeof tail, " %3d%% %s / %s  %s/s  %lld:%02lld left",
                  static_cast<int>(fraction * 100), Megabytes(static_cast<double>(done)).c_str(),
                  Megabytes(static_cast<double>(total)).c_str(), Megabytes(rate).c_str(),
                  left / 60, left % 60);
  } else {
    std::snprintf(tail, sizeof tail, " %3d%% %s / %s", static_cast<int>(fraction * 100),
                  Megabytes(static_cast<double>(done)).c_str(),
                  Megabytes(static_cast<double>(total)).c_str());
  }
  // The name, then a bar that takes what the line leaves, at least 10 cells.
  std::string shownName = name.size() > 24 ? "..." + name.substr(name.size() - 21) : name;
  // The 3 is for " [" and "]", and one column stays free at the right edge. With 80 columns, an
  // 8-byte name and a 45-byte tail, the bar gets 23 cells.
  const int barWidth = std::max(10, columns - 1 - static_cast<int>(shownName.size()) - 3 -
                                        static_cast<int>(std::string(tail).size()));
  const int filled = static_cast<int>(fraction * barWidth);
  std::string line = shownName + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(barWidth - filled), ' ') + "]" + tail;
  // The minimum of 10 cells can push the line past a narrow terminal, where it would wrap and "\r"
  // could no longer return to its start.
  if (static_cast<int>(line.size()) > columns - 1) line.resize(static_cast<std::size_t>(std::max(columns - 1, 0)));
  return line;
}

void ProgressBar::Update(std::uint64_t done) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  // lastDrawn_ starts at the construction time, so a run shorter than 200 ms draws nothing and
  // leaves nothing to wipe.
  if (now - lastDrawn_ < std::chrono::milliseconds(200)) return;
  lastDrawn_ = now;
  drawn_ = true;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::string text(1, '\r');
  text += Line(name_, done, total_, seconds, TerminalColumns());
  // Erases what a longer previous line left to the right.
  text += "\033[K";
  WriteError(text);
}

}  // namespace mirelta::cli
