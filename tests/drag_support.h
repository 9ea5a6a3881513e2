// Drags as the window system delivers them to the widget under the mouse: an enter, moves,
// then a drop or a leave. A widget that refuses one leaves it to its parents, as Qt does.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>

#include <memory>

namespace mirelta::test {

/// What a file manager or another program offers.
inline constexpr Qt::DropActions kCopyOrMove = Qt::CopyAction | Qt::MoveAction;

/// The action taken by whoever took the event, or IgnoreAction when nobody did.
inline Qt::DropAction Taken(const QDropEvent& event) {
  return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
}

inline Qt::DropAction DragEnter(QWidget* target, QPoint point, const QMimeData& data,
                                 Qt::DropActions actions = kCopyOrMove) {
  QDragEnterEvent event(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
  return Taken(event);
}

inline Qt::DropAction DragMove(QWidget* target, QPoint point, const QMimeData& data,
                               Qt::DropActions actions = kCopyOrMove) {
  QDragMoveEvent event(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
  return Taken(event);
}

inline void DragLeave(QWidget* target) {
  QDragLeaveEvent event;
  QApplication::sendEvent(target, &event);
}

inline Qt::DropAction Drop(QWidget* target, QPoint point, const QMimeData& data,
                           Qt::DropActions actions = kCopyOrMove) {
  QDropEvent event(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
  return Taken(event);
}

/// Enters at `point`, moves there and drops: the drop's action, or IgnoreAction as soon as
/// the target refuses the drag (no drop follows a refused drag).
inline Qt::DropAction DragAndDrop(QWidget* target, QPoint point, const QMimeData& data,
                                  Qt::DropActions actions = kCopyOrMove) {
  if (DragEnter(target, point, data, actions) == Qt::IgnoreAction) return Qt::IgnoreAction;
  if (DragMove(target, point, data, actions) == Qt::IgnoreAction) return Qt::IgnoreAction;
  return Drop(target, point, data, actions);
}

inline std::unique_ptr<QMimeData> TextData(const QString& text) {
  auto data = std::make_unique<QMimeData>();
  data->setText(text);
  return data;
}

inline std::unique_ptr<QMimeData> UrlData(const QList<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

}  // namespace mirelta::test
