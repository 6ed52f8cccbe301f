// Photo cell benchmarks, each figure beside its anchor measured in the same
// run on the same files (a 6000 x 4000 photographic JPEG of quality 92,
// which the benchmark makes itself):
//   1. a strip click on a cell holding its preview (restore, copy, five
//      corrections) beside one plain 256-entry table pass over its pixels;
//   2. a group of six such photographs loaded into six cells (previews,
//      turn, fill) beside six `djpeg -scale 1/4` runs one after another;
//   3. the peak memory of six cells holding their previews beside the
//      previews' decoded bytes.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "station/editor/photocell.h"
#include "station/editor/photoprefetch.h"
#include "station/stationstate.h"
#include "station/widgets/colourstrip.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 7;
constexpr int kGroup = 6;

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

// Medians of works run in turn, so that both see the same load of the machine.
std::vector<double> TimeInTurn(const std::vector<std::function<void()>>& works, int runs = kRuns) {
  std::vector<std::vector<double>> times(works.size());
  for (int i = 0; i < runs; ++i)
    for (size_t w = 0; w < works.size(); ++w) times[w].push_back(Once(works[w]));
  std::vector<double> medians;
  for (auto& t : times) medians.push_back(Median(t));
  return medians;
}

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

long ChildPeakKb(const std::string& self, const std::string& args) {
  FILE* pipe = popen((self + " " + args).c_str(), "r");
  long kb = 0;
  if (!pipe || std::fscanf(pipe, "%ld", &kb) != 1) kb = 0;
  if (pipe) pclose(pipe);
  return kb;
}

// Smooth light, soft shapes and sensor grain: compresses like a photograph.
imaging::Image MakePhoto(int w, int h) {
  imaging::Image img(w, h);
  std::mt19937 rng(42);
  std::normal_distribution<double> grain(0.0, 5.0);
  for (int y = 0; y < h; ++y) {
    uchar* p = img.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const double r = 0.55 + 0.25 * std::sin(x * 0.0011) * std::cos(y * 0.0017);
      const double g = 0.45 + 0.2 * std::cos(x * 0.0007 + y * 0.0009);
      const double b = 0.5 + 0.2 * std::sin(y * 0.0013);
      const double t = 0.04 * std::sin(x * 0.21 + 3 * std::sin(y * 0.05)) * std::sin(y * 0.17);
      const double n = grain(rng);
      p[0] = static_cast<uchar>(std::clamp(255 * (r + t) + n, 0.0, 255.0));
      p[1] = static_cast<uchar>(std::clamp(255 * (g + t) + n, 0.0, 255.0));
      p[2] = static_cast<uchar>(std::clamp(255 * (b + t) + n, 0.0, 255.0));
    }
  }
  return img;
}

void SaveJpeg(const imaging::Image& img, const QString& path) {
  QImageWriter writer(path, "jpeg");
  writer.setQuality(92);
  if (!writer.write(img.Q())) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
}

// Six cells of the editor's design size, holding the given photographs.
struct Cells {
  std::array<std::unique_ptr<TFrame2>, kGroup> cells;
  PhotoCells wiring{};
  Cells() {
    StationState.ColourStep = 5;  // the settings' defaults
    StationState.ToneStep = 1;
    StationState.PrintAreaWidth = 409;
    StationState.PrintAreaHeight = 253;
    for (int i = 0; i < kGroup; ++i) {
      cells[i] = std::make_unique<TFrame2>(i);
      wiring[i] = cells[i].get();
    }
    for (auto& c : cells) c->SetCells(&wiring);
  }
  // Loads the group, decoding ahead on worker threads when prefetch is given.
  void Load(const QStringList& paths, station::PhotoPrefetch* prefetch) {
    if (prefetch)
      for (const QString& p : paths) prefetch->Start(p, false);
    for (int i = 0; i < kGroup; ++i) {
      cells[i]->SetPrefetch(prefetch);
      PhotoRequest r;
      r.path = paths[i];
      r.autoLevels = QStringLiteral("0");
      cells[i]->LoadPhoto(i, r);
      cells[i]->ShowViewInfo(i);
    }
  }
};

void Report(const char* what, double ours, const char* anchor, double theirs, const char* target,
            bool met) {
  std::printf("%-46s %8.2f ms   %-30s %8.2f ms   ratio %.2f   target %s: %s\n", what, ours, anchor,
              theirs, ours / theirs, target, met ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 2 && args[1] == "--cells") {
    // Six empty cells on screen, or six holding the photographs named after it.
    Cells cells;
    for (auto& c : cells.cells) c->show();
    if (args.size() > 2) {
      station::PhotoPrefetch prefetch;
      cells.Load(args.mid(2), &prefetch);
    }
    for (auto& c : cells.cells) c->repaint();  // shown, as in the editor
    std::printf("%ld\n", PeakKb());
    return 0;
  }

  QTemporaryDir dir;
  QStringList paths;
  {
    const imaging::Image photo = MakePhoto(6000, 4000);
    for (int i = 0; i < kGroup; ++i) {
      paths << dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
      SaveJpeg(photo, paths.last());
    }
  }
  std::printf("files: six of %s (%.1f MB each)\n", qPrintable(paths[0]),
              QFileInfo(paths[0]).size() / 1e6);

  // 1. A strip click on a cell holding the preview.
  {
    Cells cells;
    cells.Load(paths, nullptr);
    TFrame2& cell = *cells.cells[0];
    station::AdjustablePicture& picture = cell.Model().Picture();
    const imaging::StripValues a{5, -10, 15, 1.3, 2}, b{10, -5, 0, 0.9, -1};
    picture.ApplyColourAdjustments(a);  // the first click keeps the unadjusted copy
    bool flip = false;
    imaging::Image same = picture.Uncorrected();
    (void)same.Bits();  // a picture of its own, like the view's
    imaging::Table plain;
    for (int v = 0; v < 256; ++v) plain[v] = static_cast<uint8_t>(255 - v);
    const auto t = TimeInTurn({[&] { picture.ApplyColourAdjustments((flip = !flip) ? b : a); },
                               [&] {
                                 uchar* const bits = same.Bits();
                                 const qsizetype bpl = same.BytesPerLine();
                                 const int bytes = same.Width() * 3, rows = same.Height();
                                 for (int y = 0; y < rows; ++y) {
                                   uchar* row = bits + y * bpl;
                                   for (int i = 0; i < bytes; ++i) row[i] = plain[row[i]];
                                 }
                               }},
                              31);
    std::printf("preview %d x %d\n", same.Width(), same.Height());
    Report("strip click: restore, copy, five corrections", t[0], "one plain table pass", t[1],
           "<= 2x", t[0] <= 2 * t[1]);
    const auto click = TimeInTurn({[&] { cell.Strip->Panel2MouseDown(Qt::LeftButton); }}, 31);
    std::printf("%-46s %8.2f ms   (the whole click through the strip's button)\n",
                "strip click on Panel2", click[0]);
  }

  // 2. A group of six loaded into six cells.
  {
    std::vector<station::CellRecord> plainRecords, prefetchedRecords;
    const auto t =
        TimeInTurn({[&] {
                      Cells cells;
                      station::PhotoPrefetch prefetch;
                      cells.Load(paths, &prefetch);
                      prefetchedRecords.clear();
                      for (auto& c : cells.cells) prefetchedRecords.push_back(c->Recorded());
                    },
                    [&] {
                      for (const QString& p : paths)
                        Run({"djpeg", "-scale", "1/4", "-outfile", "/dev/null", p.toStdString()});
                    }},
                   5);
    {
      Cells cells;
      cells.Load(paths, nullptr);
      for (auto& c : cells.cells) plainRecords.push_back(c->Recorded());
    }
    bool same = plainRecords.size() == prefetchedRecords.size();
    for (size_t i = 0; same && i < plainRecords.size(); ++i)
      same = plainRecords[i].orjw == prefetchedRecords[i].orjw &&
             plainRecords[i].scrollX == prefetchedRecords[i].scrollX &&
             plainRecords[i].scrollY == prefetchedRecords[i].scrollY &&
             plainRecords[i].zoom == prefetchedRecords[i].zoom;
    Report("six photographs into six cells", t[0], "six djpeg -scale 1/4 in a row", t[1], "<= 0.5x",
           t[0] <= 0.5 * t[1]);
    std::printf("%-46s %s\n", "recorded numbers, decoded ahead vs one by one",
                same ? "identical" : "DIFFERENT");
  }

  // 3. Peak memory of six cells holding their previews, in fresh processes.
  {
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    std::string files;
    for (const QString& p : paths) files += " " + p.toStdString();
    const long empty_kb = ChildPeakKb(self, "--cells");
    const long loaded_kb = ChildPeakKb(self, "--cells" + files);
    const imaging::Image preview = station::DecodeCellPhoto(paths[0], false);
    const double previews_mb = kGroup * double(preview.ByteCount()) / (1024 * 1024);
    const double mb = (loaded_kb - empty_kb) / 1024.0;
    std::printf("%-46s %8.1f MB   six previews' pixels %.1f MB   ratio %.2f   target <= 2x: %s\n",
                "peak memory of six cells holding previews", mb, previews_mb, mb / previews_mb,
                mb <= 2 * previews_mb ? "met" : "NOT MET");
  }
  return 0;
}
