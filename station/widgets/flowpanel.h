#pragma once

#include <QWidget>

namespace station {

// A panel whose child widgets flow left to right in the order they were
// added and then onto the next row, each at its own size; a hidden child
// takes no place, so the shown ones fill the rows from the top left. The
// pointer entering the panel's own free area is reported.
class FlowPanel : public QWidget {
  Q_OBJECT
 public:
  explicit FlowPanel(QWidget* parent = nullptr);

  // Places the shown children again (done by itself when a child is shown,
  // hidden or resized, and when the panel is resized).
  void Relayout();

 signals:
  void MouseEnter();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  bool placing_ = false;
};

}  // namespace station
