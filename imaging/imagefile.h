#pragma once

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <stdexcept>
#include <vector>

#include "imaging/image.h"
#include "imaging/operations.h"

namespace imaging {

// Any failure to read or write a picture file. Its message, in Turkish for the
// operator (platform::msg::PictureFile), names the file; Reason() keeps the
// library's own words.
class ImageError : public std::runtime_error {
 public:
  ImageError(const QString& file, const QString& reason);
  [[nodiscard]] const QString& File() const { return file_; }
  // What went wrong, without the file's name.
  [[nodiscard]] const QString& Reason() const { return reason_; }

 private:
  QString file_;
  QString reason_;
};

// What a file holds, read from its header without decoding the pixels.
struct ImageParams {
  int width = 0;
  int height = 0;
  QString format;  // "jpeg", "png", "bmp", "raw", or Qt's name of another format
  double dpi_x = Image::kDefaultDpi;
  double dpi_y = Image::kDefaultDpi;
  int orientation = 1;  // EXIF orientation, 1 = upright
};

// Reads the size and format of a file (by content, not by extension).
ImageParams ReadParams(const QString& path);

// Loads the whole picture. The format is found from the content: JPEG, PNG,
// BMP (and whatever else Qt reads), camera raw through LibRaw. With
// auto_orient the picture is turned upright by its EXIF orientation.
Image Load(const QString& path, bool auto_orient = false);

// Loads a reduced picture for showing at about target size: JPEG is decoded
// at the smallest DCT scale (n/8) that still covers target on both sides,
// camera raw at half size, other formats whole. Proportions are kept.
Image LoadPreview(const QString& path, QSize target, bool auto_orient = false);

// Loads a JPEG at the smallest DCT scale whose result is at least minimum
// on both sides (whole for other formats or when minimum is not smaller
// than the picture). For work that resamples down to a known size anyway;
// take ratios from ReadParams, since a scaled decode rounds the sides up.
Image LoadAtLeast(const QString& path, QSize minimum);

// What LoadAtLeast(path, minimum) and then Resample(image, size.width(),
// size.height(), filter) give, pixel for pixel and with the same resolution,
// without the whole decoded picture ever being held: a JPEG that libjpeg
// gives as RGB is decoded in bands of rows, the resample's first pass taking
// each band on a worker thread while the next one is decoded. Other
// pictures (CMYK JPEGs among them) are loaded and then resampled.
Image LoadAtLeastResampled(const QString& path, QSize minimum, QSize size,
                           Filter filter = Filter::kHermite);

// The size of a picture reduced by a whole factor: its sides divided by the
// factor, rounded up.
QSize ReducedSize(QSize size, int factor);

// Loads the part `part` (inside ReducedSize) of a picture reduced by a whole
// factor: each pixel the mean of a factor x factor block of the file's pixels
// (fewer at the right and bottom edges; colours weighed by their alpha), as
// stored (no EXIF turn); with factor 1 the file's pixels themselves. A PNG
// that is not interlaced is read row by row, keeping only what the part
// needs, so a huge PNG costs no more memory than the part; other pictures
// are decoded whole first.
Image LoadReducedPart(const QString& path, int factor, const QRect& part);

// Saves by the extension: .bmp (24-bit, or 32-bit with alpha, with the
// resolution), .jpg/.jpeg (quality, default 95), .png. The file is written to
// a temporary file in the same folder and renamed over the old one, so a
// failure never leaves half a file.
void Save(const Image& image, const QString& path, int jpeg_quality = 95);

// Turns a picture whose file records EXIF orientation n upright, and back:
// TurnToStored after TurnUpright with the same n gives the stored pixels
// again, pixel for pixel (every step moves pixels, none interpolates).
void TurnUpright(Image& image, int orientation);
void TurnToStored(Image& image, int orientation);

// What a JPEG file carries besides its pixels, so that a picture written over
// it keeps it: its application and comment markers in their order (EXIF with
// the recorded orientation, XMP, the colour profile, IPTC, comments), its
// JFIF header, its chroma sampling and the quality its tables were made with.
struct JpegMetadata {
  struct Marker {
    int code = 0;  // JPEG_APP0 + n or JPEG_COM
    QByteArray data;
  };
  // Without the JFIF header (written anew from the fields below), the Adobe
  // colour marker (this layer writes plain YCbCr), the colour profile of a
  // grey or CMYK original (it does not describe the colour picture written)
  // and the multi-picture index (it points at pictures behind the main one,
  // which are not kept).
  std::vector<Marker> markers;
  bool jfif = true;
  int density_unit = 0;  // 0 an aspect only, 1 dots per inch, 2 per centimetre
  int x_density = 1;
  int y_density = 1;
  int h_sampling = 2;  // of the luminance against the chroma's 1 x 1
  int v_sampling = 2;
  int quality = 75;  // the quality whose standard tables lie nearest the file's
};

// Reads the metadata from a JPEG file's header.
JpegMetadata ReadJpegMetadata(const QString& path);

// Writes image as a JPEG at quality (1..100) with metadata's markers, JFIF
// header and sampling; written to a temporary file in the same folder and
// renamed over path, as Save does.
void SaveJpeg(const Image& image, const QString& path, int quality, const JpegMetadata& metadata);

}  // namespace imaging
