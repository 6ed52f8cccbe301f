// Operations that look at a pixel's three channels together.
#include <algorithm>
#include <cmath>

#include "imaging/operations.h"
#include "imaging/parallel.h"

namespace imaging {

namespace {

// A colour as hue, saturation and lightness, made by ToHsl and turned back into bytes by FromHsl.
struct Hsl {
  double h, s, l;  // h in degrees 0..360, s and l 0..1
};

// Channels come in as 0..1 with the first taken as red; for example, (1,0,0) gives l 0.5, s 1 and
// h 0.
Hsl ToHsl(double r, double g, double b) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Hsl out{0.0, 0.0, (mx + mn) / 2.0};
  const double d = mx - mn;
  // A grey has no hue or saturation, so both stay 0.
  if (d <= 0.0) return out;
  out.s = out.l > 0.5 ? d / (2.0 - mx - mn) : d / (mx + mn);
  // Adding 6 when g < b keeps the red sector's hue from going negative before the scale to
  // degrees.
  if (mx == r)
    out.h = (g - b) / d + (g < b ? 6.0 : 0.0);
  else if (mx == g)
    out.h = (b - r) / d + 2.0;
  else
    out.h = (r - g) / d + 4.0;
  out.h *= 60.0;
  return out;
}

// t is the hue as a fraction of a turn, shifted by a third per channel, and is first wrapped into
// 0..1.
double HueToChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

// Rounds to nearest and clamps, so small overshoots never wrap past 255 or below 0.
uchar Byte(double v) { return static_cast<uchar>(std::clamp(std::lround(v * 255.0), 0L, 255L)); }

void FromHsl(const Hsl& c, uchar* px) {
  if (c.s <= 0.0) {
    px[0] = px[1] = px[2] = Byte(c.l);
    return;
  }
  const double q = c.l < 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
  const double p = 2 * c.l - q;
  const double h = c.h / 360.0;
  px[0] = Byte(HueToChannel(p, q, h + 1.0 / 3));
  px[1] = Byte(HueToChannel(p, q, h));
  px[2] = Byte(HueToChannel(p, q, h - 1.0 / 3));
}

}  // namespace

void HSLvar(Image& image, int hue, int saturation, int lightness) {
  if (image.IsNull() || (hue == 0 && saturation == 0 && lightness == 0)) return;
  // A saturation of -100 or lower gives a gain of 0, a full grey; lightness is added in
  // hundredths.
  const double turn = hue, gain = std::max(0.0, 1.0 + saturation / 100.0), lift = lightness / 100.0;
  const int w = image.Width(), step = image.Channels();
  uchar* const bits = image.Bits();  // detaches a shared picture once, before the threads
  const qsizetype bpl = image.BytesPerLine();
  detail::ParallelBands(image.Height(), 8LL * w * image.Height(), [&](int begin, int end) {
    for (int y = begin; y < end; ++y) {
      uchar* p = bits + y * bpl;
      // Only the first three channels are changed, and step skips any further one.
      for (int x = 0; x < w; ++x, p += step) {
        Hsl c = ToHsl(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
        // fmod keeps the sign, so a turn of -30 on hue 10 gives -20, which is lifted to 340 below.
        c.h = std::fmod(c.h + turn, 360.0);
        if (c.h < 0) c.h += 360.0;
        c.s = std::clamp(c.s * gain, 0.0, 1.0);
        c.l = std::clamp(c.l + lift, 0.0, 1.0);
        FromHsl(c, p);
      }
    }
  });
}

void RemoveRedEyes(Image& image, const QRect& selection) {
  const QRect area = selection.normalized().intersected(QRect(QPoint(0, 0), image.Size()));
  if (area.isEmpty()) return;
  // The ellipse comes from the unclipped selection, so a selection running off the edge keeps its
  // shape and only the part inside the picture is changed.
  const QRectF ellipse = QRectF(selection.normalized());
  const double cx = ellipse.center().x(), cy = ellipse.center().y();
  const double rx = ellipse.width() / 2.0, ry = ellipse.height() / 2.0;
  const int step = image.Channels();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    uchar* row = image.Row(y);
    // Distances are taken from pixel centres, hence the 0.5.
    const double dy = (y + 0.5 - cy) / ry;
    for (int x = area.left(); x <= area.right(); ++x) {
      const double dx = (x + 0.5 - cx) / rx;
      if (dx * dx + dy * dy > 1.0) continue;
      uchar* p = row + x * step;
      // For (200,60,50) the strongest is 60; red stands 140 above it and over 1.5 times it, so red
      // becomes (60+50)/2 = 55. (100,70,50) stands only 30 above and is kept.
      const int strongest = std::max(p[1], p[2]);
      // Red that stands well above both other channels is the flash's red.
      if (p[0] - strongest > 40 && p[0] > 1.5 * strongest)
        p[0] = static_cast<uchar>((p[1] + p[2]) / 2);
    }
  }
}

}  // namespace imaging
