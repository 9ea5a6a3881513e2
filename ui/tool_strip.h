// The row of buttons, labels and readouts that fills the main window's toolbar.
#pragma once

#include <QSize>
#include <QWidget>

#include <vector>

class QLineEdit;

namespace mirelta {

/// Items at fixed places from left to right, each at the same top and height. A readout
/// field widens as far as its text needs and pushes the items after it to the right; it
/// takes its place back when its text is short again. A window narrower than the strip cuts
/// it off at the right, as a toolbar that does not wrap does, rather than moving it whole
/// into the toolbar's overflow menu.
class ToolStrip : public QWidget {
 public:
  /// Items stand `itemTop` from the strip's top, `itemHeight` high.
  ToolStrip(int height, int itemTop, int itemHeight, QWidget* parent = nullptr);

  /// Places `item` (a child of the strip) at `left` with `width`, to the right of the items
  /// placed before it.
  void place(QWidget* item, int left, int width);
  /// The same for a readout field, which widens for a long text.
  void placeReadout(QLineEdit* field, int left, int width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  struct Item {
    QWidget* widget;
    int left;   // as laid out, before any field widened
    int width;
    QLineEdit* readout;  // the widget when it widens for its text, else null
  };

  void layOut();

  int itemTop_;
  int itemHeight_;
  std::vector<Item> items_;
  int width_ = 0;  // the right end of the last item as placed now
};

/// The width at which a frameless or framed line edit shows its whole text unscrolled.
int WidthShowingText(const QLineEdit& field);

}  // namespace mirelta
