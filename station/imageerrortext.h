#pragma once

#include <QString>
#include <exception>

namespace imaging {
class ImageError;
}

namespace station {

// The station tells the operator in Turkish what went wrong with a picture
// file. The image library reports its reasons in its own words; these turn
// them into the station's, keeping the file and every value they name. A
// reason it does not know is kept as it stands.
QString ImageErrorReason(const QString& reason);
// "Fotoğraf dosyası "<file>": <reason>".
QString ImageErrorText(const imaging::ImageError& error);
// An image error as above, any other error by its own message.
QString ErrorText(const std::exception& error);

}  // namespace station
