/*
 * Draws a channel's layout preview on a page sized cutting length by roll width. The shipped paper
 * picture is the background, and a resampled shipped print is laid at each grid position,
 * optionally numbered. LayoutPositions numbers the grid corners from 1, and LayoutPreview clips
 * each position to the paper. Missing shipped files give white paper and grey prints instead of an
 * error.
 */
#include "station/layoutpreview.h"

#include <QFile>
#include <algorithm>

#include "imaging/imagefile.h"
#include "imaging/layeredpage.h"
#include "printjob/grid.h"

namespace station {

namespace {

// These are relative paths, resolved against the current directory.
const QString kPaperFile = QStringLiteral("img/152.jpg");
const QString kPrintFile = QStringLiteral("img/foto.jpg");

// A shipped picture, or a null picture when the file is missing or unreadable.
imaging::Image Shipped(const QString& path) {
  // A decode error is swallowed in the same way as a missing file.
  if (!QFile::exists(path)) return {};
  try {
    return imaging::Load(path);
  } catch (const imaging::ImageError&) {
    return {};
  }
}

// The part (offset, size) of picture resampled without filtering to full;
// fill when there is no picture.
imaging::Image ScaledPart(const imaging::Image& picture, qint64 fullWidth, qint64 fullHeight,
                          QPoint offset, QSize size, QRgb fill) {
  // The part is filled first, so a null picture returns plain fill.
  imaging::Image part(size.width(), size.height(), false, fill);
  if (picture.IsNull()) return part;
  const int channels = picture.Channels();
  for (int y = 0; y < size.height(); ++y) {
    // Nearest-neighbour row pick in 64 bits: a 600-row picture drawn 300 high takes row 20 for y
    // 10. Only the first three channels are copied.
    const uchar* src = picture.Row(int((qint64(offset.y()) + y) * picture.Height() / fullHeight));
    uchar* dst = part.Row(y);
    for (int x = 0; x < size.width(); ++x, dst += 3) {
      const uchar* s = src + (qint64(offset.x()) + x) * picture.Width() / fullWidth * channels;
      dst[0] = s[0];
      dst[1] = s[1];
      dst[2] = s[2];
    }
  }
  return part;
}

// Font size 22 at the screen's 96 dots per inch.
constexpr int kNumberPixelHeight = 29;

}  // namespace

std::vector<PrintPosition> LayoutPositions(const TChannelLayout& v) {
  std::vector<PrintPosition> positions;
  int n = 1;
  for (const printjob::GridCorner& at : printjob::GridCorners(v))
    positions.push_back({at.x, at.y, qint64(v.baskiboyu) - 1, qint64(v.baskieni) - 1, n++});
  return positions;
}

imaging::Image LayoutPreview(const TChannelLayout& v, bool numbers) {
  // A non-positive cutting length or roll width gives a null image.
  if (v.kesimboyu <= 0 || v.rulo <= 0) return {};
  imaging::LayeredPage page(v.kesimboyu, v.rulo, qRgb(255, 0, 0));
  const QRect paper(0, 0, v.kesimboyu, v.rulo);
  page.AddLayer(ScaledPart(Shipped(kPaperFile), paper.width(), paper.height(), QPoint(0, 0),
                           paper.size(), qRgb(255, 255, 255)),
                QPoint(0, 0));
  const imaging::Image print = Shipped(kPrintFile);
  imaging::TextStyle style;
  style.family = QStringLiteral("arial");
  style.pixel_height = kNumberPixelHeight;
  style.colour = qRgb(255, 0, 0);
  for (const PrintPosition& p : LayoutPositions(v)) {
    // Positions with no size, or lying wholly right of or below the paper, are skipped. Positions
    // hanging off the left or top are clipped below.
    if (p.width <= 0 || p.height <= 0 || p.x >= paper.width() || p.y >= paper.height()) continue;
    // The position's part on the paper, in page and in position coordinates.
    const qint64 left = std::max<qint64>(p.x, 0);
    const qint64 top = std::max<qint64>(p.y, 0);
    const qint64 right = std::min<qint64>(p.x + p.width, paper.width());
    const qint64 bottom = std::min<qint64>(p.y + p.height, paper.height());
    if (right <= left || bottom <= top) continue;
    // The offset is where the visible part starts inside the position. With p.x of -20, left is 0
    // and offset.x is 20.
    const QPoint offset(int(left - p.x), int(top - p.y));
    imaging::Image layer =
        ScaledPart(print, p.width, p.height, offset, QSize(int(right - left), int(bottom - top)),
                   qRgb(160, 160, 160));
    if (numbers) {
      // Shifting by the negative offset keeps the number 10,10 from the position's own corner even
      // when that corner is clipped away.
      imaging::DrawText(layer, QPoint(10, 10) - offset, QString::number(p.number), style);
    }
    page.AddLayer(std::move(layer), QPoint(int(left), int(top)));
  }
  // The red page colour only shows where the paper layer does not cover it.
  page.MergeAll();
  return page.Page();
}

}  // namespace station
