#pragma once

#include <QString>
#include <Qt>
#include <optional>

#include "imaging/image.h"
#include "imaging/operations.h"

// The colour and tone strip without its widget: the five values as the
// captions of their buttons, their steps and bounds, and the rebuilding of a
// picture from its unadjusted copy. The photo cells and the biometric panel
// share it; the corrections are the imaging layer's, applied exactly as the
// server applies them to the print.
namespace station {

enum class StripButton { Cyan, Magenta, Yellow, Gamma, Contrast };

// The mouse button of a click, as the station's handlers tell them apart.
enum class ClickButton { Left, Right, Other };
inline ClickButton ClickOf(Qt::MouseButton button) {
  return button == Qt::LeftButton    ? ClickButton::Left
         : button == Qt::RightButton ? ClickButton::Right
                                     : ClickButton::Other;
}

// The gamma stays inside these bounds whatever the step (the gamma
// operation needs a value above 0).
inline constexpr long double kMinGamma = 0.1L;
inline constexpr long double kMaxGamma = 10.0L;

// The five captions of a surface: cyan, magenta and yellow as decimal whole
// numbers, gamma and contrast as locale decimal texts. The defaults are the
// start captions, which change no pixel.
struct StripCaptions {
  QString cyan = QStringLiteral("0");
  QString magenta = QStringLiteral("0");
  QString yellow = QStringLiteral("0");
  QString gamma = QStringLiteral("1");
  QString contrast = QStringLiteral("0");

  QString& operator[](StripButton button);
  const QString& operator[](StripButton button) const;
  friend bool operator==(const StripCaptions&, const StripCaptions&) = default;
};

// One click's step of a caption. Left raises by the step, right lowers,
// any other button leaves the caption. Colours step by colour_step; contrast
// by tone_step; gamma by tone_step / 10, where a left click acts only from
// 0.1..9.9 and a right click only from above 0.1 up to 10, and the result is
// kept inside kMinGamma..kMaxGamma. Raises platform::ConvertError for a
// caption that is no number.
QString SteppedCaption(StripButton button, const QString& caption, ClickButton click,
                       int colour_step, int tone_step);

// The values the captions stand for, as the imaging layer takes them.
imaging::StripValues ValuesOf(const StripCaptions& captions);

// A view's picture with its UnadjustedImage: the copy from before the strip's
// corrections, which every correction starts from again.
class AdjustablePicture {
 public:
  [[nodiscard]] const imaging::Image& Picture() const { return picture_; }
  // For work on the picture itself (loading, turning, levels); a picture
  // placed from outside the strip should be followed by DropUnadjusted.
  [[nodiscard]] imaging::Image& Picture() { return picture_; }
  [[nodiscard]] bool HasUnadjusted() const { return unadjusted_.has_value(); }
  // The picture as placed, before any correction of the strip.
  [[nodiscard]] const imaging::Image& Uncorrected() const {
    return unadjusted_ ? *unadjusted_ : picture_;
  }
  void DropUnadjusted() { unadjusted_.reset(); }
  // Replaces the picture from outside the strip: the unadjusted copy goes.
  void Place(imaging::Image picture);

  // Puts the unadjusted copy back (when there is one), keeps a copy of the
  // picture as it then stands as the unadjusted one, and corrects the picture
  // with values. A view without a picture is left alone.
  void ApplyColourAdjustments(const imaging::StripValues& values);

 private:
  imaging::Image picture_;
  std::optional<imaging::Image> unadjusted_;
};

// Rebuilds view from its unadjusted copy with the five captions.
void ApplyColourAdjustments(AdjustablePicture& view, const StripCaptions& captions);

}  // namespace station
