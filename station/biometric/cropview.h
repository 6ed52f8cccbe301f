#pragma once

#include <QWidget>

#include "imaging/image.h"
#include "station/widgets/colourstripmodel.h"

namespace station {

// One of the biometric panel's two crop views: it holds one crop (its image
// 0) as cut from the photograph at full resolution, and shows it reduced to
// a 200 x 200 thumbnail, optionally with a soft shadow. The colour strip
// corrects the thumbnail, which is all the view shows; the crop as cut is
// what the panel sends, because the server applies the row's corrections to
// it when it prints.
class CropView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kThumbnail = 200;

  explicit CropView(QWidget* parent = nullptr);

  void SetSoftShadow(bool on);
  // A new crop in place of the old one; the strip's correction is dropped.
  void SetCrop(imaging::Image crop);
  void RemoveCrop();
  [[nodiscard]] bool HasCrop() const { return !cut_.IsNull(); }
  // The crop as cut, before any correction.
  [[nodiscard]] const imaging::Image& AsCut() const { return cut_; }
  // The thumbnail as shown, with its unadjusted copy: the strip's view.
  [[nodiscard]] AdjustablePicture& Thumbnail() { return thumbnail_; }
  [[nodiscard]] const AdjustablePicture& Thumbnail() const { return thumbnail_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  imaging::Image cut_;
  AdjustablePicture thumbnail_;
  bool shadow_ = false;
};

}  // namespace station
