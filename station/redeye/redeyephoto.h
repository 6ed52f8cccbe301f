#pragma once

#include <QRect>
#include <QString>

#include "imaging/image.h"
#include "imaging/imagefile.h"

namespace station {

// The photograph of the red-eye window. It is shown upright by the
// orientation that its file records, corrected inside elliptic selections,
// and written back over its file in the pixel orientation it is stored in,
// with the recorded orientation kept: the photo cell and the server frame the
// stored pixels, so the print of the corrected file keeps the cell's framing.
class RedEyePhoto {
 public:
  // Reads the whole photograph. Throws imaging::ImageError naming the file.
  explicit RedEyePhoto(const QString& path);

  [[nodiscard]] const QString& Path() const { return path_; }
  // The picture as the window shows it, upright.
  [[nodiscard]] const imaging::Image& Upright() const { return upright_; }

  // Removes the red of the eyes inside the ellipse inscribed in selection
  // (pixels of the upright picture); the rest of the picture stays as it is.
  void Correct(const QRect& selection);

  // Writes the picture over the file: through a temporary file in the same
  // folder renamed over it, in the format that the file name's extension
  // names; a JPEG at the higher of 95 and the original's own quality, with
  // the original's markers (EXIF, colour profile, XMP, comments) and chroma
  // sampling. Throws imaging::ImageError naming the file when it is
  // read-only, gone or cannot be written; the file then stays as it was.
  void Write() const;

  // The quality a JPEG is written at for an original of quality q.
  [[nodiscard]] static int WriteQuality(int q) { return q > 95 ? q : 95; }

 private:
  QString path_;
  imaging::Image upright_;
  int orientation_ = 1;
  imaging::JpegMetadata metadata_;  // the original's, when it is a JPEG
};

}  // namespace station
