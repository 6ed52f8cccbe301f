/*
 * Reads and writes picture files as Image. KindOf sorts a file into JPEG, camera raw or anything
 * Qt reads. JPEG goes through libjpeg so it can be decoded at n/8 scale and, in
 * LoadAtLeastResampled, resampled band by band as rows arrive; raw goes through LibRaw and the
 * rest through QImageReader; PNG parts are read row by row through PartReducer. Every refusal
 * becomes an ImageError naming the file, and std::length_error from allocation is turned into one
 * too. The libjpeg and libpng calls that use setjmp keep their state in job structs, and Save
 * writes through QSaveFile.
 */
#include "imaging/imagefile.h"

#include <jpeglib.h>
#include <libraw/libraw.h>
#include <png.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/jpegerrors.h"
#include "imaging/operations.h"
#include "imaging/resample.h"
#include "platform/messages.h"

namespace imaging {

ImageError::ImageError(const QString& file, const QString& reason)
    : std::runtime_error(platform::msg::PictureFile(file, reason).toStdString()),
      file_(file),
      reason_(reason) {}

namespace {

// The limit in megapixels, 300 for a kMaxPixels of 300'000'000.
QString PixelLimitText(qint64 w, qint64 h) {
  return QStringLiteral("%1 x %2 pixels is more than this system opens (at most %3 megapixels)")
      .arg(w)
      .arg(h)
      .arg(kMaxPixels / 1'000'000);
}

// The sides come as 64-bit values, so their product cannot overflow before the comparison.
void CheckPixelLimit(const QString& path, qint64 w, qint64 h) {
  if (w <= 0 || h <= 0) throw ImageError(path, QStringLiteral("the picture has no pixels"));
  if (w * h > kMaxPixels) throw ImageError(path, PixelLimitText(w, h));
}

// The checks run from the most basic on, so the reason names the first thing that is missing.
void CheckFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) throw ImageError(path, QStringLiteral("the file does not exist"));
  if (!info.isFile()) throw ImageError(path, QStringLiteral("this is not a file"));
  if (!info.isReadable()) throw ImageError(path, QStringLiteral("the file may not be read"));
  if (info.size() == 0) throw ImageError(path, QStringLiteral("the file is empty"));
}

// ---- JPEG through libjpeg, for DCT-scaled decoding -------------------------

using detail::JpegErrorManager;
using detail::JpegErrors;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// What one decode needs, kept outside the function that calls setjmp so that
// nothing with a destructor lives in its frame.
struct JpegJob {
  FILE* file = nullptr;
  int scale_num = 8;  // over 8
  bool header_only = false;
  int width = 0, height = 0;  // output size
  int full_width = 0, full_height = 0;
  bool needs_qt = false;  // a colour space that libjpeg cannot give as RGB
  double dpi_x = Image::kDefaultDpi, dpi_y = Image::kDefaultDpi;
  Image* out = nullptr;
  // StartOutput sets this to one of two literals, which DecodeJpeg tells apart with strcmp.
  const char* limit_error = nullptr;
  // With a valid size the rows go through a band resampler to that size
  // instead of into out (unless they already have it).
  QSize resample_to;
  Filter filter = Filter::kHermite;
  std::unique_ptr<detail::BandResampler> resampler;
  // A std::length_error from making the resampler, kept so it can be rethrown once RunJpeg has
  // returned and libjpeg is torn down.
  std::exception_ptr resampler_error;
  uchar* out_base = nullptr;
  qsizetype out_bpl = 0;
};

// density_unit 1 means dots per inch; 2 means dots per centimetre, multiplied by 2.54; other units
// keep the default. Rows are decoded only when more than the header is wanted and the colour space
// is not CMYK or YCCK, which DecodeJpeg hands to Qt.
bool ReadJpegHeader(jpeg_decompress_struct* cinfo, JpegJob* job) {
  jpeg_read_header(cinfo, TRUE);
  job->full_width = static_cast<int>(cinfo->image_width);
  job->full_height = static_cast<int>(cinfo->image_height);
  if (cinfo->density_unit == 1 && cinfo->X_density > 0 && cinfo->Y_density > 0) {
    job->dpi_x = cinfo->X_density;
    job->dpi_y = cinfo->Y_density;
  } else if (cinfo->density_unit == 2 && cinfo->X_density > 0 && cinfo->Y_density > 0) {
    job->dpi_x = cinfo->X_density * 2.54;
    job->dpi_y = cinfo->Y_density * 2.54;
  }
  job->needs_qt = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  return !(job->header_only || job->needs_qt);
}

// Makes what the decoded rows go into once their size is known; false when
// it cannot be had.
bool StartOutput(JpegJob* job) {
  // On false, DecodeJpegRows returns before jpeg_start_decompress, and DecodeJpeg then reports
  // limit_error or rethrows resampler_error.
  if (static_cast<qint64>(job->width) * job->height > kMaxPixels) {
    job->limit_error = "pixel limit";
    return false;
  }
  const QSize decoded(job->width, job->height);
  const bool resample = job->resample_to.isValid() && job->resample_to != decoded;
  try {
    if (resample) {
      job->resampler =
          std::make_unique<detail::BandResampler>(decoded, job->resample_to, job->filter);
    } else {
      *job->out = Image::Uninitialized(job->width, job->height);
      job->out_base = job->out->Bits();
      job->out_bpl = job->out->BytesPerLine();
    }
  } catch (const std::length_error&) {
    if (resample)
      job->resampler_error = std::current_exception();
    else
      job->limit_error = "out of memory";
    return false;
  }
  return true;
}

uchar* OutputRow(const JpegJob* job, int y) {
  return job->resampler ? job->resampler->Row(y) : job->out_base + y * job->out_bpl;
}

void DecodeJpegRows(jpeg_decompress_struct* cinfo, JpegJob* job) {
  cinfo->out_color_space = JCS_RGB;
  cinfo->scale_num = static_cast<unsigned>(job->scale_num);
  cinfo->scale_denom = 8;
  // jpeg_calc_output_dimensions rounds each scaled side up: 4000 at 3/8 becomes 1500, and 4001
  // becomes 1501.
  jpeg_calc_output_dimensions(cinfo);
  job->width = static_cast<int>(cinfo->output_width);
  job->height = static_cast<int>(cinfo->output_height);
  if (!StartOutput(job)) return;
  jpeg_start_decompress(cinfo);
  // Several rows per call: libjpeg then writes them in place instead of
  // copying from its own row buffer. The resampler takes each band of rows
  // once it is whole.
  constexpr int kRows = 16;
  const int band = job->resampler ? job->resampler->BandRows() : job->height;
  JSAMPROW rows[kRows];
  while (cinfo->output_scanline < cinfo->output_height) {
    const int first = static_cast<int>(cinfo->output_scanline);
    // A batch never crosses a band's end, so BandDone is called once per band, as soon as its last
    // row is in. Example: band 32 and first 40 give band_end 64 and a batch of 16.
    const int band_end = std::min(job->height, (first / band + 1) * band);
    const int count = std::min(kRows, band_end - first);
    for (int i = 0; i < count; ++i) rows[i] = OutputRow(job, first + i);
    jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(count));
    if (job->resampler && static_cast<int>(cinfo->output_scanline) == band_end)
      job->resampler->BandDone(band_end);
  }
  jpeg_finish_decompress(cinfo);
}

// Returns an empty string on success, else libjpeg's message.
QString RunJpeg(JpegJob* job) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  cinfo.err = JpegErrorManager(errors);
  // A longjmp to errors.jump returns here with a nonzero value; cinfo is destroyed and the stored
  // message returned.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return QString::fromLocal8Bit(errors.message);
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, job->file);
  // A header-only job, or a CMYK or YCCK one, stops after the header.
  if (ReadJpegHeader(&cinfo, job)) DecodeJpegRows(&cinfo, job);
  jpeg_destroy_decompress(&cinfo);
  return {};
}

std::unique_ptr<FILE, FileCloser> OpenFile(const QString& path) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(QFile::encodeName(path).constData(), "rb"));
  if (!f) throw ImageError(path, QStringLiteral("the file cannot be opened"));
  return f;
}

// Reads only the header, for the full size and resolution; the pixel limit is checked on the full
// size.
JpegJob JpegHeader(const QString& path) {
  auto f = OpenFile(path);
  JpegJob job;
  job.file = f.get();
  job.header_only = true;
  const QString error = RunJpeg(&job);
  if (!error.isEmpty())
    throw ImageError(path, QStringLiteral("not a readable JPEG (%1)").arg(error));
  CheckPixelLimit(path, job.full_width, job.full_height);
  return job;
}

// The smallest n (of n/8) whose decoded sides still reach target.
int DctScaleFor(int w, int h, QSize target) {
  for (int n = 1; n < 8; ++n) {
    const int sw = (w * n + 7) / 8, sh = (h * n + 7) / 8;
    if (sw >= target.width() && sh >= target.height()) return n;
  }
  return 8;
}

Image LoadWithQt(const QString& path, QSize scaled);
QString QtFormat(const QString& path);

// Decodes at scale_num / 8; with a valid resample_to the picture is then
// resampled to that size (see LoadAtLeastResampled).
Image DecodeJpeg(const QString& path, int scale_num, QSize resample_to = QSize(),
                 Filter filter = Filter::kHermite) {
  auto f = OpenFile(path);
  Image image;
  JpegJob job;
  job.file = f.get();
  job.scale_num = scale_num;
  job.out = &image;
  job.resample_to = resample_to;
  job.filter = filter;
  const QString error = RunJpeg(&job);
  if (!error.isEmpty())
    throw ImageError(path, QStringLiteral("not a readable JPEG (%1)").arg(error));
  CheckPixelLimit(path, job.full_width, job.full_height);
  // CMYK and YCCK JPEGs go to Qt at the size libjpeg would have given, then through Resample when
  // a size was asked for.
  if (job.needs_qt) {
    const QSize full(job.full_width, job.full_height);
    image = LoadWithQt(path, scale_num == 8 ? QSize() : (full * scale_num + QSize(7, 7)) / 8);
    if (resample_to.isValid()) Resample(image, resample_to.width(), resample_to.height(), filter);
    return image;
  }
  // This runs after the full-size check, so a file over the pixel limit is reported as such first.
  if (job.resampler_error) std::rethrow_exception(job.resampler_error);
  if (job.limit_error)
    throw ImageError(path, std::strcmp(job.limit_error, "pixel limit") == 0
                               ? PixelLimitText(job.width, job.height)
                               : QStringLiteral("not enough memory for %1 x %2 pixels")
                                     .arg(job.width)
                                     .arg(job.height));
  if (job.resampler) image = job.resampler->Finish();
  // The resolution comes from the JPEG header, or stays at the default when the header has none.
  image.SetDpi(job.dpi_x, job.dpi_y);
  return image;
}

// ---- Qt's readers -----------------------------------------------------------

void AllowLargeImages() {
  // Our own pixel limit guards allocation; Qt's default (256 MB) would refuse
  // pictures that cameras make.
  static const bool once = [] {
    // setAllocationLimit takes megabytes: 4 bytes for each of kMaxPixels pixels gives 1144, plus
    // 64 of slack. The static's initialiser runs once, on the first call.
    QImageReader::setAllocationLimit(static_cast<int>(kMaxPixels * 4 / (1024 * 1024) + 64));
    return true;
  }();
  (void)once;
}

// Reads bytes bytes starting at at, least significant first: 0x28 0 0 0 gives 40.
quint32 LittleEndian(const QByteArray& b, int at, int bytes) {
  quint32 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uchar>(b[at + i]);
  return v;
}

// Qt reads a cut-off uncompressed bitmap without complaint and leaves the
// missing rows blank; such a file must not pass for a whole picture.
void CheckBitmapComplete(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray head = file.read(34);
  if (head.size() < 34 || !head.startsWith("BM") || LittleEndian(head, 14, 4) < 40) return;
  const qint64 offset = LittleEndian(head, 10, 4);
  const qint64 width = static_cast<qint32>(LittleEndian(head, 18, 4));
  const qint64 height = std::abs(static_cast<qint32>(LittleEndian(head, 22, 4)));
  const qint64 bits = LittleEndian(head, 28, 2);
  const quint32 compression = LittleEndian(head, 30, 4);
  if (compression != 0 && compression != 3) return;  // run-length files end where they end
  // Rows are padded to 4 bytes: 101 pixels of 24 bits take 2424 bits, which is 76 words or 304
  // bytes.
  const qint64 stride = (width * bits + 31) / 32 * 4;
  if (file.size() < offset + stride * height)
    throw ImageError(path, QStringLiteral("the file is truncated"));
}

Image LoadWithQt(const QString& path, QSize scaled) {
  AllowLargeImages();
  if (QtFormat(path) == QLatin1String("bmp")) CheckBitmapComplete(path);
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  // Auto-transform is off so that EXIF orientation is applied only by TurnUpright, once. The size
  // is checked against the limit before any pixels are read.
  reader.setAutoTransform(false);
  const QSize size = reader.size();
  if (size.isValid()) CheckPixelLimit(path, size.width(), size.height());
  if (scaled.isValid()) reader.setScaledSize(scaled);
  const QImage q = reader.read();
  if (q.isNull())
    throw ImageError(path,
                     QStringLiteral("the picture cannot be read (%1)").arg(reader.errorString()));
  return Image(q);
}

// ---- reduced parts ------------------------------------------------------------

// Takes a picture's rows top to bottom and keeps the part of its factor-fold
// reduction: each kept pixel the mean of a factor x factor block (fewer at
// the right and bottom edges), colours weighed by their alpha. With factor 1
// the pixels are copied as they are.
class PartReducer {
 public:
  // Maps the part, given in reduced pixels, to the full picture's rows and columns, clipped at its
  // edges. Example: factor 4, part rows 2..3, picture height 15 give source rows 8 to 14, so the
  // last block has 3 rows.
  PartReducer(QSize full, int channels, int factor, const QRect& part, Image& out)
      : full_(full), n_(channels), k_(factor), part_(part), out_(out) {
    first_row_ = part.top() * k_;
    end_row_ = std::min(full.height(), (part.bottom() + 1) * k_);
    first_col_ = part.left() * k_;
    end_col_ = std::min(full.width(), (part.right() + 1) * k_);
    sums_.assign(static_cast<size_t>(part.width()) * n_, 0);
  }
  [[nodiscard]] int EndRow() const { return end_row_; }

  // Row y of the picture: 3 or 4 bytes per pixel, full.width() pixels.
  void Take(int y, const uchar* row) {
    if (y < first_row_ || y >= end_row_) return;
    const uchar* from = row + static_cast<qsizetype>(first_col_) * n_;
    if (k_ == 1) {
      std::memcpy(out_.Row(y - first_row_), from, static_cast<size_t>(end_col_ - first_col_) * n_);
      return;
    }
    for (int x = first_col_; x < end_col_; ++x, from += n_) {
      // There is one sum per kept pixel and channel; full column x adds into kept pixel x / k.
      quint64* sum = &sums_[static_cast<size_t>(x / k_ - part_.left()) * n_];
      if (n_ == 4) {
        // Colours are summed times their alpha, so a transparent pixel adds nothing to the colour.
        for (int c = 0; c < 3; ++c) sum[c] += quint64(from[c]) * from[3];
        sum[3] += from[3];
      } else {
        for (int c = 0; c < 3; ++c) sum[c] += from[c];
      }
    }
    // A block is emitted at its last row, or at the part's last row when the picture ends in the
    // middle of a block.
    if ((y + 1) % k_ == 0 || y + 1 == end_row_) Emit(y);
  }

 private:
  // count is the number of pixels the block really holds, fewer at the right and bottom edges.
  // Colour is the alpha-weighted mean, or 0 when every pixel is transparent; alpha is the plain
  // mean. Example: one pixel of red 200 at alpha 255 among three at alpha 0 gives red 200 and
  // alpha (255 + 2) / 4 = 64. The sums are then cleared for the next block.
  void Emit(int y) {
    const int block_top = y / k_ * k_;
    const int rows = y + 1 - block_top;
    uchar* out = out_.Row(y / k_ - part_.top());
    for (int i = 0; i < part_.width(); ++i) {
      const int x0 = (part_.left() + i) * k_;
      const quint64 count = quint64(rows) * quint64(std::min(k_, full_.width() - x0));
      quint64* sum = &sums_[static_cast<size_t>(i) * n_];
      uchar* p = out + static_cast<qsizetype>(i) * n_;
      if (n_ == 4) {
        const quint64 alpha = sum[3];
        for (int c = 0; c < 3; ++c) p[c] = alpha ? uchar((sum[c] + alpha / 2) / alpha) : 0;
        p[3] = uchar((alpha + count / 2) / count);
      } else {
        for (int c = 0; c < 3; ++c) p[c] = uchar((sum[c] + count / 2) / count);
      }
      std::fill(sum, sum + n_, 0);
    }
  }

  QSize full_;
  int n_, k_;
  QRect part_;
  Image& out_;
  int first_row_ = 0, end_row_ = 0, first_col_ = 0, end_col_ = 0;
  std::vector<quint64> sums_;
};

struct PngErrors {
  std::jmp_buf jump;
  char message[200] = {};
};

// libpng's error handler must not return, so it copies the message, truncated to the buffer, and
// jumps back to RunPng.
void PngError(png_structp png, png_const_charp text) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::snprintf(errors->message, sizeof errors->message, "%s", text);
  std::longjmp(errors->jump, 1);
}

// Warnings do not stop the read.
void PngWarning(png_structp, png_const_charp) {}

// What one row-by-row PNG read needs, kept outside the function that calls
// setjmp so that nothing with a destructor lives in its frame.
struct PngJob {
  FILE* file = nullptr;
  int factor = 1;
  QRect part;
  Image* out = nullptr;
  std::unique_ptr<PartReducer> reducer;
  std::vector<uchar> row;
  bool interlaced = false;
  bool too_large = false;
  bool outside = false;
  QSize full;
};

// Prepares the output and the row buffer once the header is known; false
// when the picture cannot be read this way.
bool StartPngRows(PngJob* job, int channels) {
  // Over the limit it returns false with no flag set; RunPng then asks for a whole read, and
  // PngPart's CheckPixelLimit refuses the file before that.
  if (static_cast<qint64>(job->full.width()) * job->full.height() > kMaxPixels) return false;
  if (!QRect(QPoint(0, 0), ReducedSize(job->full, job->factor)).contains(job->part)) {
    job->outside = true;
    return false;
  }
  try {
    *job->out = Image::Uninitialized(job->part.width(), job->part.height(), channels == 4);
    job->row.resize(static_cast<size_t>(job->full.width()) * channels);
    job->reducer =
        std::make_unique<PartReducer>(job->full, channels, job->factor, job->part, *job->out);
  } catch (const std::exception&) {
    job->too_large = true;
    return false;
  }
  return true;
}

// Returns an empty string on success, else libpng's message.
QString RunPng(PngJob* job) {
  PngErrors errors;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, PngError, PngWarning);
  if (!png) return QStringLiteral("libpng cannot start");
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(errors.jump)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return QString::fromLocal8Bit(errors.message);
  }
  png_init_io(png, job->file);
  png_read_info(png, info);
  job->full = QSize(static_cast<int>(png_get_image_width(png, info)),
                    static_cast<int>(png_get_image_height(png, info)));
  job->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const int type = png_get_color_type(png, info);
  // A tRNS chunk counts as alpha. png_set_expand turns it into an alpha channel, palettes into RGB
  // and low-bit grey into 8 bits; png_set_scale_16 brings 16 bits down to 8, and grey becomes RGB.
  // Rows therefore come out as 3 or 4 bytes per pixel.
  const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  if (!job->interlaced) {
    png_set_expand(png);
    png_set_scale_16(png);
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    const int channels = alpha ? 4 : 3;
    // Rows are decoded only down to the part's last source row; the rest of the file is not read.
    if (png_get_channels(png, info) == channels && StartPngRows(job, channels)) {
      for (int y = 0; y < job->reducer->EndRow(); ++y) {
        png_read_row(png, job->row.data(), nullptr);
        job->reducer->Take(y, job->row.data());
      }
    } else if (!job->too_large && !job->outside) {
      job->interlaced = true;  // a layout this reader does not know: read it whole
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return {};
}

// The part of a PNG read row by row, or a null picture when the file must be
// read whole (interlaced).
Image PngPart(const QString& path, int factor, const QRect& part) {
  auto f = OpenFile(path);
  Image image;
  PngJob job;
  job.file = f.get();
  job.factor = factor;
  job.part = part;
  job.out = &image;
  const QString error = RunPng(&job);
  if (!error.isEmpty())
    throw ImageError(path, QStringLiteral("not a readable PNG (%1)").arg(error));
  CheckPixelLimit(path, job.full.width(), job.full.height());
  if (job.outside)
    throw ImageError(path, QStringLiteral("the part asked for lies outside the picture"));
  if (job.too_large)
    throw ImageError(path, QStringLiteral("not enough memory for %1 x %2 pixels")
                               .arg(part.width())
                               .arg(part.height()));
  // An interlaced or unexpected layout gives a null picture, which LoadReducedPart takes as the
  // sign to decode the whole file.
  if (job.interlaced) return {};
  return image;
}

// ---- camera raw --------------------------------------------------------------

struct RawReader {
  LibRaw raw;
  bool Open(const QString& path) {
    return raw.open_file(QFile::encodeName(path).constData()) == LIBRAW_SUCCESS;
  }
};

// half_size develops at half the sides, output_bps 8 gives 8-bit samples, and use_camera_wb takes
// the camera's white balance. user_flip -1 lets LibRaw apply the file's orientation (0 applies
// none), so the load path returns raw pictures before TurnUpright. The developed bitmap must be 3
// colours of 8 bits and is copied row by row into an RGB Image.
Image LoadRaw(const QString& path, bool half, bool auto_orient) {
  auto reader = std::make_unique<RawReader>();
  if (!reader->Open(path)) throw ImageError(path, QStringLiteral("not a readable camera raw file"));
  LibRaw& raw = reader->raw;
  CheckPixelLimit(path, raw.imgdata.sizes.width, raw.imgdata.sizes.height);
  raw.imgdata.params.half_size = half ? 1 : 0;
  raw.imgdata.params.output_bps = 8;
  raw.imgdata.params.use_camera_wb = 1;
  raw.imgdata.params.user_flip = auto_orient ? -1 : 0;
  int rc = raw.unpack();
  if (rc == LIBRAW_SUCCESS) rc = raw.dcraw_process();
  if (rc != LIBRAW_SUCCESS)
    throw ImageError(path, QStringLiteral("camera raw: %1").arg(libraw_strerror(rc)));
  libraw_processed_image_t* mem = raw.dcraw_make_mem_image(&rc);
  if (!mem || mem->type != LIBRAW_IMAGE_BITMAP || mem->colors != 3 || mem->bits != 8) {
    if (mem) LibRaw::dcraw_clear_mem(mem);
    throw ImageError(path, QStringLiteral("camera raw: cannot develop the picture"));
  }
  Image image(mem->width, mem->height);
  for (int y = 0; y < image.Height(); ++y)
    std::memcpy(image.Row(y), mem->data + static_cast<qsizetype>(y) * mem->width * 3,
                static_cast<size_t>(mem->width) * 3);
  LibRaw::dcraw_clear_mem(mem);
  return image;
}

// A file counts as raw when LibRaw opens it.
bool IsRaw(const QString& path) { return RawReader().Open(path); }

// ---- format and orientation ---------------------------------------------------

QString QtFormat(const QString& path) {
  return QString::fromLatin1(QImageReader::imageFormat(path)).toLower();
}

// Qt's transformation is mapped back to the EXIF orientation number; none or anything unknown
// gives 1.
int ExifOrientation(const QString& path) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  switch (reader.transformation()) {
    case QImageIOHandler::TransformationMirror:
      return 2;
    case QImageIOHandler::TransformationRotate180:
      return 3;
    case QImageIOHandler::TransformationFlip:
      return 4;
    case QImageIOHandler::TransformationFlipAndRotate90:
      return 5;
    case QImageIOHandler::TransformationRotate90:
      return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90:
      return 7;
    case QImageIOHandler::TransformationRotate270:
      return 8;
    default:
      return 1;
  }
}

enum class Kind { kJpeg, kQt, kRaw };

// JPEG goes to libjpeg. A file Qt calls tiff, or one Qt does not know, is tried by LibRaw first. A
// tiff that LibRaw refuses goes back to Qt, and an unknown file that LibRaw refuses is rejected.
Kind KindOf(const QString& path) {
  CheckFile(path);
  const QString format = QtFormat(path);
  if (format == QLatin1String("jpeg") || format == QLatin1String("jpg")) return Kind::kJpeg;
  if (!format.isEmpty() && format != QLatin1String("tiff")) return Kind::kQt;
  if (IsRaw(path)) return Kind::kRaw;
  if (!format.isEmpty()) return Kind::kQt;
  throw ImageError(path, QStringLiteral("not a picture in a format this system reads"));
}

// jpeg_scale receives the full width and height and returns n of n/8. Only JPEG is scaled: Qt
// files load at full size, and raw files load at half size when raw_half is set, already turned by
// LibRaw.
Image LoadScaledUnguarded(const QString& path, bool auto_orient, bool raw_half,
                          const std::function<int(int, int)>& jpeg_scale) {
  Image image;
  switch (KindOf(path)) {
    case Kind::kJpeg: {
      const JpegJob header = JpegHeader(path);
      image = DecodeJpeg(path, jpeg_scale(header.full_width, header.full_height));
      break;
    }
    case Kind::kQt:
      image = LoadWithQt(path, QSize());
      break;
    case Kind::kRaw:
      return LoadRaw(path, raw_half, auto_orient);
  }
  if (auto_orient) TurnUpright(image, ExifOrientation(path));
  return image;
}

// A picture too large for memory is a fault of the file being read.
Image LoadScaled(const QString& path, bool auto_orient, bool raw_half,
                 const std::function<int(int, int)>& jpeg_scale) {
  try {
    return LoadScaledUnguarded(path, auto_orient, raw_half, jpeg_scale);
  } catch (const std::length_error& e) {
    throw ImageError(path, QString::fromStdString(e.what()));
  }
}

// The format follows the extension only.
QByteArray WriterFormat(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("bmp")) return "bmp";
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return "jpeg";
  if (ext == QLatin1String("png")) return "png";
  return {};
}

// The resolution is carried over directly, because Image's QImage constructor would recompute it
// from whole dots per metre.
void Mirror(Image& image, bool horizontal, bool vertical) {
  const double dx = image.DpiX(), dy = image.DpiY();
  image = Image(image.Q().mirrored(horizontal, vertical));
  image.SetDpi(dx, dy);
}

// How the stored pixels of EXIF orientation n are turned to stand upright:
// first a turn (degrees, positive counter-clockwise), then a mirror.
struct UprightSteps {
  int turn = 0;
  bool mirror_h = false;
  bool mirror_v = false;
};

// Turns are in Rotate's sense, positive counter-clockwise: 6 is a clockwise quarter turn, and 5 is
// a clockwise turn followed by a left-right mirror.
UprightSteps StepsFor(int orientation) {
  switch (orientation) {
    case 2:
      return {0, true, false};
    case 3:
      return {180, false, false};
    case 4:
      return {0, false, true};
    case 5:
      return {-90, true, false};
    case 6:
      return {-90, false, false};
    case 7:
      return {-90, false, true};
    case 8:
      return {90, false, false};
    default:
      return {};
  }
}

}  // namespace

void TurnUpright(Image& image, int orientation) {
  const UprightSteps steps = StepsFor(orientation);
  if (steps.turn != 0) Rotate(image, steps.turn);
  if (steps.mirror_h || steps.mirror_v) Mirror(image, steps.mirror_h, steps.mirror_v);
}

// Undoes TurnUpright by applying its inverse steps in reverse order: for 5, the mirror comes
// first, then a counter-clockwise quarter turn.
void TurnToStored(Image& image, int orientation) {
  const UprightSteps steps = StepsFor(orientation);
  if (steps.mirror_h || steps.mirror_v) Mirror(image, steps.mirror_h, steps.mirror_v);
  if (steps.turn != 0) Rotate(image, -steps.turn);
}

// Reads the size and orientation without decoding pixels; only JPEG fills the resolution here.
ImageParams ReadParams(const QString& path) {
  ImageParams params;
  switch (KindOf(path)) {
    case Kind::kJpeg: {
      const JpegJob header = JpegHeader(path);
      params.width = header.full_width;
      params.height = header.full_height;
      params.format = QStringLiteral("jpeg");
      params.dpi_x = header.dpi_x;
      params.dpi_y = header.dpi_y;
      params.orientation = ExifOrientation(path);
      return params;
    }
    case Kind::kQt: {
      QImageReader reader(path);
      reader.setDecideFormatFromContent(true);
      const QSize size = reader.size();
      if (!size.isValid())
        throw ImageError(path, QStringLiteral("the picture's size cannot be read"));
      CheckPixelLimit(path, size.width(), size.height());
      params.width = size.width();
      params.height = size.height();
      params.format = QString::fromLatin1(reader.format()).toLower();
      params.orientation = ExifOrientation(path);
      return params;
    }
    case Kind::kRaw: {
      RawReader reader;
      reader.Open(path);
      params.width = reader.raw.imgdata.sizes.width;
      params.height = reader.raw.imgdata.sizes.height;
      params.format = QStringLiteral("raw");
      // LibRaw's flip: 3 half turn, 5 quarter turn counter-clockwise, 6 clockwise.
      switch (reader.raw.imgdata.sizes.flip) {
        case 3:
          params.orientation = 3;
          break;
        case 5:
          params.orientation = 8;
          break;
        case 6:
          params.orientation = 6;
          break;
        default:
          params.orientation = 1;
          break;
      }
      return params;
    }
  }
  return params;
}

Image Load(const QString& path, bool auto_orient) {
  return LoadScaled(path, auto_orient, false, [](int, int) { return 8; });
}

// JPEGs decode at the smallest n/8 that reaches target, and raw files at half size.
Image LoadPreview(const QString& path, QSize target, bool auto_orient) {
  return LoadScaled(path, auto_orient, true,
                    [target](int w, int h) { return DctScaleFor(w, h, target); });
}

// No orientation is applied, so the sides match the stored pixels.
Image LoadAtLeast(const QString& path, QSize minimum) {
  return LoadScaled(path, false, false,
                    [minimum](int w, int h) { return DctScaleFor(w, h, minimum); });
}

// A JPEG with a positive size is resampled as its rows are decoded. Anything else is loaded and
// then goes through Resample, where a side of -1 follows the aspect.
Image LoadAtLeastResampled(const QString& path, QSize minimum, QSize size, Filter filter) {
  if (size.width() > 0 && size.height() > 0 && KindOf(path) == Kind::kJpeg) {
    try {
      const JpegJob header = JpegHeader(path);
      return DecodeJpeg(path, DctScaleFor(header.full_width, header.full_height, minimum), size,
                        filter);
    } catch (const std::length_error& e) {
      throw ImageError(path, QString::fromStdString(e.what()));
    }
  }
  Image image = LoadAtLeast(path, minimum);
  Resample(image, size.width(), size.height(), filter);
  return image;
}

// Rounds up: 1001 pixels at factor 4 give 251.
QSize ReducedSize(QSize size, int factor) {
  return QSize((size.width() + factor - 1) / factor, (size.height() + factor - 1) / factor);
}

// PNG parts come row by row from the file. Other formats, and PNGs that need a whole read, are
// loaded whole and fed to the same reducer. The part is checked against the reduced size, not the
// full one.
Image LoadReducedPart(const QString& path, int factor, const QRect& part) {
  if (factor < 1) throw ImageError(path, QStringLiteral("cannot reduce by %1").arg(factor));
  if (part.isEmpty()) throw ImageError(path, QStringLiteral("an empty part was asked for"));
  try {
    if (KindOf(path) == Kind::kQt && QtFormat(path) == QLatin1String("png")) {
      Image image = PngPart(path, factor, part);
      if (!image.IsNull()) return image;
    }
    const Image whole = Load(path);
    if (!QRect(QPoint(0, 0), ReducedSize(whole.Size(), factor)).contains(part))
      throw ImageError(path, QStringLiteral("the part asked for lies outside the picture"));
    Image out = Image::Uninitialized(part.width(), part.height(), whole.HasAlpha());
    PartReducer reducer(whole.Size(), whole.Channels(), factor, part, out);
    for (int y = 0; y < reducer.EndRow(); ++y) reducer.Take(y, whole.Row(y));
    out.SetDpi(whole.DpiX(), whole.DpiY());
    return out;
  } catch (const std::length_error& e) {
    throw ImageError(path, QString::fromStdString(e.what()));
  }
}

void Save(const Image& image, const QString& path, int jpeg_quality) {
  if (image.IsNull()) throw ImageError(path, QStringLiteral("there is no picture to save"));
  const QByteArray format = WriterFormat(path);
  if (format.isEmpty())
    throw ImageError(path, QStringLiteral("the extension names no picture format (bmp, jpg, png)"));
  QImage pixels = image.Q();
  // JPEG has no alpha, so the picture is laid on white first.
  if (format == "jpeg" && image.HasAlpha()) {
    Image flat = image;
    flat.SetAlpha(false);
    pixels = flat.Q();
  }
  // QSaveFile writes to a temporary file and replaces path only on commit; cancelWriting discards
  // that file after a failed write.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw ImageError(path, file.errorString());
  QImageWriter writer(&file, format);
  if (format == "jpeg") writer.setQuality(jpeg_quality);
  if (!writer.write(pixels)) {
    file.cancelWriting();
    throw ImageError(path, writer.errorString());
  }
  if (!file.commit()) throw ImageError(path, file.errorString());
}

}  // namespace imaging
