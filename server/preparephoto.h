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

// How the loaded photograph is brought to print size before framing.
struct FitPlan {
  bool turn = false;       // portrait or square: turned by -90 degrees first
  bool fitHeight = false;  // resampled to a new height and fitted to the view's height
  int target = 0;          // the new height (fitHeight) or width
};

// Turns the job's print size from tenths of a millimetre into pixels, divided
// by the print-size divisors (the first half of the preparation).
void PrintSizeToPixels(TServerJob& job);

// The turn and fit for a photograph of this size; job's print size in pixels.
// Raises JobError for a panel without area.
FitPlan PlanFit(const TServerJob& job, QSize photo);

// Rebuilds the job's photograph as the operator framed it: loaded, turned,
// resampled, zoomed and scrolled in the working view, cropped to what the view
// shows, levels and colour corrections applied (colour values read from row),
// and written to output as a bitmap at 300 dots per inch. The job's pwidth and
// pheight are pixels afterwards. The view holds the prepared photograph.
void PreparePhoto(TServerJob& job, const printjob::RowReader& row, WorkingView& view,
                  const QString& output);

}  // namespace server
