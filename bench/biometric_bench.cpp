// The biometric panel on a 4000 x 6000 portrait JPEG with a face: a
// detection from the click to both crops shown, beside the bare cascade
// search of the same photograph (grey, reduced by the panel's divisor of
// 10, equalised, searched) in the same run.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "bench/benchtools.h"
#include "imaging/facefinder.h"
#include "station/biometric/biometricpanel.h"
#include "station/biometric/cropview.h"
#include "station/biometric/faceboxview.h"
#include "station/stationstate.h"

using namespace benchtools;

namespace {

// The search the panel's finder makes, written out with OpenCV alone.
std::function<void()> BareSearch(const imaging::Image& photo, cv::CascadeClassifier& cascade) {
  return [&photo, &cascade] {
    const cv::Mat image = imaging::SearchImage(photo);
    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_RGB2GRAY);
    cv::resize(grey, grey, cv::Size(image.cols / 10, image.rows / 10), 0, 0, cv::INTER_AREA);
    cv::equalizeHist(grey, grey);
    std::vector<cv::Rect> found;
    cascade.detectMultiScale(grey, found, 1.1, 4);
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const QString portrait = dir.filePath("portrait.jpg");
  {
    Image photo = MakePhoto(6000, 4000);
    imaging::Rotate(photo, 90);
    PasteFace(photo, QStringLiteral(RAVELT_SOURCE_DIR "/tests/data/portrait-astronaut.png"));
    SaveJpeg(photo, portrait);
  }

  StationState.BiometricWidthMm = 35;
  StationState.BiometricHeightMm = 45;
  TMainForm panel;
  panel.show();
  panel.LoadPhoto(portrait);
  QApplication::processEvents();
  if (!panel.Finder()) {
    std::fprintf(stderr, "the face cascades are missing\n");
    return 1;
  }
  cv::CascadeClassifier cascade(QDir(imaging::FaceFinder::DefaultCascadeFolder())
                                    .filePath(imaging::FaceFinder::CascadeFile(":FRONTALFACEALT"))
                                    .toStdString());

  // The click, then the panel painted with its box and both crops.
  auto detect = [&panel] {
    panel.sBitBtn13Click();
    panel.repaint();
  };
  detect();
  if (!panel.ImageEnMView1->HasCrop()) {
    std::fprintf(stderr, "no face found in the benchmark's portrait\n");
    return 1;
  }
  const auto times = TimeInTurn({detect, BareSearch(panel.Photo(), cascade)}, 15);
  const QSize crop = panel.ImageEnMView1->AsCut().Size();
  std::printf("portrait 4000x6000, face box %dx%d, biometric crop %dx%d\n",
              panel.ImageEnVect1->Box().width(), panel.ImageEnVect1->Box().height(), crop.width(),
              crop.height());
  Report("detection: click to both crops shown", times[0], "bare cascade search", times[1],
         "<= 150 ms", times[0] <= 150);
  return 0;
}
