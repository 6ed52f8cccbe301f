#pragma once

#include <QWidget>

#include "imaging/image.h"
#include "station/widgets/colourstripmodel.h"

namespace station {

// One of the biometric panel's two crop views: it holds one crop as cut from
// the photograph at full resolution and shows the part of it that is sent
// and printed (the part of the print's aspect) reduced to a 200 x 200
// thumbnail, optionally with a soft shadow. The colour strip corrects the
// thumbnail, which is all the view shows; the part is sent uncorrected,
// because the server applies the row's corrections to it when it prints.
class CropView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kThumbnail = 200;

  explicit CropView(QWidget* parent = nullptr);

  void SetSoftShadow(bool on);
  // A new crop in place of the old one, shown as far as part (the crop's
  // pixels; the whole crop when empty); the strip's correction is dropped.
  void SetCrop(imaging::Image crop, const QRect& part = QRect());
  // Another part of the same crop shown; the strip's correction is dropped.
  void ShowPart(const QRect& part);
  [[nodiscard]] const QRect& ShownPart() const { return part_; }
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
  QRect part_;
  AdjustablePicture thumbnail_;
  bool shadow_ = false;
};

}  // namespace station
