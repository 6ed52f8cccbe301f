// The biometric panel on a 4000 x 6000 portrait JPEG with a face, each
// figure beside its anchor in the same run:
//   1. a detection from the click to both crops shown, beside the bare
//      cascade search of the same photograph (grey, reduced by the panel's
//      divisor of 10, equalised, searched);
//   2. a click on the colour strip with both crop views shown again, beside
//      two plain 256-entry table passes over the two crops;
//   3. the worst case of the face search, a photograph without a face (the
//      search at the divisor, then once more closer), beside the bare search
//      at the divisor alone.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "bench/benchtools.h"
#include "imaging/facefinder.h"
#include "imaging/operations.h"
#include "station/biometric/biometricpanel.h"
#include "station/biometric/cropview.h"
#include "station/biometric/faceboxview.h"
#include "station/stationstate.h"
#include "station/widgets/colourstrip.h"

using namespace benchtools;

namespace {

// The search the panel's finder makes at its divisor, written out with
// OpenCV alone.
std::function<void()> BareSearch(const imaging::Image& photo, cv::CascadeClassifier& cascade,
                                 double divisor = 10) {
  return [&photo, &cascade, divisor] {
    const cv::Mat image = imaging::SearchImage(photo);
    cv::Mat grey;
    cv::cvtColor(image, grey, cv::COLOR_RGB2GRAY);
    cv::resize(grey, grey, cv::Size(int(image.cols / divisor), int(image.rows / divisor)), 0, 0,
               cv::INTER_AREA);
    cv::equalizeHist(grey, grey);
    std::vector<cv::Rect> found;
    cascade.detectMultiScale(grey, found, 1.1, 4);
  };
}

// One pass of a plain table over every byte of a picture.
void TablePass(imaging::Image& image, const imaging::Table& table) {
  const int bytes = image.Width() * image.Channels();
  for (int y = 0; y < image.Height(); ++y) {
    uchar* row = image.Row(y);
    for (int i = 0; i < bytes; ++i) row[i] = table[row[i]];
  }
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

  // 2. Left and right clicks on cyan in turn, so the value stays bounded.
  StationState.ColourStep = 5;
  imaging::Image crop1 = panel.ImageEnMView1->AsCut(), crop2 = panel.ImageEnMView2->AsCut();
  imaging::Table table;
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(255 - v);
  bool left = true;
  auto click = [&panel, &left] {
    panel.Strip->Panel2MouseDown(left ? Qt::LeftButton : Qt::RightButton);
    left = !left;
    panel.ImageEnMView1->repaint();
    panel.ImageEnMView2->repaint();
  };
  auto passes = [&] {
    TablePass(crop1, table);
    TablePass(crop2, table);
  };
  const auto strip = TimeInTurn({click, passes}, 31);
  const QSize id = crop2.Size();
  std::printf("crops %dx%d and %dx%d\n", crop.width(), crop.height(), id.width(), id.height());
  Report("strip click, both crop views shown", strip[0], "two plain table passes", strip[1],
         "<= 2x", strip[0] <= 2 * strip[1]);

  // 3. The finder as the panel sets it up for a search.
  imaging::FaceFinder finder;
  finder.AddClassifier(":FRONTALFACEALT");
  finder.SetMinNeighbours(4);
  finder.SetDivisor(10);
  for (const QSize size : {QSize(4000, 6000), QSize(1536, 2048)}) {
    const Image faceless = MakePhoto(size.width(), size.height());
    const cv::Mat image = imaging::SearchImage(faceless);
    finder.Find(image);
    if (!finder.FoundRectangles().empty()) {
      std::fprintf(stderr, "a face found in the benchmark's faceless photograph\n");
      return 1;
    }
    const double divisor =
        std::min(10.0, double(size.width()) / imaging::FaceFinder::kMinSearchSide);
    const auto search =
        TimeInTurn({[&] { finder.Find(image); }, BareSearch(faceless, cascade, divisor)}, 7);
    std::printf("photograph %dx%d without a face, divisor %.2f\n", size.width(), size.height(),
                divisor);
    Report("no face: both searches", search[0], "bare search at the divisor", search[1],
           "<= 500 ms", search[0] <= 500);
  }
  return 0;
}
