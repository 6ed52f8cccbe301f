// Imaging benchmarks: each figure is printed beside the same work done by the
// command-line tools a studio would otherwise use, measured in this run on
// the same files, which the benchmark makes itself (a 6000 x 4000
// photographic JPEG of quality 92 and its portrait twin). Our code runs in
// this process; each tool's start-up (the same command on a 16 x 16 JPEG,
// timed in turn with it) is taken off its figure, so neither side counts one.
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/benchtools.h"
#include "imaging/facefinder.h"
#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "imaging/viewgeometry.h"

namespace {

using namespace benchtools;

constexpr int kLongSide = 1794;  // a 152 mm print at 11.8 pixels per millimetre
constexpr int kShortSide = 1204;

std::function<void()> Tool(std::vector<std::string> args) {
  return [args] { Run(args); };
}

// The server's preparation of a full-size portrait photograph for a
// 152 x 102 mm print: decode, turn to landscape, Hermite resample of the long
// side, crop to the print, save.
void Prepare(const QString& in, const QString& out, bool shrink_on_load) {
  Image img =
      shrink_on_load ? imaging::LoadAtLeast(in, QSize(kShortSide, kShortSide)) : imaging::Load(in);
  if (img.Width() <= img.Height()) imaging::Rotate(img, -90);
  imaging::Resample(img, kLongSide, -1);
  imaging::ViewGeometry view(QSize(kLongSide, kShortSide), img.Size());
  view.SetZoom(100);
  view.CenterImage();
  img = imaging::Crop(img, view.CropRect());
  img.SetDpi(300);
  imaging::Save(img, out);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 2 && args[1] == "--baseline") {
    std::printf("%ld\n", PeakKb());
    return 0;
  }
  if (args.size() >= 4 && args[1] == "--prepare") {
    Prepare(args[2], args[3], args.size() >= 5 && args[4] == "shrink");
    std::printf("%ld\n", PeakKb());
    return 0;
  }

  QTemporaryDir dir;
  const QString landscape = dir.filePath("landscape.jpg"), portrait = dir.filePath("portrait.jpg");
  {
    Image photo = MakePhoto(6000, 4000);
    SaveJpeg(photo, landscape);
    imaging::Rotate(photo, 90);
    PasteFace(photo, QStringLiteral(RAVELT_SOURCE_DIR "/tests/data/portrait-astronaut.png"));
    SaveJpeg(photo, portrait);
  }
  const QString tiny = dir.filePath("tiny.jpg");
  SaveJpeg(MakePhoto(16, 16), tiny);
  const std::string t = tiny.toStdString();
  std::printf("files: %s (%.1f MB), %s (%.1f MB)\n", qPrintable(landscape),
              QFileInfo(landscape).size() / 1e6, qPrintable(portrait),
              QFileInfo(portrait).size() / 1e6);
  const std::string l = landscape.toStdString(), p = portrait.toStdString();
  const std::string out_dir = dir.path().toStdString();

  // 1. Preview load for a 1000 x 1000 target.
  const auto load = TimeInTurn({[&] { (void)imaging::LoadPreview(landscape, QSize(1000, 1000)); },
                                Tool({"djpeg", "-scale", "1/4", "-outfile", "/dev/null", l}),
                                Tool({"djpeg", "-scale", "1/4", "-outfile", "/dev/null", t})});
  const double preview = load[0], djpeg = load[1] - load[2];
  Report("preview load 1000x1000 (DCT 1/4)", preview, "djpeg -scale 1/4", djpeg, "<= 1.2x",
         preview <= 1.2 * djpeg);

  // 2. Full-size preparation of the portrait.
  const QString pk = dir.filePath("pk.bmp");
  const std::string size = std::to_string(kShortSide) + "x" + std::to_string(kLongSide);
  const auto vipsOn = [&](const std::string& in) {
    return Tool({"vipsthumbnail", in, "-s", size, "-m", "centre", "-o", out_dir + "/vips.ppm"});
  };
  const auto magickOn = [&](const std::string& in) {
    return Tool({"convert-im6.q16", in, "-filter", "Hermite", "-resize", size + "^", "-gravity",
                 "center", "-extent", size, out_dir + "/magick.ppm"});
  };
  const auto prep =
      TimeInTurn({[&] { Prepare(portrait, pk, false); }, [&] { Prepare(portrait, pk, true); },
                  vipsOn(p), vipsOn(t), magickOn(p), magickOn(t)});
  const double full = prep[0], shrink = prep[1], vips = prep[2] - prep[3],
               magick = prep[4] - prep[5];
  Report("prepare: full decode, turn, resample, crop", full, "vipsthumbnail", vips, "<= 1x",
         full <= vips);
  Report("prepare: full decode, turn, resample, crop", full, "convert -filter Hermite", magick,
         "<= 1/3x", full * 3 <= magick);
  Report("prepare: DCT-scaled decode, same steps", shrink, "vipsthumbnail", vips, "<= 1x",
         shrink <= vips);
  Report("prepare: DCT-scaled decode, same steps", shrink, "convert -filter Hermite", magick,
         "<= 1/3x", shrink * 3 <= magick);

  // 3. The five strip corrections on a 1500 x 1000 preview.
  Image small = imaging::LoadPreview(landscape, QSize(1000, 1000));
  const imaging::StripValues values{5, -10, 15, 1.3, 2};
  imaging::Table plain;
  for (int v = 0; v < 256; ++v) plain[v] = static_cast<uint8_t>(255 - v);
  const auto strip = TimeInTurn({[&] { imaging::ApplyStripCorrections(small, values); },
                                 [&] {
                                   uchar* const bits = small.Bits();
                                   const qsizetype bpl = small.BytesPerLine();
                                   const int bytes = small.Width() * 3, rows = small.Height();
                                   for (int y = 0; y < rows; ++y) {
                                     uchar* row = bits + y * bpl;
                                     for (int i = 0; i < bytes; ++i) row[i] = plain[row[i]];
                                   }
                                 }},
                                31);
  const double fused = strip[0], one_pass = strip[1];
  Report("five strip corrections, 1500x1000", fused, "one plain table pass", one_pass, "<= 2x",
         fused <= 2 * one_pass);

  // 4. Face search on the 4000 x 6000 portrait with divisor 10.
  Image face_photo = imaging::Load(portrait);
  imaging::FaceFinder finder;
  const auto load_start = Clock::now();
  finder.AddClassifier(":FRONTALFACEALT");
  const double cascade_ms = Millis(Clock::now() - load_start);
  finder.SetMinNeighbours(4);
  finder.SetDivisor(10);
  const double search = TimeIt([&] { finder.Find(imaging::SearchImage(face_photo)); });
  std::printf("%-44s %8.1f ms   (cascade load %.1f ms, %zu face(s) found)\n",
              "face search 4000x6000, divisor 10", search, cascade_ms,
              finder.FoundRectangles().size());

  // 5. Peak memory of the full-size preparation, in a fresh process.
  const std::string self = QCoreApplication::applicationFilePath().toStdString();
  const long base_kb = ChildPeakKb(self, "--baseline");
  const long full_kb = ChildPeakKb(self, "--prepare " + p + " " + pk.toStdString());
  const long shrink_kb = ChildPeakKb(self, "--prepare " + p + " " + pk.toStdString() + " shrink");
  const double decoded_mb = 6000.0 * 4000 * 3 / (1024 * 1024);
  for (const auto& [what, kb] :
       {std::pair{"full decode", full_kb}, {"DCT-scaled decode", shrink_kb}}) {
    const double mb = (kb - base_kb) / 1024.0;
    std::printf("%-44s %8.1f MB   decoded image %.1f MB   ratio %.2f   target <= 2.5x: %s\n",
                (std::string("peak memory of preparation, ") + what).c_str(), mb, decoded_mb,
                mb / decoded_mb, mb <= 2.5 * decoded_mb ? "met" : "NOT MET");
  }
  return 0;
}
