#pragma once

#include <QSize>
#include <QString>

#include "imaging/image.h"
#include "server/serverjob.h"

namespace server {

// The working view in which a job's photograph is rebuilt: the picture it
// holds, and the client size of the view (the operator's panel).
struct WorkingView {
  imaging::Image image;
  QSize client;
  void Clear() {
    image = imaging::Image();
    client = QSize();
  }
};

// Turns the job's print size from tenths of a millimetre into pixels, divided
// by the print-size divisors (the first half of the preparation).
void PrintSizeToPixels(TServerJob& job);

// Rebuilds the job's photograph as the operator framed it: loaded, turned and
// resampled by the photo cell's fill rule, the framing replayed in the working
// view, then corrected and cut to what the view shows (colour values read
// from row), and written to output as a bitmap at 300 dots per inch. The
// job's pwidth and pheight are pixels afterwards. The view holds the
// prepared photograph.
void PreparePhoto(TServerJob& job, const printjob::RowReader& row, WorkingView& view,
                  const QString& output);

}  // namespace server
