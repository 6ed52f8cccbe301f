// What the cell shows is what the server prints: a cell's recorded values for
// several framings, replayed by the server's preparation of the full-size
// photograph, keep the part of the picture that the cell showed, to within
// one preview pixel, at the print's own size whichever of the channel's two
// print sides is the longer.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "platform/convert.h"
#include "printjob/framing.h"
#include "printjob/units.h"
#include "server/preparephoto.h"
#include "station/biometric/biometriccrops.h"
#include "station/editor/photocellmodel.h"
#include "tests/server/samplejobs.h"

namespace {

using station::PhotoCellModel;

using server::test::NeutralColours;

// Blocks of random colour over soft ramps: edges everywhere to find a shift by.
imaging::Image Blocks(int w, int h, unsigned seed) {
  imaging::Image img(w, h);
  std::mt19937 rng(seed);
  const int block = 48;
  const int bw = (w + block - 1) / block, bh = (h + block - 1) / block;
  std::vector<QRgb> colours(bw * bh);
  for (QRgb& c : colours) c = qRgb(rng() % 256, rng() % 256, rng() % 256);
  for (int y = 0; y < h; ++y) {
    uchar* p = img.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const QRgb c = colours[(y / block) * bw + x / block];
      p[0] = uchar((qRed(c) * 3 + 255 * x / w) / 4);
      p[1] = uchar((qGreen(c) * 3 + 255 * y / h) / 4);
      p[2] = uchar(qBlue(c));
    }
  }
  return img;
}

// The mean difference of a and b (same size) when b is shifted by (dx, dy),
// over the inner part of a, every second pixel.
double Difference(const imaging::Image& a, const imaging::Image& b, int dx, int dy) {
  const int margin = 6;
  long long sum = 0, n = 0;
  for (int y = margin; y < a.Height() - margin; y += 2) {
    const int by = y + dy;
    if (by < 0 || by >= b.Height()) continue;
    const uchar* pa = a.Row(y);
    const uchar* pb = b.Row(by);
    for (int x = margin; x < a.Width() - margin; x += 2) {
      const int bx = x + dx;
      if (bx < 0 || bx >= b.Width()) continue;
      for (int c = 0; c < 3; ++c) sum += std::abs(pa[3 * x + c] - pb[3 * bx + c]);
      n += 3;
    }
  }
  return n ? double(sum) / n : std::numeric_limits<double>::max();
}

struct Framing {
  const char* name;
  std::function<void(PhotoCellModel&)> frame;
};

class FramingAgreement : public ::testing::Test {
 protected:
  QString Photo(const QString& name, const imaging::Image& img) {
    const QString path = QDir(dir.path()).filePath(name);
    imaging::Save(img, path, 95);
    return path;
  }

  // Frames the photograph in a cell, replays the recorded values in the
  // server and compares what each kept.
  void Check(const QString& path, const Framing& framing, QSize printTenths) {
    SCOPED_TRACE(std::string(framing.name) + " " + path.toStdString() + " pwidth " +
                 std::to_string(printTenths.width()));
    TStationState state;
    state.PrintAreaWidth = area.width();
    state.PrintAreaHeight = area.height();
    PhotoCellModel cell(state);
    cell.View().SetClientSize(area);
    cell.PlacePhoto(station::DecodeCellPhoto(path, false), 0, false);
    cell.ShowViewInfo(0);
    framing.frame(cell);
    cell.ShowViewInfo(0);
    const station::CellRecord r = cell.Record();

    // The queue row's numbers as the server reads them.
    server::TServerJob job;
    job.yol = path;
    job.zoom = double(platform::StrToFloat(r.zoom));
    job.printersagsol = job.printeraltust = job.zoom > 1.0 ? job.zoom : 0;
    job.panelw = r.panelw;
    job.panelh = r.panelh;
    job.scrollX = r.scrollX;
    job.scrollY = r.scrollY;
    job.layout.pwidth = printTenths.width();
    job.layout.pheight = printTenths.height();
    server::WorkingView view;
    server::PreparePhoto(job, NeutralColours(), view, QDir(dir.path()).filePath("pk.bmp"));

    // Every framing brings the shown part to the print's pixels (the prepared
    // photograph is landscape, as the cell shows it); only the print area's
    // rounding against the print's aspect may take a few pixels.
    const int longSide =
        printjob::TenthsToPixels(std::max(printTenths.width(), printTenths.height()));
    const int shortSide =
        printjob::TenthsToPixels(std::min(printTenths.width(), printTenths.height()));
    EXPECT_NEAR(view.image.Width(), longSide, 6);
    EXPECT_NEAR(view.image.Height(), shortSide, 6);
    // What the cell showed, in preview pixels, beside the print.
    ExpectSamePicture(imaging::Crop(cell.Picture().Picture(), cell.View().CropRect()), view.image);
  }

  // The print brought to the size of what was shown holds the same picture,
  // shifted by one pixel at most.
  static void ExpectSamePicture(const imaging::Image& shown, imaging::Image printed) {
    EXPECT_NEAR(double(printed.Width()) / printed.Height(), double(shown.Width()) / shown.Height(),
                0.02);
    imaging::Resample(printed, shown.Width(), shown.Height(), imaging::Filter::kHermite);
    double best = std::numeric_limits<double>::max();
    int bestX = 99, bestY = 99;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const double d = Difference(shown, printed, dx, dy);
        if (d < best) {
          best = d;
          bestX = dx;
          bestY = dy;
        }
      }
    EXPECT_LE(std::abs(bestX), 1) << "best difference " << best;
    EXPECT_LE(std::abs(bestY), 1) << "best difference " << best;
    EXPECT_LT(best, 10.0);
  }

  QTemporaryDir dir;
  QSize area{400, 268};  // a 152 x 102 mm print's aspect
};

void Wheel(PhotoCellModel& cell, int notches) {
  for (int i = 0; i < std::abs(notches); ++i) cell.WheelStep(notches > 0 ? 120 : -120, true);
}

const Framing kFramings[] = {
    {"filled", [](PhotoCellModel&) {}},
    {"zoomed in", [](PhotoCellModel& c) { Wheel(c, 40); }},
    {"zoomed in far", [](PhotoCellModel& c) { Wheel(c, 200); }},
    {"zoomed in, top left",
     [](PhotoCellModel& c) {
       Wheel(c, 30);
       c.View().SetViewX(0);
       c.View().SetViewY(0);
     }},
    {"zoomed in, top right",
     [](PhotoCellModel& c) {
       Wheel(c, 30);
       c.View().SetViewX(1 << 20);
       c.View().SetViewY(0);
     }},
    {"zoomed in, bottom left",
     [](PhotoCellModel& c) {
       Wheel(c, 30);
       c.View().SetViewX(0);
       c.View().SetViewY(1 << 20);
     }},
    {"zoomed in, bottom right",
     [](PhotoCellModel& c) {
       Wheel(c, 30);
       c.View().SetViewX(1 << 20);
       c.View().SetViewY(1 << 20);
     }},
    {"zoomed in, panned a little",
     [](PhotoCellModel& c) {
       Wheel(c, 17);
       c.View().SetViewX(c.View().ViewX() - 37);
       c.View().SetViewY(c.View().ViewY() + 11);
     }},
    {"zoomed out", [](PhotoCellModel& c) { Wheel(c, -25); }},
    {"fitted", [](PhotoCellModel& c) { c.FitBoxClicked(true); }},
};

TEST_F(FramingAgreement, TheServerKeepsWhatTheCellShowed) {
  // A landscape (width filled), a portrait (turned) and a panorama (height
  // filled), each large enough that the cell holds a reduced preview.
  const QString photos[] = {Photo("landscape.jpg", Blocks(3200, 2400, 1)),
                            Photo("portrait.jpg", Blocks(2400, 3200, 2)),
                            Photo("panorama.jpg", Blocks(4000, 1800, 3))};
  // A 152 x 102 mm print stored either way round (baskieni 152 or 102).
  for (const QSize print : {QSize(1520, 1020), QSize(1020, 1520)})
    for (const QString& photo : photos)
      for (const Framing& framing : kFramings) Check(photo, framing, print);
}

// A biometric or identity crop's row records its channel's print size in
// millimetres as the panel, zoom 1 and no scroll: the part of the crop that
// the panel sends, and its crop view shows, is printed whole.
TEST_F(FramingAgreement, TheServerPrintsTheWholePartOfACropThatTheBiometricPanelSends) {
  struct Case {
    QSize crop;
    int baskieni, baskiboyu;
  };
  unsigned seed = 10;
  for (const Case& c :
       {Case{{251, 317}, 35, 45}, Case{{419, 558}, 35, 45}, Case{{371, 417}, 50, 60},
        Case{{419, 558}, 60, 50}, Case{{419, 558}, 100, 150}, Case{{350, 450}, 45, 35},
        Case{{900, 400}, 35, 45}}) {
    SCOPED_TRACE(testing::Message() << c.crop.width() << "x" << c.crop.height() << " on "
                                    << c.baskieni << "x" << c.baskiboyu);
    printjob::TChannelLayout channel;
    channel.baskieni = c.baskieni;
    channel.baskiboyu = c.baskiboyu;
    channel.pwidth = c.baskieni * 10;
    channel.pheight = c.baskiboyu * 10;
    const imaging::Image crop = Blocks(c.crop.width(), c.crop.height(), seed++);
    imaging::Image shown = imaging::Crop(crop, station::PrintedPart(crop.Size(), channel));
    const QString path = Photo("crop.png", shown);
    if (printjob::NeedsPortraitTurn(shown.Size())) imaging::Rotate(shown, printjob::kPortraitTurn);

    server::TServerJob job;
    job.yol = path;
    job.zoom = 1;
    const QSize panel = station::PrintPanel(channel);
    job.panelw = panel.width();
    job.panelh = panel.height();
    job.layout = channel;
    server::WorkingView view;
    server::PreparePhoto(job, NeutralColours(), view, QDir(dir.path()).filePath("pk.bmp"));
    ExpectSamePicture(shown, view.image);
  }
}

}  // namespace
