#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace station {

// Fills a widget's background with a colour of the design.
inline void PaintBackground(QWidget* widget, const QColor& colour) {
  widget->setAutoFillBackground(true);
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, colour);
  widget->setPalette(p);
}

// The design's Tahoma at a height in pixels (DejaVu Sans stands in for it).
inline QFont TahomaFont(int pixels, bool bold = false) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace station
