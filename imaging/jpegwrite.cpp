// JPEG files written over a photograph: the original's markers, sampling and
// quality are read from its header and carried into the new file.
#include <QFile>
#include <QSaveFile>
#include <cstdlib>
#include <cstring>

#include "imaging/imagefile.h"
#include "imaging/jpegerrors.h"

namespace imaging {
namespace {

using detail::JpegErrorManager;
using detail::JpegErrors;

bool StartsWith(const jpeg_saved_marker_ptr m, const char* tag, unsigned length) {
  return m->data_length >= length && std::memcmp(m->data, tag, length) == 0;
}

// Markers that the writer makes anew or that would be wrong in the new file,
// which is always YCbCr colour: a colour profile fits it only when the
// original had three colour components too (not grey, not CMYK).
bool Regenerated(const jpeg_saved_marker_ptr m, int components) {
  if (m->marker == JPEG_APP0) return StartsWith(m, "JFIF\0", 5);
  if (m->marker == JPEG_APP0 + 14) return StartsWith(m, "Adobe", 5);
  if (m->marker == JPEG_APP0 + 2)
    return StartsWith(m, "MPF\0", 4) || (components != 3 && StartsWith(m, "ICC_PROFILE", 11));
  return false;
}

unsigned TableDistance(const JQUANT_TBL* a, const JQUANT_TBL* b) {
  if (!a || !b) return 0;
  unsigned d = 0;
  for (int i = 0; i < DCTSIZE2; ++i)
    d += static_cast<unsigned>(std::abs(a->quantval[i] - b->quantval[i]));
  return d;
}

// Everything a call needs, kept outside the functions that call setjmp so
// that nothing with a destructor lives in their frames.
struct HeaderJob {
  const QByteArray* bytes = nullptr;
  JpegMetadata* out = nullptr;
};

// The quality (1..100) whose standard tables, as libjpeg scales them, lie
// nearest the file's tables; a tie goes to the higher quality.
int NearestQuality(const jpeg_decompress_struct& d) {
  jpeg_compress_struct c;
  JpegErrors errors;
  c.err = JpegErrorManager(errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&c);
    return 75;
  }
  jpeg_create_compress(&c);
  c.in_color_space = JCS_RGB;
  c.input_components = 3;
  jpeg_set_defaults(&c);
  int best = 75;
  unsigned best_distance = ~0u;
  for (int q = 1; q <= 100; ++q) {
    jpeg_set_quality(&c, q, TRUE);
    const unsigned distance = TableDistance(d.quant_tbl_ptrs[0], c.quant_tbl_ptrs[0]) +
                              TableDistance(d.quant_tbl_ptrs[1], c.quant_tbl_ptrs[1]);
    if (distance <= best_distance) {
      best_distance = distance;
      best = q;
    }
  }
  jpeg_destroy_compress(&c);
  return best;
}

void TakeHeader(const jpeg_decompress_struct& d, JpegMetadata* out) {
  for (jpeg_saved_marker_ptr m = d.marker_list; m; m = m->next) {
    if (Regenerated(m, d.num_components)) continue;
    out->markers.push_back({m->marker, QByteArray(reinterpret_cast<const char*>(m->data),
                                                  static_cast<qsizetype>(m->data_length))});
  }
  out->jfif = d.saw_JFIF_marker;
  out->density_unit = d.density_unit;
  out->x_density = d.X_density;
  out->y_density = d.Y_density;
  if (d.num_components == 3) {
    out->h_sampling = d.comp_info[0].h_samp_factor;
    out->v_sampling = d.comp_info[0].v_samp_factor;
  }
  out->quality = d.quant_tbl_ptrs[0] ? NearestQuality(d) : 75;
}

// Returns an empty string on success, else libjpeg's message.
QString RunHeader(HeaderJob* job) {
  jpeg_decompress_struct d;
  JpegErrors errors;
  d.err = JpegErrorManager(errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&d);
    return QString::fromLocal8Bit(errors.message);
  }
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(job->bytes->constData()),
               static_cast<unsigned long>(job->bytes->size()));
  jpeg_save_markers(&d, JPEG_COM, 0xFFFF);
  for (int n = 0; n < 16; ++n) jpeg_save_markers(&d, JPEG_APP0 + n, 0xFFFF);
  jpeg_read_header(&d, TRUE);
  TakeHeader(d, job->out);
  jpeg_destroy_decompress(&d);
  return {};
}

struct WriteJob {
  const Image* image = nullptr;  // 24-bit
  int quality = 95;
  const JpegMetadata* metadata = nullptr;
  unsigned char* buffer = nullptr;  // made by libjpeg, freed by the caller
  unsigned long size = 0;
};

void SetUp(jpeg_compress_struct* c, const WriteJob& job) {
  const JpegMetadata& m = *job.metadata;
  c->image_width = static_cast<JDIMENSION>(job.image->Width());
  c->image_height = static_cast<JDIMENSION>(job.image->Height());
  c->input_components = 3;
  c->in_color_space = JCS_RGB;
  jpeg_set_defaults(c);
  jpeg_set_quality(c, job.quality, TRUE);
  c->optimize_coding = TRUE;  // smaller file, the same pixels
  c->comp_info[0].h_samp_factor = m.h_sampling;
  c->comp_info[0].v_samp_factor = m.v_sampling;
  c->write_JFIF_header = m.jfif ? TRUE : FALSE;
  c->density_unit = static_cast<UINT8>(m.density_unit);
  c->X_density = static_cast<UINT16>(m.x_density);
  c->Y_density = static_cast<UINT16>(m.y_density);
}

QString RunWrite(WriteJob* job) {
  jpeg_compress_struct c;
  JpegErrors errors;
  c.err = JpegErrorManager(errors);
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&c);
    return QString::fromLocal8Bit(errors.message);
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &job->buffer, &job->size);
  SetUp(&c, *job);
  jpeg_start_compress(&c, TRUE);
  for (const JpegMetadata::Marker& m : job->metadata->markers)
    jpeg_write_marker(&c, m.code, reinterpret_cast<const JOCTET*>(m.data.constData()),
                      static_cast<unsigned>(m.data.size()));
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uchar*>(job->image->Row(static_cast<int>(c.next_scanline)));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return {};
}

bool ValidSampling(int f) { return f >= 1 && f <= 2; }

}  // namespace

JpegMetadata ReadJpegMetadata(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw ImageError(path, file.errorString());
  const QByteArray bytes = file.readAll();
  JpegMetadata metadata;
  HeaderJob job{&bytes, &metadata};
  const QString error = RunHeader(&job);
  if (!error.isEmpty())
    throw ImageError(path, QStringLiteral("not a readable JPEG (%1)").arg(error));
  return metadata;
}

void SaveJpeg(const Image& image, const QString& path, int quality, const JpegMetadata& metadata) {
  if (image.IsNull()) throw ImageError(path, QStringLiteral("there is no picture to save"));
  Image flat = image;
  if (flat.HasAlpha()) flat.SetAlpha(false);
  JpegMetadata kept = metadata;
  // Sampling other than 4:4:4, 4:2:2, 4:4:0 or 4:2:0 is written as 4:2:0.
  if (!ValidSampling(kept.h_sampling) || !ValidSampling(kept.v_sampling))
    kept.h_sampling = kept.v_sampling = 2;
  WriteJob job;
  job.image = &flat;
  job.quality = std::clamp(quality, 1, 100);
  job.metadata = &kept;
  const QString error = RunWrite(&job);
  const QByteArray bytes(reinterpret_cast<const char*>(job.buffer),
                         static_cast<qsizetype>(error.isEmpty() ? job.size : 0));
  std::free(job.buffer);
  if (!error.isEmpty())
    throw ImageError(path, QStringLiteral("cannot write the JPEG (%1)").arg(error));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw ImageError(path, file.errorString());
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    throw ImageError(path, file.errorString());
  }
  if (!file.commit()) throw ImageError(path, file.errorString());
}

}  // namespace imaging
