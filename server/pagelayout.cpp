/*
 * Turns a job's layout columns into page pixels and decides turns. PageFor sizes the page,
 * GridCells places cells, RequireGridCells refuses an empty grid, and CentredCell with the two
 * turn rules settles how an image or frame sits on the page.
 */
#include "server/pagelayout.h"

#include <algorithm>
#include <limits>

#include "platform/messages.h"
#include "platform/rounding.h"
#include "printjob/grid.h"
#include "printjob/units.h"

namespace server {

PageGeometry PageFor(const TServerJob& job) {
  PageGeometry page;
  page.exactWidth = printjob::TenthsToExactPixels(job.layout.kesimboyu);
  page.exactHeight = printjob::TenthsToExactPixels(job.layout.rulo);
  page.width = int(platform::Round(page.exactWidth));
  page.height = int(platform::Round(page.exactHeight));
  return page;
}

std::vector<QPoint> GridCells(const TServerJob& job) {
  // A corner beyond the pixels a page can have stays beyond its edge.
  auto pixel = [](qint64 v) {
    // Corners come as 64-bit values and are clamped into int, so a huge step leaves the cell far
    // off the page rather than wrapping around.
    return int(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  std::vector<QPoint> cells;
  for (const printjob::GridCorner& at : printjob::GridCorners(job.layout))
    cells.emplace_back(pixel(at.x), pixel(at.y));
  return cells;
}

void RequireGridCells(const TServerJob& job) {
  for (const auto& [column, count] :
       {std::pair{"stepX", job.layout.stepX}, {"stepY", job.layout.stepY}}) {
    if (count < 1)
      throw ColumnError(job.yol, column, QString::number(count),
                        platform::msg::GridWithoutCells(job.kanalismi));
  }
}

bool CellNeedsTurn(QSize image, const TServerJob& job) {
  // A square image counts as portrait. When baskieni equals baskiboyu, both branches hold, so
  // every image turns.
  const bool landscape = image.width() > image.height();
  return (landscape && job.layout.baskieni >= job.layout.baskiboyu) ||
         (!landscape && job.layout.baskieni <= job.layout.baskiboyu);
}

QPoint CentredCell(QSize turned, const PageGeometry& page) {
  // For example, an exact width of 1180.6 and a turned width of 501 give (1180.6 - 501) / 2 =
  // 339.8, which is placed at 340.
  return QPoint(int(platform::Round((page.exactWidth - turned.width()) / 2)),
                int(platform::Round((page.exactHeight - turned.height()) / 2)));
}

bool FrameNeedsTurn(QSize frame, const TServerJob& job) {
  return (job.layout.kesimboyu > job.layout.rulo && frame.width() <= frame.height()) ||
         (job.layout.kesimboyu < job.layout.rulo && frame.width() >= frame.height());
}

QString CaptionFileName(const QString& path) {
  // A colon only counts as a drive's ("C:photo.jpg"); Linux names may hold one.
  qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
  // For example, "C:photo.jpg" has no separator, so cut becomes 1 and "photo.jpg" remains. With
  // neither a separator nor a drive, the whole path is returned.
  if (cut < 1 && path.size() > 1 && path[1] == ':') cut = 1;
  return path.mid(cut + 1);
}

}  // namespace server
