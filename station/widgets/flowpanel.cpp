/*
 * Lays the panel's shown child widgets out in rows: Relayout walks children() in order, placing
 * each at its own size and starting a new row when one would pass the right edge. Each widget
 * child gets this panel as event filter when added, so its show, hide or resize lays the panel out
 * again.
 */
#include "station/widgets/flowpanel.h"

#include <QChildEvent>
#include <QEvent>

namespace station {

FlowPanel::FlowPanel(QWidget* parent) : QWidget(parent) {}

void FlowPanel::Relayout() {
  if (placing_) return;
  placing_ = true;
  int x = 0, y = 0, rowHeight = 0;
  for (QObject* child : children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow() || w->isHidden()) continue;
    // The first child of a row never wraps, so one wider than the panel still gets a row of its
    // own.
    if (x > 0 && x + w->width() > width()) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    w->move(x, y);
    x += w->width();
    rowHeight = std::max(rowHeight, w->height());
  }
  placing_ = false;
}

bool FlowPanel::event(QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    QObject* child = static_cast<QChildEvent*>(event)->child();
    if (child->isWidgetType()) child->installEventFilter(this);
  }
  return QWidget::event(event);
}

bool FlowPanel::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
      if (watched->parent() == this) Relayout();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void FlowPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void FlowPanel::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  emit MouseEnter();
}

}  // namespace station
