#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <vector>

#include "imaging/image.h"

namespace imaging {

// How DrawText writes.
struct TextStyle {
  QString family = QStringLiteral("Arial");  // fontconfig maps Arial to Liberation Sans
  // In pixels: the character cell (ascent plus descent) when cell_height,
  // else the character height (the font's em size).
  int pixel_height = 25;
  bool cell_height = true;
  QRgb colour = 0xff000000;
  bool bold = false;
  bool antialias = true;
  bool opaque = false;  // on a white strip of the text's cell, else transparent
  int angle = 0;        // degrees, counter-clockwise, about the top-left corner
};

// Writes text with its top-left corner at top_left (image pixels).
void DrawText(Image& image, QPoint top_left, const QString& text, const TextStyle& style);

// One layer of a page: a picture placed with its top-left corner at pos.
struct Layer {
  Image image;
  QPoint pos;
};

// A page made of layers: layer 0 is the page itself (24-bit, its size fixed
// at creation); the others are placed on it and merged in the order they
// were added. A layer's alpha channel is respected when merging (transparent
// parts leave the page beneath visible); parts beyond the page are cut off.
class LayeredPage {
 public:
  LayeredPage(int width, int height, QRgb background = 0xffffffff);

  [[nodiscard]] Image& Page() { return layers_.front().image; }
  [[nodiscard]] const Image& Page() const { return layers_.front().image; }
  [[nodiscard]] int LayerCount() const { return static_cast<int>(layers_.size()); }
  [[nodiscard]] Layer& At(int index) { return layers_.at(static_cast<size_t>(index)); }
  // The layer added last (the page when none is).
  [[nodiscard]] Layer& Current() { return layers_.back(); }

  // A blank 24-bit layer of the given size, filled with fill. Returns its index.
  int AddBlankLayer(QSize size, QPoint pos, QRgb fill = 0xffffffff);
  int AddLayer(Image image, QPoint pos);
  // A layer loaded from a picture file (any format Load reads); throws ImageError.
  int AddLayerFromFile(const QString& path, QPoint pos);

  // Draws every layer onto the page in order and keeps only the page.
  void MergeAll();

 private:
  std::vector<Layer> layers_;
};

// Draws src onto dst with src's top-left corner at pos, blending by src's
// alpha when it has one; pixels beyond dst are cut off.
void DrawOnto(Image& dst, const Image& src, QPoint pos);

}  // namespace imaging
