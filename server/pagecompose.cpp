#include "server/pagecompose.h"

#include <QFont>
#include <QPainter>

#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "server/pagelayout.h"

namespace server {

imaging::Image WhitePage(const TServerJob& job, double dpi) {
  const PageGeometry g = PageFor(job);
  imaging::Image page(std::max(g.width, 1), std::max(g.height, 1));
  page.SetDpi(dpi);
  return page;
}

void MergeAt(imaging::Image& page, const imaging::Image& image, QPoint at) {
  QPainter p(&page.Q());
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(at, image.Q());
}

void PlaceGridCopies(imaging::Image& page, const TServerJob& job, const imaging::Image& photo,
                     int turnAngle, bool centred) {
  imaging::Image cell = photo;
  if (CellNeedsTurn(photo.Size(), job)) imaging::Rotate(cell, turnAngle);
  const QPoint centre = CentredCell(cell.Size(), PageFor(job));
  // Every cell of a normal job lands on the same centred place.
  for (const QPoint& at : GridCells(job)) MergeAt(page, cell, centred ? centre : at);
}

void PlaceFrameOverlay(imaging::Image& page, const TServerJob& job) {
  imaging::Image frame = imaging::Load(job.cerceve);
  if (FrameNeedsTurn(frame.Size(), job)) imaging::Rotate(frame, 90);
  imaging::Resample(frame, page.Width(), page.Height(), imaging::Filter::kHermite);
  MergeAt(page, frame, QPoint(0, 0));
}

void PlaceSheetCell(imaging::Image& page, const TServerJob& job, const imaging::Image& image,
                    QPoint at, bool caption) {
  imaging::Image cell = image;
  if (CellNeedsTurn(image.Size(), job)) imaging::Rotate(cell, -90);
  MergeAt(page, cell, at);
  page.SetDpi(image.DpiX(), image.DpiY());
  if (!caption) return;
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(25);
  DrawRotatedText(page.Q(), font, qRgb(128, 128, 128), at.x(), at.y(), 0, CaptionFileName(job.yol));
}

void DrawRotatedText(QImage& canvas, const QFont& font, QRgb color, int x, int y, int angle,
                     const QString& text) {
  QFont turned = font;
  turned.setWeight(QFont::Bold);
  turned.setStyleStrategy(QFont::NoAntialias);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(turned);
  p.setPen(QColor(color));
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Qt::white);
  p.translate(x, y);
  p.rotate(-angle);  // a positive angle turns counter-clockwise
  const QFontMetrics m(turned);
  const QRect box(0, 0, m.horizontalAdvance(text), m.height());
  p.fillRect(box, Qt::white);
  p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

}  // namespace server
