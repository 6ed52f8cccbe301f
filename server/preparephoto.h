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

// The most pixels that a job's working pictures (the fitted photograph, the
// decoded PNG, the shown part) may have: a few times the print's own pixels
// at its size, before the print-size divisors.
qint64 WorkingBound(const TServerJob& job);

// How the photograph is brought to print size: the whole photograph fitted
// and then cut, or only the part that the print shows (the same pixels, for
// framings whose fitted photograph would exceed the working bound). The
// programs let the bound decide; tests compare the two ways.
enum class FitWay { kByBound, kWhole, kShownPart };

// Rebuilds the job's photograph as the operator framed it: loaded, turned and
// resampled by the photo cell's fill rule, the framing replayed in the working
// view, then corrected and cut to what the view shows (colour values read
// from row), and written to output as a bitmap at 300 dots per inch (unless
// output is empty: the caller writes it). The
// job's pwidth and pheight are pixels afterwards. The view holds the
// prepared photograph. A row whose framing values cannot make a print (a
// zoom not above 0, a print or panel without pixels, an enlargement beyond
// what a view can hold, a shown part beyond the working bound) is refused
// with a JobError naming the photograph, the column and its value, before
// the photograph is loaded.
void PreparePhoto(TServerJob& job, const printjob::RowReader& row, WorkingView& view,
                  const QString& output, FitWay way = FitWay::kByBound);

}  // namespace server
