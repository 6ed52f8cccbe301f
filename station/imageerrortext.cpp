/*
 * Turns exceptions into operator text. Image errors go through the Turkish picture-file message
 * with their file and reason; any other error uses its what() text read as UTF-8.
 */
#include "station/imageerrortext.h"

#include "imaging/imagefile.h"
#include "platform/messages.h"

namespace station {

QString ImageErrorText(const imaging::ImageError& error) {
  return platform::msg::PictureFile(error.File(), error.Reason());
}

QString ErrorText(const std::exception& error) {
  // The pointer dynamic_cast gives null for other exception types instead of throwing.
  if (const auto* image = dynamic_cast<const imaging::ImageError*>(&error))
    return ImageErrorText(*image);
  return QString::fromUtf8(error.what());
}

}  // namespace station
