#pragma once

#include <QPoint>
#include <QString>

#include "imaging/image.h"
#include "server/serverjob.h"

class QFont;
class QImage;

namespace server {

// The resolution of every composed roll page: at 300 dots per inch a page
// built at 11.8 pixels per millimetre prints at its size in millimetres.
inline constexpr double kPageDpi = 300.0;

// A white 24-bit page of the job's cut length by its roll width.
imaging::Image WhitePage(const TServerJob& job, double dpi);

// Lays image onto page with its top-left corner at at; what lies beyond the
// page's edges is cut off. Alpha is blended over the page.
void MergeAt(imaging::Image& page, const imaging::Image& image, QPoint at);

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
// variant of font turned by angle degrees, in color, on an opaque white
// background; the canvas keeps no trace of the changed font.
void DrawRotatedText(QImage& canvas, const QFont& font, QRgb color, int x, int y, int angle,
                     const QString& text);

}  // namespace server
