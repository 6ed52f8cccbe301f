#pragma once

#include <QRect>
#include <array>
#include <cstdint>

#include "imaging/image.h"

// Picture operations: plain functions over an image, the same for the
// station's screen and the server's print. Each works in place on the RGB
// channels; an alpha channel is left as it is. Neutral arguments return at
// once and leave every pixel as it was.
namespace imaging {

enum Channel : unsigned { kRed = 1, kGreen = 2, kBlue = 4, kRgb = kRed | kGreen | kBlue };

// Levels of the chosen channels inside lo..hi raised by change (negative
// lowers), clamped to 0..255. With use_average_rgb a pixel is in range when
// the mean of its three channels is. Change 0 changes nothing.
void Intensity(Image& image, int lo, int hi, int change, bool use_average_rgb, bool do_red,
               bool do_green, bool do_blue);

// v' = 255 * (v / 255) ^ (1 / gamma) on the chosen channels: above 1 brighter
// mid-tones, below 1 darker, 1 changes nothing. A gamma that is not above 0
// (or not a number) throws std::invalid_argument.
void GammaCorrect(Image& image, double gamma, unsigned channels = kRgb);

// v' = (v - 127.5) * 1.05^amount + 127.5: each step of 1 makes the contrast
// 5% stronger (positive) or weaker (negative); 0 changes nothing. The factor
// never turns negative, so any amount is safe.
void Contrast(Image& image, double amount);

// Hue turned by hue degrees, saturation scaled by (100 + saturation) % (so
// -100 gives grey), lightness raised by lightness percent of the full range.
// Lightness change 1 therefore brightens every pixel by about 2.5 of 255
// levels (white stays white); hue 0, saturation 0 and lightness 0 change
// nothing.
void HSLvar(Image& image, int hue, int saturation, int lightness);

// Unsharp masking: v' = v + intensity / 10 * (v - local mean), the mean taken
// over a square of side 2 * max(1, neighbourhood / 2) + 1. Intensity is
// clamped to 0..20; 0 changes nothing.
void Sharpen(Image& image, int intensity, int neighbourhood);

// How far from a pixel Sharpen looks with this neighbourhood: a cut of a
// picture keeps its sharpened pixels when it is sharpened with this margin.
int SharpenReach(int neighbourhood);

// Automatic levels: the black and white points are the levels below and
// above which 0.5% of all channel samples lie; stretching maps them to 0 and
// 255 on all three channels alike (colour balance kept).
struct BWValues {
  int black = 0;
  int white = 255;
};
BWValues AutoCalcBWValues(const Image& image);
void StretchValues(Image& image, BWValues values);

// Inside the ellipse inscribed in selection (image pixels), pixels whose red
// clearly dominates get red brought down to the mean of green and blue; the
// rest of the picture is untouched.
void RemoveRedEyes(Image& image, const QRect& selection);

// Turns by a multiple of 90 degrees: positive counter-clockwise, negative
// clockwise, as in mathematics. The turn is exact (pixels are moved, never
// interpolated), so every quality setting gives the same result. Other
// angles throw std::invalid_argument.
void Rotate(Image& image, int angle);

enum class Filter { kNone, kHermite };

// Resamples to width x height. A side given as -1 follows the other one
// keeping the aspect ratio (the scaled side rounded half to even, at least
// 1). kHermite
// is the cubic Hermite filter (separable, no overshoot); kNone takes the
// nearest pixel. A result without pixels throws std::invalid_argument.
void Resample(Image& image, int width, int height, Filter filter = Filter::kHermite);

// The source pixels (a rectangle of a picture of size source) that the
// pixels window of a resample to full read.
QRect ResampleReach(QSize source, QSize full, const QRect& window,
                    Filter filter = Filter::kHermite);

// The pixels window (inside 0,0 .. full) of what Resample gives when it
// brings a picture of size source to full, without making the rest: part
// holds that picture's pixels from origin on and must cover the window's
// ResampleReach. The pixels are the whole resample's, pixel for pixel, so a
// print that shows a small part of a photograph enlarged many times needs
// only that part in memory.
Image ResampledPart(Image part, QPoint origin, QSize source, QSize full, const QRect& window,
                    Filter filter = Filter::kHermite);

// The rectangle (image pixels) as a new picture of exactly its size; pixels
// outside the image are white. The resolution is kept.
Image Crop(const Image& image, const QRect& rect);

// ---- per-channel point tables ---------------------------------------------

using Table = std::array<uint8_t, 256>;
struct ChannelTables {
  Table red, green, blue;
  static ChannelTables Identity();
  [[nodiscard]] bool IsIdentity() const;
};
// One pass over the pixels applying the three tables.
void ApplyTables(Image& image, const ChannelTables& tables);

// The colour and tone strip: cyan, magenta, yellow (each lowers its opposite
// channel by its value), gamma and contrast, applied in this order:
// Intensity(red, -cyan), Intensity(green, -magenta), Intensity(blue, -yellow),
// GammaCorrect(gamma, RGB), Contrast(contrast). All five are point
// operations, so they fold into one table per channel; applying it is
// exactly the five operations one after the other.
struct StripValues {
  int cyan = 0;
  int magenta = 0;
  int yellow = 0;
  double gamma = 1.0;
  double contrast = 0.0;
};
ChannelTables StripTables(const StripValues& values);
void ApplyStripCorrections(Image& image, const StripValues& values);

}  // namespace imaging
