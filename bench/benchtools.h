#pragma once

// What the benchmarks share: timing in turn with medians, running a
// command-line tool, peak memory, a photographic test picture with the test
// portrait's face pasted in, and the report line that prints a figure beside
// its anchor.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QFile>
#include <QImageWriter>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "imaging/image.h"
#include "imaging/imagefile.h"
#include "imaging/operations.h"

extern char** environ;

namespace benchtools {

using Clock = std::chrono::steady_clock;
using imaging::Image;

constexpr int kRuns = 7;

inline double Millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline double Once(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return Millis(Clock::now() - start);
}

inline double TimeIt(const std::function<void()>& work, int runs = kRuns) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(Once(work));
  return Median(times);
}

// Medians of works run in turn, so that both see the same load of the machine.
inline std::vector<double> TimeInTurn(const std::vector<std::function<void()>>& works,
                                      int runs = kRuns) {
  std::vector<std::vector<double>> times(works.size());
  for (int i = 0; i < runs; ++i)
    for (size_t w = 0; w < works.size(); ++w) times[w].push_back(Once(works[w]));
  std::vector<double> medians;
  for (auto& t : times) medians.push_back(Median(t));
  return medians;
}

// Starts a program with its output thrown away.
inline pid_t Spawn(const std::vector<std::string>& args) {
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
  return pid;
}

// Waits for a started program; a failure ends the benchmark.
inline void Wait(pid_t pid, const std::string& name) {
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", name.c_str());
    std::exit(1);
  }
}

// Runs a program with its output thrown away; a failure ends the benchmark.
inline void Run(const std::vector<std::string>& args) { Wait(Spawn(args), args[0]); }

// Runs the programs side by side, each a process of its own, and waits for
// them all.
inline void RunTogether(const std::vector<std::vector<std::string>>& commands) {
  std::vector<pid_t> started;
  for (const auto& args : commands) started.push_back(Spawn(args));
  for (size_t i = 0; i < started.size(); ++i) Wait(started[i], commands[i][0]);
}

// The processor time, user and system, of the children waited for so far (ms).
inline double ChildrenCpuMs() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// A size in kB from this process's status (VmHWM, VmRSS).
inline long StatusKb(const std::string& key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  const std::string format = key + ": %ld kB";
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, format.c_str(), &kb) == 1) break;
  std::fclose(f);
  return kb;
}

// This process's peak resident memory in kB (VmHWM).
inline long PeakKb() { return StatusKb("VmHWM"); }

// Makes the peak resident memory start afresh from the present size.
inline void ResetPeak() {
  FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (!f) return;
  std::fputs("5", f);
  std::fclose(f);
}

// Runs this benchmark in a fresh process for one piece of work and reads the
// peak memory it prints.
inline long ChildPeakKb(const std::string& self, const std::string& args) {
  FILE* pipe = popen((self + " " + args).c_str(), "r");
  long kb = 0;
  if (!pipe || std::fscanf(pipe, "%ld", &kb) != 1) kb = 0;
  if (pipe) pclose(pipe);
  return kb;
}

// Smooth light with shapes, texture and sensor grain: compresses like a
// photograph (a few bits per pixel at quality 92).
inline Image MakePhoto(int w, int h) {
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

inline void SaveJpeg(const Image& img, const QString& path) {
  QImageWriter writer(path, "jpeg");
  writer.setQuality(92);
  if (!writer.write(img.Q())) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
}

// A face to find: the test portrait, enlarged into the middle of the picture.
inline void PasteFace(Image& img, const QString& portrait_path) {
  if (!QFile::exists(portrait_path)) return;
  Image face = imaging::Load(portrait_path);
  imaging::Resample(face, img.Width() * 3 / 4, -1);
  const int x0 = (img.Width() - face.Width()) / 2, y0 = (img.Height() - face.Height()) / 3;
  for (int y = 0; y < face.Height() && y0 + y < img.Height(); ++y)
    std::memcpy(img.Row(y0 + y) + x0 * 3, face.Row(y), static_cast<size_t>(face.Width()) * 3);
}

inline void Report(const char* what, double ours, const char* tool, double theirs,
                   const char* target, bool met) {
  std::printf("%-44s %8.1f ms   %-28s %8.1f ms   ratio %.2f   target %s: %s\n", what, ours, tool,
              theirs, ours / theirs, target, met ? "met" : "NOT MET");
}

// A figure beside another anchor, shown for comparison, without a target.
inline void ReportBeside(const char* what, double ours, const char* tool, double theirs) {
  std::printf("%-44s %8.1f ms   %-28s %8.1f ms   ratio %.2f   (for comparison)\n", what, ours, tool,
              theirs, ours / theirs);
}

}  // namespace benchtools
