#include "ui/tool_strip.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace mirelta {
namespace {

/// The blank QLineEdit keeps on each side between its contents and its text.
constexpr int kLineEditTextMargin = 2;

}  // namespace

int WidthShowingText(const QLineEdit& field) {
  const QMargins contents = field.contentsMargins();
  const QMargins text = field.textMargins();
  const QStyle* style = field.style();
  const int frame = field.hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr,
                                                          &field)
                                     : 0;
  // A line edit scrolls its text unless the text, one pixel and the cursor fit.
  const int textWidth =
      static_cast<int>(std::ceil(QFontMetricsF(field.font()).horizontalAdvance(field.text())));
  const int cursor = style->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, &field);
  return contents.left() + contents.right() + 2 * frame + text.left() + text.right() +
         2 * kLineEditTextMargin + textWidth + 1 + cursor;
}

ToolStrip::ToolStrip(int height, int itemTop, int itemHeight, QWidget* parent)
    : QWidget(parent), itemTop_(itemTop), itemHeight_(itemHeight) {
  setFixedHeight(height);
}

void ToolStrip::place(QWidget* item, int left, int width) {
  items_.push_back({item, left, width, nullptr});
  layOut();
}

void ToolStrip::placeReadout(QLineEdit* field, int left, int width) {
  items_.push_back({field, left, width, field});
  connect(field, &QLineEdit::textChanged, this, [this] { layOut(); });
  layOut();
}

QSize ToolStrip::sizeHint() const { return {width_, height()}; }

QSize ToolStrip::minimumSizeHint() const { return {0, height()}; }

void ToolStrip::layOut() {
  int shift = 0;  // how far the fields widened so far push the next item
  int right = 0;
  for (const Item& item : items_) {
    const int width =
        item.readout ? std::max(item.width, WidthShowingText(*item.readout)) : item.width;
    item.widget->setGeometry(item.left + shift, itemTop_, width, itemHeight_);
    shift += width - item.width;
    right = std::max(right, item.left + shift + item.width);
  }
  if (right == width_) return;
  width_ = right;
  updateGeometry();
}

}  // namespace mirelta
