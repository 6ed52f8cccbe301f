#include "station/redeye/redeyephoto.h"

#include <QFileInfo>

#include "imaging/operations.h"
#include "platform/messages.h"

namespace station {
namespace {

bool NamesJpeg(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  return ext == QLatin1String("jpg") || ext == QLatin1String("jpeg");
}

// A file whose write permissions are all off is read-only for every user,
// also for one whom the system would let write it anyway (the "user" bit
// says what the system allows the running user, so it is not asked).
void CheckWritable(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) throw imaging::ImageError(path, platform::msg::FileGone());
  constexpr auto kWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  if (!(info.permissions() & kWrite) || !info.isWritable())
    throw imaging::ImageError(path, platform::msg::FileReadOnly());
}

}  // namespace

RedEyePhoto::RedEyePhoto(const QString& path) : path_(path) {
  const imaging::ImageParams params = imaging::ReadParams(path);
  orientation_ = params.orientation;
  if (params.format == QLatin1String("jpeg")) metadata_ = imaging::ReadJpegMetadata(path);
  upright_ = imaging::Load(path, true);
}

void RedEyePhoto::Correct(const QRect& selection) { imaging::RemoveRedEyes(upright_, selection); }

void RedEyePhoto::Write() const {
  CheckWritable(path_);
  imaging::Image stored = upright_;
  imaging::TurnToStored(stored, orientation_);
  if (NamesJpeg(path_))
    imaging::SaveJpeg(stored, path_, WriteQuality(metadata_.quality), metadata_);
  else
    imaging::Save(stored, path_);
}

}  // namespace station
