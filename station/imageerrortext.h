#pragma once

#include <QString>
#include <exception>

namespace imaging {
class ImageError;
}

namespace station {

// The station tells the operator in Turkish what went wrong with a picture
// file, in the words of platform/messages, keeping the file and every value
// that the image library names.
// "Fotoğraf dosyası "<file>": <reason>".
QString ImageErrorText(const imaging::ImageError& error);
// An image error as above, any other error by its own message.
QString ErrorText(const std::exception& error);

}  // namespace station
