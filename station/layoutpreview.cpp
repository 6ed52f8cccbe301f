#include "station/layoutpreview.h"

#include <QFile>

#include "imaging/imagefile.h"
#include "imaging/layeredpage.h"
#include "imaging/operations.h"

namespace station {

namespace {

const QString kPaperFile = QStringLiteral("img/152.jpg");
const QString kPrintFile = QStringLiteral("img/foto.jpg");

// A shipped picture resampled to size, without filtering; fill when the file
// is missing or unreadable.
imaging::Image Picture(const QString& path, int width, int height, QRgb fill) {
  if (QFile::exists(path)) {
    try {
      imaging::Image image = imaging::Load(path);
      imaging::Resample(image, width, height, imaging::Filter::kNone);
      return image;
    } catch (const imaging::ImageError&) {
    }
  }
  return imaging::Image(width, height, false, fill);
}

// Font size 22 at the screen's 96 dots per inch.
constexpr int kNumberPixelHeight = 29;

}  // namespace

std::vector<PrintPosition> LayoutPositions(const TChannelLayout& v) {
  std::vector<PrintPosition> positions;
  int n = 1;
  for (int r = 1; r <= v.stepY; ++r) {
    for (int c = 1; c <= v.stepX; ++c) {
      PrintPosition p;
      p.x = (c - 1) * v.baskiboyu + (c - 1) * v.boslukX + v.solbosluk;
      p.y = (r - 1) * v.baskieni + (r - 1) * v.boslukY + v.ustbosluk;
      p.width = v.baskiboyu - 1;
      p.height = v.baskieni - 1;
      p.number = n++;
      positions.push_back(p);
    }
  }
  return positions;
}

imaging::Image LayoutPreview(const TChannelLayout& v, bool numbers) {
  if (v.kesimboyu <= 0 || v.rulo <= 0) return {};
  imaging::LayeredPage page(v.kesimboyu, v.rulo, qRgb(255, 0, 0));
  page.AddLayer(Picture(kPaperFile, v.kesimboyu, v.rulo, qRgb(255, 255, 255)), QPoint(0, 0));
  const std::vector<PrintPosition> positions = LayoutPositions(v);
  if (!positions.empty() && positions.front().width > 0 && positions.front().height > 0) {
    const PrintPosition& first = positions.front();
    const imaging::Image print =
        Picture(kPrintFile, first.width, first.height, qRgb(160, 160, 160));
    imaging::TextStyle style;
    style.family = QStringLiteral("arial");
    style.pixel_height = kNumberPixelHeight;
    style.colour = qRgb(255, 0, 0);
    for (const PrintPosition& p : positions) {
      imaging::Image layer = print;
      if (numbers) imaging::DrawText(layer, QPoint(10, 10), QString::number(p.number), style);
      page.AddLayer(std::move(layer), QPoint(p.x, p.y));
    }
  }
  page.MergeAll();
  return page.Page();
}

}  // namespace station
