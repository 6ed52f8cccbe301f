#pragma once

#include <QPoint>
#include <QSize>
#include <vector>

#include "server/serverjob.h"

namespace server {

// A roll page: the cut length runs across, the roll width down.
struct PageGeometry {
  long double exactWidth = 0;   // kesimboyu x 1.18 before rounding
  long double exactHeight = 0;  // rulo x 1.18 before rounding
  int width = 0;
  int height = 0;
};
PageGeometry PageFor(const TServerJob& job);

// The top-left corners of the job's grid cells in page pixels, on the grid
// of the layout previews: row by row from the top, left to right within a
// row; columns step by the print length, rows by the print width. No cells
// when stepX or stepY is below 1.
std::vector<QPoint> GridCells(const TServerJob& job);

// Raises JobError, naming the photograph, the column and its value, when the
// job's grid has no cell (stepX or stepY below 1): every run places its
// photographs in the cells, so such a job would print blank pages.
void RequireGridCells(const TServerJob& job);

// The turn rule of a cell: a landscape image on a print at least as wide as
// long, or a portrait or square one on a print at most as wide as long.
bool CellNeedsTurn(QSize image, const TServerJob& job);

// Where a normal job's turned image of this size lands: centred on the page,
// the page size taken before rounding.
QPoint CentredCell(QSize turned, const PageGeometry& page);

// Whether the frame picture is turned by 90 degrees to match the page.
bool FrameNeedsTurn(QSize frame, const TServerJob& job);

// The file name part of a path, after its last separator or drive colon.
QString CaptionFileName(const QString& path);

}  // namespace server
