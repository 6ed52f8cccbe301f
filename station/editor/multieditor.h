#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "printjob/queuerecord.h"
#include "station/editor/cellrow.h"
#include "station/editor/photocell.h"
#include "station/editor/photoprefetch.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class QMoveEvent;
class QResizeEvent;
class QShowEvent;
class QTimer;

namespace station {
class FlowPanel;
}  // namespace station

// The multi-photo editor "PHOTO PRİNT": a batch of photographs in groups of
// up to six cells, two rows of three, each filled into the channel's print
// aspect. "GÖNDER" queues the group and loads the next; the editor closes
// after the last group and then marks the end of the batch in the queue.
// Opened by the main window's "BASKIYA GEÇ", which sizes the cells and
// loads the first group; the main window is disabled while it is open.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 1274;
  static constexpr int kDesignHeight = 739;

  TForm1();
  ~TForm1() override;

  station::FlowPanel* FlowPanel1;
  TFrame2* Frame21;
  TFrame2* Frame22;
  TFrame2* Frame23;
  TFrame2* Frame24;
  TFrame2* Frame25;
  TFrame2* Frame26;
  QWidget* Panel1;        // the bottom strip
  QPushButton* sButton1;  // "İPTAL / KAPAT"
  QLabel* Label1;         // "Kanal : " and the channel
  QLabel* Label2;         // the main window's printer line
  QLabel* Label4;         // the main window's paper-size line
  QPushButton* sButton2;  // "Renk ve Adetleri Tümüne Uygula"
  QPushButton* sBitBtn1;  // "GÖNDER"

  [[nodiscard]] const PhotoCells& Cells() const { return cells_; }

  // The start of a batch, once the editor is shown: the cells sized, the
  // print area given the print's aspect, the first group loaded. Maximised
  // (FullScreen): the window is maximised first and the rest waits until it
  // has its maximised size; an error is then shown here, else it is raised.
  void StartBatch(bool maximised);
  // The six cells sized from FlowPanel1 (all heights, then all widths), the
  // print area measured on cell 1's view.
  void SizeCells();
  // Two opposite margins of every cell's view give the print area the
  // print's aspect (PrintAspectLong : PrintAspectShort).
  void FitPhotoCellsToPrintAspect();
  void HideAllCells();
  // Loads the next group from the head of fotolist into the cells and starts
  // decoding the group after it, so that it shows at once after "GÖNDER".
  void LoadNextBatch();
  // Adds the row of cell index to the group being sent; nothing for a
  // passed cell (copies 0, or a photograph that could not be read), and
  // nothing for a photograph whose file no longer opens as a picture, which
  // is named in unreadable instead.
  void AppendCellPrintJob(TFrame2* cell, int index, std::vector<printjob::TPrintJob>& group,
                          QStringList& unreadable);

 public slots:
  void FormCreate();
  void FormShow();
  void FormResize();
  void FlowPanel1MouseEnter();
  void sButton1Click();
  void sButton2Click();
  // "GÖNDER": the group's rows queued whole (or none, with the error shown),
  // the photographs that no longer open named to the operator, the cells reset, the group dropped
  // from fotolist, the next group loaded or the editor closed.
  void sBitBtn1Click();
  // The copies of cell n (1 to 6) changed: its photograph is ticked in
  // fotolist while its copies are not 0.
  void Frame2NEdit1Change(int n, int copies);
  // The eye button of cell n (1 to 6): the red-eye window on its photograph,
  // the editor disabled until it closes. The cell is not loaded again: its
  // row names the corrected file, which the server prints.
  void Frame2NsBitBtn1Click(int n);
  // Closing, for any reason: the photographs not sent dropped, the end of
  // the batch written, the main window enabled. False when the end cannot be
  // written: the error is shown and the editor stays open with only its
  // closing left, so that closing it again writes the end.
  bool FormClose();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildBottomStrip();
  void LayoutWindow();
  void ShowOverlays();
  void LayOutAndLoad();
  bool FillsWorkArea() const;
  void CheckMaximisedSize();
  void MaximiseTimedOut();
  void MaximisedSizeReached();
  void PrefetchNextGroup();
  void SendGroup();
  QString PhotoOf(int index) const;

  PhotoCells cells_{};
  station::PhotoPrefetch prefetch_;
  station::ChannelRowValues channel_;  // the batch's channel, read when the editor opens
  bool shown_ = false;
  bool closing_ = false;
  // Waiting for the maximised size: for the window manager, or for the
  // screen's work area that the editor took itself when none came.
  enum class Maximising { No, ByWindowManager, ByItself };
  Maximising maximising_ = Maximising::No;
  QSize shownSize_;
  QTimer* maximiseWait_;
  QTimer* settle_;
};
