/*
 * Loads the editor's sample picture and builds its corrected copy through the imaging layer; a
 * missing file, an unreadable file and a null sample all give a null image instead of an error.
 */
#include "station/channeleditor/colourpreview.h"

#include <QFile>

#include "imaging/imagefile.h"
#include "imaging/operations.h"

namespace station {

QImage LoadSample(const QString& path) {
  if (!QFile::exists(path)) return {};
  try {
    return imaging::Load(path).Q();
  } catch (const imaging::ImageError&) {
    return {};
  }
}

QImage ColourPreview(const QImage& sample, int sharp, int neighbourhood, int hue, int sat) {
  if (sample.isNull()) return {};
  imaging::Image image(sample);
  imaging::Sharpen(image, sharp, neighbourhood);
  imaging::HSLvar(image, hue, sat, 1);
  return image.Q();
}

}  // namespace station
