/*
 * Decodes cell photographs, applies the copies rules, and places a picture so that the station
 * state holds the fill the server replays. PlacePhoto or PlaceUnreadable writes the per-cell fill
 * entries of the shared state, and ViewInfoLines reads them back. FitBoxClicked and Record then
 * read the store that ShowViewInfo last wrote, so ShowViewInfo has to run after placing and before
 * either of them. Every per-cell entry goes through CheckIndex first.
 */
#include "station/editor/photocellmodel.h"

#include <algorithm>
#include <stdexcept>

#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "platform/convert.h"
#include "printjob/framing.h"

namespace station {

// The whole file goes through imaging::Load; otherwise LoadPreview reduces it towards
// kCellPreviewTarget.
imaging::Image DecodeCellPhoto(const QString& path, bool whole) {
  return whole ? imaging::Load(path) : imaging::LoadPreview(path, kCellPreviewTarget);
}

// A negative count gives no value, so the caller changes neither way; "-2" yields nullopt.
std::optional<bool> PassBannerShown(const QString& copies) {
  const int n = platform::StrToInt(copies);
  if (n == 0) return true;
  if (n > 0) return false;
  return std::nullopt;
}

// The sums are taken in qint64 so that adding 1 at the int maximum cannot overflow before
// conversion. Examples: "3" left gives "4", "3" right gives "2", "-1" left gives "0", and "0"
// right stays "0".
QString CopiesAfterFieldClick(const QString& copies, ClickButton click) {
  const int n = platform::StrToInt(copies);
  if (n != 0) {
    if (click == ClickButton::Left) return platform::IntToStr(qint64{n} + 1);
    if (click == ClickButton::Right) return platform::IntToStr(qint64{n} - 1);
    return copies;
  }
  return click == ClickButton::Left ? QStringLiteral("1") : copies;
}

// Negative copies fall through unchanged. Examples: "5" right gives "0", "0" left gives "1", and
// "0" right stays "0".
QString CopiesAfterPhotoClick(const QString& copies, ClickButton click) {
  if (platform::StrToInt(copies) > 0 && click == ClickButton::Right) return QStringLiteral("0");
  if (platform::StrToInt(copies) == 0 && click == ClickButton::Left) return QStringLiteral("1");
  return copies;
}

// Throws before any per-cell entry of the state is read or written, so a bad index leaves
// everything as it was.
void PhotoCellModel::CheckIndex(int index) {
  if (index < 0 || index >= 6)
    throw std::invalid_argument("fotoğraf hücresi sırası " + std::to_string(index) +
                                ", 0..5 dışında");
}

// Clearing the note first means a cell that was unreadable before reads as readable once a picture
// is placed.
void PhotoCellModel::PlacePhoto(imaging::Image picture, int index, bool auto_levels) {
  CheckIndex(index);
  unreadable_.clear();
  if (auto_levels) imaging::StretchValues(picture, imaging::AutoCalcBWValues(picture));
  const QSize photo = picture.Size();
  const QSize area(state_.PrintAreaWidth, state_.PrintAreaHeight);
  // The sides, aspects and fill choice below all use the size before the portrait turn. A 750x1000
  // preview gives short side 750 and long side 1000.
  state_.PhotoShortSide = std::min(photo.width(), photo.height());
  state_.PhotoLongSide = std::max(photo.width(), photo.height());
  state_.PrintAreaAspect = printjob::PanelAspect(area);
  state_.PhotoAspect = printjob::PhotoAspect(photo);
  // The turn and the fill are the server's own rules, so the numbers the
  // cell records are the numbers it replays.
  if (printjob::NeedsPortraitTurn(photo)) imaging::Rotate(picture, printjob::kPortraitTurn);
  // The view gets the turned size, so it is set only after Rotate.
  view_.SetImageSize(picture.Size());
  picture_.Place(std::move(picture));
  // This uses the unturned size, the same size that the aspects above were taken from.
  const bool by_height = printjob::FillsByHeight(area, photo);
  printjob::FillView(view_, by_height);
  // FillView must run first, because the recorded zoom is the one it set; ViewInfoLines later
  // divides by it.
  state_.CellFillByHeight[index] = by_height ? 1 : 0;
  state_.CellFillZoom[index] = view_.Zoom();
}

void PhotoCellModel::PlaceUnreadable(int index, const QString& file, const QString& reason) {
  CheckIndex(index);
  picture_.Place(imaging::Image());
  // The zoom is read after the view is set to 0x0, so the recorded fill zoom is whatever the view
  // keeps for an empty image.
  view_.SetImageSize(QSize(0, 0));
  state_.CellFillByHeight[index] = 0;
  state_.CellFillZoom[index] = view_.Zoom();
  unreadable_ = file + QStringLiteral("\n") + reason;
}

// view_ is left alone, so the image size and offsets that Record reports stay as they were.
void PhotoCellModel::Empty() {
  picture_.Place(imaging::Image());
  captions_ = StripCaptions();
  unreadable_.clear();
}

QStringList PhotoCellModel::ViewInfoLines(int index) const {
  CheckIndex(index);
  const double fill = state_.CellFillZoom[index];
  return {platform::FloatToStr(fill), platform::FloatToStr(fill / view_.Zoom()),
          platform::FloatToStr(state_.PrintAreaAspect), platform::FloatToStr(state_.PhotoAspect),
          platform::IntToStr(state_.CellFillByHeight[index])};
}

void PhotoCellModel::FitBoxClicked(bool ticked) {
  if (ticked) {
    view_.Fit();
    return;
  }
  // A store with fewer than five lines, or a side other than "0" or "1", leaves the view
  // unchanged.
  const QString side = view_info_.size() > 4 ? view_info_[4] : QString();
  if (side == QLatin1String("0")) view_.FitToWidth();
  if (side == QLatin1String("1")) view_.FitToHeight();
}

bool PhotoCellModel::WheelStep(int delta, bool focused) {
  // The divisor is stored even when the view has no focus. A 1500-pixel image height over a
  // 300-pixel area gives 5, so each notch moves the zoom by 0.2.
  state_.WheelZoomDivisor = double(view_.ImageSize().height()) / double(state_.PrintAreaHeight);
  if (!focused) return false;
  if (delta > 0) view_.SetZoom(view_.Zoom() + 1 / state_.WheelZoomDivisor);
  if (delta < 0) view_.SetZoom(view_.Zoom() - 1 / state_.WheelZoomDivisor);
  // A zero delta changes nothing but still counts as used.
  return true;
}

CellRecord PhotoCellModel::Record() const {
  CellRecord r;
  r.orjw = view_.ImageSize().width();
  r.orjh = view_.ImageSize().height();
  r.scrollX = view_.ViewX();
  r.scrollY = view_.ViewY();
  // The zoom comes as text from the store, and is empty when the store has fewer than two lines.
  r.zoom = view_info_.size() > 1 ? view_info_[1] : QString();
  r.panelw = state_.PrintAreaWidth;
  r.panelh = state_.PrintAreaHeight;
  r.copies = copies_;
  r.captions = captions_;
  return r;
}

}  // namespace station
