#pragma once

#include <QImage>
#include <QString>

namespace station {

// The channel editor's sample picture; a null picture when the file is
// missing or cannot be read.
QImage LoadSample(const QString& path);

// The sample with a channel's corrections: Sharpen with the intensity and
// neighbourhood, then HSLvar with the hue and saturation changes and a
// lightness change of 1. The sample itself is left unchanged.
QImage ColourPreview(const QImage& sample, int sharp, int neighbourhood, int hue, int sat);

}  // namespace station
