#pragma once

#include "imaging/image.h"
#include "station/widgets/pictureview.h"

namespace station {

// One of the biometric panel's two crop views: it holds one crop (its image
// 0) at the photograph's full resolution and shows it reduced into a 200 x
// 200 thumbnail, optionally with a soft shadow. The crop as cut is kept
// beside any colour correction of the shown picture, because the file the
// server prints must be the crop as cut: the server applies the row's
// corrections itself.
class CropView : public PictureView {
  Q_OBJECT
 public:
  static constexpr int kThumbnail = 200;

  explicit CropView(QWidget* parent = nullptr);

  void SetSoftShadow(bool on);
  // A new crop in place of the old one; any correction is dropped.
  void SetCrop(imaging::Image crop);
  void RemoveCrop();
  [[nodiscard]] bool HasCrop() const { return !cut_.IsNull(); }
  // The crop as cut, before any correction.
  [[nodiscard]] const imaging::Image& AsCut() const { return cut_; }
  // The crop as shown: as cut, or corrected.
  [[nodiscard]] const imaging::Image& Shown() const { return shown_.IsNull() ? cut_ : shown_; }
  // Shows a corrected picture of the crop (the crop as cut stays).
  void ShowCorrected(imaging::Image corrected);

 private:
  void Repaint();

  imaging::Image cut_;
  imaging::Image shown_;  // null while uncorrected
  bool shadow_ = false;
};

}  // namespace station
