#include "station/widgets/colourstripmodel.h"

#include <algorithm>
#include <cstring>

#include "platform/convert.h"

namespace station {

QString& StripCaptions::operator[](StripButton button) {
  switch (button) {
    case StripButton::Cyan:
      return cyan;
    case StripButton::Magenta:
      return magenta;
    case StripButton::Yellow:
      return yellow;
    case StripButton::Gamma:
      return gamma;
    case StripButton::Contrast:
      break;
  }
  return contrast;
}

const QString& StripCaptions::operator[](StripButton button) const {
  return const_cast<StripCaptions&>(*this)[button];
}

namespace {

// The highest gamma a left click raises.
constexpr long double kLastGammaRaise = 9.9L;

int Direction(ClickButton click) {
  return click == ClickButton::Left ? 1 : click == ClickButton::Right ? -1 : 0;
}

QString SteppedGamma(const QString& caption, ClickButton click, int tone_step) {
  const long double g = platform::StrToFloat(caption);
  // The bounds look at the gamma before the step, as the operator knows them;
  // a step of 2 or more could still cross them, so the result is held inside.
  const bool acts = click == ClickButton::Left    ? g >= kMinGamma && g <= kLastGammaRaise
                    : click == ClickButton::Right ? g > kMinGamma && g <= kMaxGamma
                                                  : false;
  if (!acts) return caption;
  const long double stepped = g + Direction(click) * static_cast<long double>(tone_step) / 10;
  return platform::FloatToStr(std::clamp(stepped, kMinGamma, kMaxGamma));
}

}  // namespace

QString SteppedCaption(StripButton button, const QString& caption, ClickButton click,
                       int colour_step, int tone_step) {
  const int direction = Direction(click);
  switch (button) {
    case StripButton::Gamma:
      return SteppedGamma(caption, click, tone_step);
    case StripButton::Contrast:
      if (direction == 0) return caption;
      return platform::FloatToStr(platform::StrToFloat(caption) +
                                  direction * static_cast<long double>(tone_step));
    default:
      if (direction == 0) return caption;
      return platform::IntToStr(qint64{platform::StrToInt(caption)} +
                                qint64{direction} * colour_step);
  }
}

imaging::StripValues ValuesOf(const StripCaptions& captions) {
  imaging::StripValues v;
  v.cyan = platform::StrToInt(captions.cyan);
  v.magenta = platform::StrToInt(captions.magenta);
  v.yellow = platform::StrToInt(captions.yellow);
  v.gamma = static_cast<double>(platform::StrToFloat(captions.gamma));
  v.contrast = static_cast<double>(platform::StrToFloat(captions.contrast));
  return v;
}

void AdjustablePicture::Place(imaging::Image picture) {
  picture_ = std::move(picture);
  unadjusted_.reset();
}

void AdjustablePicture::ApplyColourAdjustments(const imaging::StripValues& values) {
  if (unadjusted_) {
    const imaging::Image& source = *unadjusted_;
    const bool shared = picture_.Q().constBits() == source.Q().constBits();
    if (!shared && picture_.Size() == source.Size() && picture_.HasAlpha() == source.HasAlpha() &&
        picture_.ByteCount() == source.ByteCount()) {
      // The picture's own buffer takes the unadjusted pixels back: no new
      // picture per click.
      std::memcpy(picture_.Bits(), source.Bits(), static_cast<size_t>(source.ByteCount()));
      picture_.SetDpi(source.DpiX(), source.DpiY());
    } else if (!shared) {
      picture_ = source;
    }
  } else {
    if (picture_.IsNull()) return;
    unadjusted_ = picture_;  // shares the pixels until the corrections write
  }
  // The saved copy now equals the picture, so keeping "a copy of the picture
  // as it now stands" needs no further work.
  imaging::ApplyStripCorrections(picture_, values);
}

void ApplyColourAdjustments(AdjustablePicture& view, const StripCaptions& captions) {
  view.ApplyColourAdjustments(ValuesOf(captions));
}

}  // namespace station
