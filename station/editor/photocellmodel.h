#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "imaging/image.h"
#include "imaging/viewgeometry.h"
#include "station/stationstate.h"
#include "station/widgets/colourstripmodel.h"

// The photo cell without its widget: the picture and its view geometry, the
// five strip values, the copies, the view-info store, and the numbers that a
// queue row records so that the server rebuilds the framing the operator saw.
namespace station {

// Photographs are shown as reduced previews decoded for this target.
inline constexpr QSize kCellPreviewTarget(1000, 1000);

// Decodes a cell's photograph in its stored orientation: a reduced preview
// for kCellPreviewTarget, or the whole file when whole (a photograph loaded
// before). Raises imaging::ImageError naming the file.
imaging::Image DecodeCellPhoto(const QString& path, bool whole);

// ---- the copies ------------------------------------------------------------
// Every rule reads the copies text as a whole number and raises
// platform::ConvertError for an empty text or one too large.

// Whether the pass banner shows: at 0 copies it does, above 0 it does not.
std::optional<bool> PassBannerShown(const QString& copies);
// A click on the copies field: left adds 1 and right takes 1 away while the
// copies are not 0; at 0 only the left button acts and makes them 1.
QString CopiesAfterFieldClick(const QString& copies, ClickButton click);
// A click on the photograph: right passes it over ("0"), left at 0 takes it
// back with one copy.
QString CopiesAfterPhotoClick(const QString& copies, ClickButton click);

// What a photograph's queue row takes from its cell.
struct CellRecord {
  int orjw = 0;  // the picture in the view: the preview as loaded and turned
  int orjh = 0;
  int scrollX = 0;  // the view offsets, screen pixels
  int scrollY = 0;
  QString zoom;    // line 1 of the view-info store: the zoom relative to the fill
  int panelw = 0;  // the print area, screen pixels
  int panelh = 0;
  QString copies;
  StripCaptions captions;
};

class PhotoCellModel {
 public:
  explicit PhotoCellModel(TStationState& state = StationState) : state_(state) {}

  [[nodiscard]] imaging::ViewGeometry& View() { return view_; }
  [[nodiscard]] const imaging::ViewGeometry& View() const { return view_; }
  [[nodiscard]] AdjustablePicture& Picture() { return picture_; }
  [[nodiscard]] const AdjustablePicture& Picture() const { return picture_; }
  [[nodiscard]] StripCaptions& Captions() { return captions_; }
  [[nodiscard]] const StripCaptions& Captions() const { return captions_; }
  [[nodiscard]] const QString& Copies() const { return copies_; }
  void SetCopies(const QString& copies) { copies_ = copies; }

  // Places a decoded photograph as cell index shows it: automatic levels
  // when asked, the sides and aspects in the station's state, the turn of a
  // portrait or square picture by -90 degrees, the fill of the print area by
  // height or width, the fill zoom, centring; the unadjusted copy goes.
  void PlacePhoto(imaging::Image picture, int index, bool auto_levels);
  // A photograph that cannot be read: no picture, the reason kept for the
  // cell to show; the fill entries of index say "filled, by width".
  void PlaceUnreadable(int index, const QString& file, const QString& reason);
  [[nodiscard]] bool Unreadable() const { return !unreadable_.isEmpty(); }
  // The cell's note on an unreadable photograph; empty otherwise.
  [[nodiscard]] const QString& UnreadableText() const { return unreadable_; }
  // After sending: the picture emptied (the view shows white, the picture's
  // size stays), the unadjusted copy dropped, the start captions.
  void Empty();

  // The five lines of the view-info store for cell index.
  [[nodiscard]] QStringList ViewInfoLines(int index) const;
  void ShowViewInfo(int index) { view_info_ = ViewInfoLines(index); }
  [[nodiscard]] const QStringList& ViewInfo() const { return view_info_; }

  // The fit box: ticked shows the whole picture, unticked fills again by the
  // side that line 4 of the store names.
  void FitBoxClicked(bool ticked);
  // One wheel event: the zoom steps by one hundredth of the zoom at which the
  // picture's height equals the print area's, only while the view has the
  // focus. True when the wheel was used (focused).
  bool WheelStep(int delta, bool focused);

  [[nodiscard]] CellRecord Record() const;

 private:
  static void CheckIndex(int index);

  TStationState& state_;
  AdjustablePicture picture_;
  imaging::ViewGeometry view_;
  StripCaptions captions_;
  QString copies_ = QStringLiteral("1");
  QStringList view_info_;
  QString unreadable_;
};

}  // namespace station
