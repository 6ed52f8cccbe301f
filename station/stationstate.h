#pragma once

#include <QString>
#include <array>

#include "db/printqueue.h"
#include "printjob/channellayout.h"

// The print kind of a channel and of a job, and its three values.
using TChannelKind = db::TChannelKind;
using db::ckNormal;
using db::ckPackage;
using db::ckSheet;

// The copy of the current channel row's layout columns.
using TChannelLayout = printjob::TChannelLayout;

// The state that the station's windows share; one instance for the whole
// run (StationState), every number 0, every text empty and every flag false
// until a window sets it.
struct TStationState {
  // Current channel and settings.
  QString CurrentChannelName;  // kanalismi of the current channel; setting kanalismix
  QString FramePath;           // frame picture laid over framed prints; setting cerceve
  bool FullScreen = false;     // multi-photo editor maximised; setting fullscreen
  int ColourStep = 0;          // step of the cyan, magenta and yellow buttons; renkvalue
  int ToneStep = 0;            // step of contrast, tenths of gamma; kontrastvalue
  TChannelKind Kind = TChannelKind::ckNormal;
  QString KindText;  // "Normal Baskı", "Paket Baskı" or "Sheet Baskı"
  TChannelLayout CurrentChannel;

  // Biometric print size, mm: the smaller and the larger of baskieni, baskiboyu.
  int BiometricWidthMm = 0;
  int BiometricHeightMm = 0;

  // Batches.
  int JobNumber = 0;         // 10000..99998
  int PendingFileCount = 0;  // photos of the batch still in fotolist
  int BatchTotal = 0;        // photos chosen for the batch
  int BatchRemaining = 0;    // job rows of the batch not yet written
  QString BatchChannelName;  // kanalismi when the batch started

  // Photo cells, screen pixels.
  int PrintAreaWidth = 0;
  int PrintAreaHeight = 0;
  int PrintAspectLong = 0;
  int PrintAspectShort = 0;
  int CellsInUse = 0;  // 1..6
  // Contrast, cyan, magenta, yellow, gamma and copies of the cell last copied.
  std::array<QString, 6> CopiedCellSettings;
  std::array<double, 6> CellFillZoom{};   // per cell: the zoom right after the fill fit
  std::array<int, 6> CellFillByHeight{};  // per cell: 1 when the fill fitted the height
  double PrintAreaAspect = 0;
  double PhotoAspect = 0;
  int PhotoShortSide = 0;
  int PhotoLongSide = 0;
  double WheelZoomDivisor = 0;

  // Biometric crop state, pixels of the photograph.
  qint32 ExtraX = 0;
  qint32 ExtraY = 0;
  double BioTopMargin = 0;
  double BioBottomMargin = 0;
  double BioSideMargin = 0;
  double IdTopMargin = 0;
  double IdBottomMargin = 0;
  double IdSideMargin = 0;
  double StandardShift = 0;

  // Red-eye window.
  QString RedEyeFilePath;
  int RedEyeFixCount = 0;
};

// The one instance.
extern TStationState StationState;
