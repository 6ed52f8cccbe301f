#pragma once

// A photograph that says which job it is, in a way that survives the print:
// rings around a black disc, one bit each, read back from a page of a PDF
// whichever way the print turned it and however large it came out.

#include <QImage>
#include <vector>

namespace soak {

// The largest number a photograph can carry.
inline constexpr int kMaxRingNumber = (1 << 11) - 1;

// A 600 x 400 photograph at 300 dpi carrying number (1 to kMaxRingNumber).
QImage RingPhoto(int number);

// The numbers of the photographs on a page, in reading order (top to
// bottom, then left to right); 0 for a photograph that cannot be read.
// Blue cells (the sheet's filler) are passed over.
std::vector<int> ReadRingPhotos(const QImage& page);

}  // namespace soak
