// Imaging benchmarks: each figure is printed beside the same work done by the
// command-line tools a studio would otherwise use, measured in this run on
// the same files, which the benchmark makes itself (a 6000 x 4000
// photographic JPEG of quality 92 and its portrait twin).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

#include "imaging/facefinder.h"
#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "imaging/viewgeometry.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using imaging::Image;

constexpr int kRuns = 7;
constexpr int kLongSide = 1794;  // a 152 mm print at 11.8 pixels per millimetre
constexpr int kShortSide = 1204;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Once(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Millis(Clock::now() - start);
}

double TimeIt(const std::function<void()>& work, int runs = kRuns) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(Once(work));
  return Median(times);
}

// Medians of works run in turn, so that both see the same load of the machine.
std::vector<double> TimeInTurn(const std::vector<std::function<void()>>& works, int runs = kRuns) {
  std::vector<std::vector<double>> times(works.size());
  for (int i = 0; i < runs; ++i)
    for (size_t w = 0; w < works.size(); ++w) times[w].push_back(Once(works[w]));
  std::vector<double> medians;
  for (auto& t : times) medians.push_back(Median(t));
  return medians;
}

// Runs a program with its output thrown away.
void Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(1);
  }
}

std::function<void()> Tool(std::vector<std::string> args) {
  return [args] { Run(args); };
}

// This process's peak resident memory in kB (VmHWM).
long PeakKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

// Runs this benchmark in a fresh process for one piece of work and reads the
// peak memory it prints.
long ChildPeakKb(const std::string& self, const std::string& args) {
  FILE* pipe = popen((self + " " + args).c_str(), "r");
  long kb = 0;
  if (!pipe || std::fscanf(pipe, "%ld", &kb) != 1) kb = 0;
  if (pipe) pclose(pipe);
  return kb;
}

// Smooth light with shapes, texture and sensor grain: compresses like a
// photograph (a few bits per pixel at quality 92).
Image MakePhoto(int w, int h) {
  Image img(w, h);
  std::mt19937 rng(42);
  std::normal_distribution<double> grain(0.0, 5.0);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  struct Blob {
    double x, y, r, cr, cg, cb;
  };
  std::vector<Blob> blobs;
  for (int i = 0; i < 40; ++i)
    blobs.push_back({u(rng) * w, u(rng) * h, (0.03 + u(rng) * 0.15) * w, u(rng), u(rng), u(rng)});
  for (int y = 0; y < h; ++y) {
    uchar* p = img.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      double r = 0.55 + 0.25 * std::sin(x * 0.0011) * std::cos(y * 0.0017);
      double g = 0.45 + 0.2 * std::cos(x * 0.0007 + y * 0.0009);
      double b = 0.5 + 0.2 * std::sin(y * 0.0013);
      for (const Blob& bl : blobs) {
        const double dx = x - bl.x, dy = y - bl.y;
        if (std::abs(dx) > bl.r || std::abs(dy) > bl.r) continue;
        const double d2 = (dx * dx + dy * dy) / (bl.r * bl.r);
        if (d2 < 1) {
          const double k = 0.6 * (1 - d2);
          r += k * (bl.cr - r);
          g += k * (bl.cg - g);
          b += k * (bl.cb - b);
        }
      }
      const double texture =
          0.04 * std::sin(x * 0.21 + 3 * std::sin(y * 0.05)) * std::sin(y * 0.17);
      const double n = grain(rng);
      p[0] = static_cast<uchar>(std::clamp(255 * (r + texture) + n, 0.0, 255.0));
      p[1] = static_cast<uchar>(std::clamp(255 * (g + texture) + n, 0.0, 255.0));
      p[2] = static_cast<uchar>(std::clamp(255 * (b + texture) + n, 0.0, 255.0));
    }
  }
  return img;
}

void SaveJpeg(const Image& img, const QString& path) {
  QImageWriter writer(path, "jpeg");
  writer.setQuality(92);
  if (!writer.write(img.Q())) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
}

// A face to find: the test portrait, enlarged into the middle of the picture.
void PasteFace(Image& img, const QString& portrait_path) {
  if (!QFile::exists(portrait_path)) return;
  Image face = imaging::Load(portrait_path);
  imaging::Resample(face, img.Width() * 3 / 4, -1);
  const int x0 = (img.Width() - face.Width()) / 2, y0 = (img.Height() - face.Height()) / 3;
  for (int y = 0; y < face.Height() && y0 + y < img.Height(); ++y)
    std::memcpy(img.Row(y0 + y) + x0 * 3, face.Row(y), static_cast<size_t>(face.Width()) * 3);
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

void Report(const char* what, double ours, const char* tool, double theirs, const char* target,
            bool met) {
  std::printf("%-44s %8.1f ms   %-28s %8.1f ms   ratio %.2f   target %s: %s\n", what, ours, tool,
              theirs, ours / theirs, target, met ? "met" : "NOT MET");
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
  std::printf("files: %s (%.1f MB), %s (%.1f MB)\n", qPrintable(landscape),
              QFileInfo(landscape).size() / 1e6, qPrintable(portrait),
              QFileInfo(portrait).size() / 1e6);
  const std::string l = landscape.toStdString(), p = portrait.toStdString();
  const std::string out_dir = dir.path().toStdString();

  // 1. Preview load for a 1000 x 1000 target.
  const auto load = TimeInTurn({[&] { (void)imaging::LoadPreview(landscape, QSize(1000, 1000)); },
                                Tool({"djpeg", "-scale", "1/4", "-outfile", "/dev/null", l})});
  const double preview = load[0], djpeg = load[1];
  Report("preview load 1000x1000 (DCT 1/4)", preview, "djpeg -scale 1/4", djpeg, "<= 1.2x",
         preview <= 1.2 * djpeg);

  // 2. Full-size preparation of the portrait.
  const QString pk = dir.filePath("pk.bmp");
  const std::string size = std::to_string(kShortSide) + "x" + std::to_string(kLongSide);
  const auto prep = TimeInTurn(
      {[&] { Prepare(portrait, pk, false); }, [&] { Prepare(portrait, pk, true); },
       Tool({"vipsthumbnail", p, "-s", size, "-m", "centre", "-o", out_dir + "/vips.ppm"}),
       Tool({"convert-im6.q16", p, "-filter", "Hermite", "-resize", size + "^", "-gravity",
             "center", "-extent", size, out_dir + "/magick.ppm"})});
  const double full = prep[0], shrink = prep[1], vips = prep[2], magick = prep[3];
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
