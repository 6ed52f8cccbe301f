#pragma once

#include <QPoint>
#include <QString>

#include "imaging/image.h"
#include "imaging/layeredpage.h"
#include "server/serverjob.h"

namespace server {

// The resolution of every composed roll page: at 300 dots per inch a page
// built at 11.8 pixels per millimetre prints at its size in millimetres.
inline constexpr double kPageDpi = 300.0;

// A white 24-bit page of the job's cut length by its roll width. A cut
// length or roll width not above 0 raises JobError naming the column.
imaging::Image WhitePage(const TServerJob& job, double dpi);

// The photograph over the job's grid: each cell turned by turnAngle degrees
// when the turn rule asks for it, at the cell's corner or, when centred (a
// normal job), at the centre of the page.
void PlaceGridCopies(imaging::Image& page, const TServerJob& job, const imaging::Image& photo,
                     int turnAngle, bool centred);

// The job's frame picture (cerceve), turned to the page's orientation and
// stretched over the whole page. Raises when the picture cannot be read.
void PlaceFrameOverlay(imaging::Image& page, const TServerJob& job);

// One sheet cell: the image turned by -90 degrees when the turn rule asks for
// it, at its own size with its corner at at; with caption, the file name of
// the job's photograph in grey bold Arial on a white strip. The page takes the
// resolution of the image.
void PlaceSheetCell(imaging::Image& page, const TServerJob& job, const imaging::Image& image,
                    QPoint at, bool caption);

// Draws text with its top-left corner at (x, y) in a bold, non-antialiased
// variant of the canvas's font turned by angle degrees, opaque on white as
// the canvas's ordinary text mode writes; the canvas's font is left as it was.
void DrawRotatedText(imaging::Image& canvas, const imaging::TextStyle& font, int x, int y,
                     int angle, const QString& text);

}  // namespace server
