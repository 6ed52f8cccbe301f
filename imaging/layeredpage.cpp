/*
 * Draws text onto an image and composites pictures onto a page. DrawText sizes its font with
 * CellHeightFont, then paints through a QPainter on the image. DrawOnto copies or alpha-blends one
 * picture onto another, clipped to the destination. LayeredPage keeps its layers in a vector whose
 * first entry is the page; MergeAll blends each later layer onto it with DrawOnto, in the order
 * they were added, then drops them.
 */
#include "imaging/layeredpage.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "imaging/imagefile.h"

namespace imaging {

namespace {

// The font of the style; for a cell height, the size whose ascent plus
// descent is that height.
QFont CellHeightFont(const TextStyle& style) {
  QFont font(style.family);
  font.setBold(style.bold);
  font.setStyleStrategy(style.antialias ? QFont::PreferAntialias : QFont::NoAntialias);
  const int wanted = std::max(1, style.pixel_height);
  font.setPixelSize(wanted);
  // Without cell_height the pixel size stays the em size, and the cell is whatever height the font
  // reports.
  if (!style.cell_height) return font;
  const int cell = QFontMetrics(font).height();
  if (cell > 0 && cell != wanted)
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(wanted * double(wanted) / cell))));
  return font;
}

}  // namespace

void DrawText(Image& image, QPoint top_left, const QString& text, const TextStyle& style) {
  if (image.IsNull() || text.isEmpty()) return;
  const QFont font = CellHeightFont(style);
  const QFontMetrics metrics(font);
  QPainter painter(&image.Q());
  painter.setRenderHint(QPainter::TextAntialiasing, style.antialias);
  painter.setRenderHint(QPainter::Antialiasing, style.antialias);
  // Translating before rotating makes the turn pivot on top_left; Qt turns clockwise for a
  // positive angle on a y-down surface, hence the negation.
  painter.translate(top_left);
  painter.rotate(-style.angle);
  painter.setFont(font);
  // The cell starts at the rotated origin, and the baseline sits at ascent below it, so the text's
  // top edge lands exactly on top_left.
  const QRect cell(0, 0, metrics.horizontalAdvance(text), metrics.height());
  if (style.opaque) painter.fillRect(cell, Qt::white);
  painter.setPen(QColor::fromRgba(style.colour));
  painter.drawText(0, metrics.ascent(), text);
}

void DrawOnto(Image& dst, const Image& src, QPoint pos) {
  const QRect area = QRect(pos, src.Size()).intersected(QRect(QPoint(0, 0), dst.Size()));
  if (area.isEmpty()) return;
  const int dn = dst.Channels(), sn = src.Channels();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const uchar* s = src.Row(y - pos.y()) + (area.left() - pos.x()) * sn;
    uchar* d = dst.Row(y) + area.left() * dn;
    // Two alpha-less pictures need no blending, so each row is copied whole.
    if (sn == 3 && dn == 3) {
      std::memcpy(d, s, static_cast<size_t>(area.width()) * 3);
      continue;
    }
    for (int x = 0; x < area.width(); ++x, s += sn, d += dn) {
      const int a = sn == 4 ? s[3] : 255;
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uchar>((s[c] * a + d[c] * (255 - a) + 127) / 255);
      // The source alpha is laid over the destination's: a 128 over 255 gives 128 + 127 = 255.
      if (dn == 4) d[3] = static_cast<uchar>(a + (d[3] * (255 - a) + 127) / 255);
    }
  }
}

LayeredPage::LayeredPage(int width, int height, QRgb background) {
  layers_.push_back({Image(width, height, false, background), QPoint(0, 0)});
}

int LayeredPage::AddBlankLayer(QSize size, QPoint pos, QRgb fill) {
  return AddLayer(Image(size.width(), size.height(), false, fill), pos);
}

int LayeredPage::AddLayer(Image image, QPoint pos) {
  layers_.push_back({std::move(image), pos});
  return LayerCount() - 1;
}

int LayeredPage::AddLayerFromFile(const QString& path, QPoint pos) {
  // Load may throw; nothing has been pushed yet, so the page keeps its layers unchanged.
  return AddLayer(Load(path), pos);
}

void LayeredPage::MergeAll() {
  Image& page = layers_.front().image;
  for (size_t i = 1; i < layers_.size(); ++i) DrawOnto(page, layers_[i].image, layers_[i].pos);
  // Only the page survives, now holding every layer drawn in order.
  layers_.resize(1);
}

}  // namespace imaging
