#pragma once

#include <QMargins>
#include <QWidget>
#include <array>

#include "station/editor/photocellmodel.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace station {
class ColourStrip;
class PhotoPrefetch;
class ZoomView;
}  // namespace station

class TFrame2;

// The six cells of the multi-photo editor, cell 1 first; what a cell does
// for all six (refreshing their view-info stores) goes through it.
using PhotoCells = std::array<TFrame2*, 6>;

// What LoadPhoto reads from the main window and the current channel.
struct PhotoRequest {
  QString path;               // item Index of fotolist
  bool loadedBefore = false;  // that item is ticked: the file is loaded whole
  bool framed = false;        // framed printing is on
  QString framePath;          // FramePath
  QString autoLevels;         // aciklama of the current channel, a Boolean text
};

// What LoadPhoto reads of the main window for item index of fotolist, with
// the automatic-levels flag of the current channel row.
PhotoRequest PhotoRequestFor(int index);

// Framed printing: the main window's frame group ticked and a frame picture
// chosen.
bool FramedPrinting();

// The photo cell: one photograph of a batch, filled into the print area;
// the operator pans, zooms, fits, corrects colour and tone, and sets the
// copies. The designer names are the object names: Frame21 .. Frame26.
class TFrame2 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 417;
  static constexpr int kDesignHeight = 321;

  // index: the cell's index in the editor, 0 for Frame21 to 5 for Frame26.
  explicit TFrame2(int index, QWidget* parent = nullptr);
  ~TFrame2() override;

  QFrame* Panel7;                   // holds the view
  station::ZoomView* ImageEnView1;  // the photograph; its client area is the print area
  QLabel* Panel8;                   // the pass banner "PASS"
  QLabel* Image1;                   // the frame overlay
  QListWidget* imagelist;           // the view-info store (hidden)
  QLabel* Unreadable;               // what the cell says of a photograph it cannot read
  QLabel* sPanel1;                  // the file name
  QFrame* Panel1;                   // the bottom bar
  QToolButton* sBitBtn1;            // the eye button
  QCheckBox* cxCheckBox1;           // the fit box
  station::ColourStrip* Strip;      // Panel6, Panel4, Panel3, Panel2, Panel5
  QLineEdit* Edit1;                 // the copies

  [[nodiscard]] int Index() const { return index_; }
  [[nodiscard]] station::PhotoCellModel& Model() { return model_; }
  [[nodiscard]] const station::PhotoCellModel& Model() const { return model_; }

  // The editor's wiring: the six cells, and decodings started ahead.
  void SetCells(const PhotoCells* cells) { cells_ = cells; }
  void SetPrefetch(station::PhotoPrefetch* prefetch) { prefetch_ = prefetch; }
  // The view's margins inside Panel7 (3 on every side at design); a negative
  // margin lets the view reach beyond its panel.
  void SetViewMargins(const QMargins& margins);
  [[nodiscard]] QMargins ViewMargins() const { return margins_; }

  // Loads item index of the main window's fotolist into this cell. A
  // photograph that cannot be read is shown as such and passed (copies 0).
  // Raises the conversion error of a channel flag that is no Boolean and the
  // picture error of an unreadable frame picture. Returns true.
  bool LoadPhoto(int index);
  bool LoadPhoto(int index, const PhotoRequest& request);
  // Rewrites the view-info store for cell index.
  void ShowViewInfo(int index);
  // With "Kağıda Sığdır (..fit..)" chosen: the whole photograph, the fit box
  // ticked, every cell's store refreshed.
  void ApplyFitMode();
  // After sending: picture emptied, start captions, copies "1".
  void ResetCell();
  // The strip's values and the copies become the values to copy.
  void frameselect();
  // Takes the copied values and corrects the photograph with them.
  void ApplyCopiedSettings();
  // The frame overlay (the editor shows it while framed).
  void SetOverlayVisible(bool visible);
  [[nodiscard]] bool OverlayVisible() const;
  // What this cell's queue row records.
  [[nodiscard]] station::CellRecord Recorded() const { return model_.Record(); }
  // Whether the cell shows the pass banner (copies 0).
  [[nodiscard]] bool Passed() const;

 signals:
  // The copies changed and were read: the editor ticks the photograph.
  void CopiesChanged(int copies);
  // The eye button was pressed.
  void EyeClicked();

 public slots:
  void cxCheckBox1Click();
  void ImageEnView1MouseWheel(int delta, bool* handled);
  void ImageEnView1DblClick();
  void ImageEnView1MouseDown(Qt::MouseButton button);
  // The copies change handling; raises the conversion error.
  void Edit1Change();
  void Edit1MouseDown(Qt::MouseButton button);
  void Image1MouseEnter();
  void ImageEnView1Exit();
  void Panel1MouseEnter();
  void FrameMouseLeave();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void BuildControls();
  void BuildBottomBar();
  void LayoutCell();
  void ShowViewInfoOfAllCells();
  void SetCopiesText(const QString& text);
  void ShowUnreadable(int index, const QString& path, const QString& reason);
  void LoadOverlay(const QString& path);
  imaging::Image Decode(const PhotoRequest& request);
  void RefreshView();

  int index_;
  station::PhotoCellModel model_;
  const PhotoCells* cells_ = nullptr;
  station::PhotoPrefetch* prefetch_ = nullptr;
  QMargins margins_{3, 3, 3, 3};
};
