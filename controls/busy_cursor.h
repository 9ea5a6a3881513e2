// The wait cursor for an operation that can take more than a moment.
#pragma once

#include <QGuiApplication>

namespace mirelta {

/// Shows the wait cursor (when `show`) until it goes out of scope, also when the operation
/// throws.
class BusyCursor {
 public:
  explicit BusyCursor(bool show = true) : shown_(show) {
    if (shown_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~BusyCursor() {
    if (shown_) QGuiApplication::restoreOverrideCursor();
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool shown_;
};

}  // namespace mirelta
