/*
 * Composes a roll page. WhitePage makes the blank canvas from the job's sizes, then a run draws
 * onto it either grid copies of the photograph or sheet cells, optionally the frame stretched over
 * everything, and captions through DrawRotatedText. Page sizes and turn rules come from
 * pagelayout.
 */
#include "server/pagecompose.h"

#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "platform/messages.h"
#include "server/pagelayout.h"

namespace server {

imaging::Image WhitePage(const TServerJob& job, double dpi) {
  // The columns hold whole millimetres; the job holds tenths.
  for (const auto& [column, tenths] :
       {std::pair{"kesimboyu", job.layout.kesimboyu}, {"rulo", job.layout.rulo}}) {
    if (tenths <= 0)
      throw ColumnError(job.yol, column, QString::number(tenths / 10),
                        platform::msg::PageWithoutPixels(job.kanalismi));
  }
  const PageGeometry g = PageFor(job);
  // A cut length of 100 tenths gives 100 x 1.18 = 118 pixels. The max keeps a size that rounds to
  // 0 at 1 pixel.
  imaging::Image page(std::max(g.width, 1), std::max(g.height, 1));
  page.SetDpi(dpi);
  return page;
}

void PlaceGridCopies(imaging::Image& page, const TServerJob& job, const imaging::Image& photo,
                     int turnAngle, bool centred) {
  imaging::Image cell = photo;
  // The photograph is turned once, before the loop, and the centre is taken from the turned size,
  // so every cell draws the same turned copy.
  if (CellNeedsTurn(photo.Size(), job)) imaging::Rotate(cell, turnAngle);
  const QPoint centre = CentredCell(cell.Size(), PageFor(job));
  // Every cell of a normal job lands on the same centred place.
  for (const QPoint& at : GridCells(job)) imaging::DrawOnto(page, cell, centred ? centre : at);
}

void PlaceFrameOverlay(imaging::Image& page, const TServerJob& job) {
  imaging::Image frame = imaging::Load(job.cerceve);
  if (FrameNeedsTurn(frame.Size(), job)) imaging::Rotate(frame, 90);
  // The frame is stretched to exactly the page's pixels, whatever its own proportions were.
  imaging::Resample(frame, page.Width(), page.Height(), imaging::Filter::kHermite);
  imaging::DrawOnto(page, frame, QPoint(0, 0));
}

void PlaceSheetCell(imaging::Image& page, const TServerJob& job, const imaging::Image& image,
                    QPoint at, bool caption) {
  imaging::Image cell = image;
  if (CellNeedsTurn(image.Size(), job)) imaging::Rotate(cell, -90);
  imaging::DrawOnto(page, cell, at);
  // Each cell sets the page's resolution again, so after several cells the last image's resolution
  // holds.
  page.SetDpi(image.DpiX(), image.DpiY());
  if (!caption) return;
  imaging::TextStyle font;
  font.family = QStringLiteral("Arial");
  font.pixel_height = 25;
  font.colour = qRgb(128, 128, 128);
  DrawRotatedText(page, font, at.x(), at.y(), 0, CaptionFileName(job.yol));
}

void DrawRotatedText(imaging::Image& canvas, const imaging::TextStyle& font, int x, int y,
                     int angle, const QString& text) {
  imaging::TextStyle turned = font;
  turned.angle = angle;
  turned.bold = true;
  turned.antialias = false;
  turned.opaque = true;
  imaging::DrawText(canvas, QPoint(x, y), text, turned);
}

}  // namespace server
