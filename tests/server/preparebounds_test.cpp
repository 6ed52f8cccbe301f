// The preparation's bounds: only the shown part of a much enlarged
// photograph is brought to print size (the same pixels as the whole way),
// rows whose framing values make no print are refused naming the column and
// its value, and extreme rows stay within a memory limit.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <functional>
#include <vector>

#include "imaging/imagefile.h"
#include "server/preparephoto.h"
#include "serverfixture.h"
#include "tests/imaging/testimages.h"

namespace server::test {
namespace {

TServerJob Job(const QString& photo, double zoom, double divisor = 0) {
  return FramedJob(photo, zoom, divisor);
}

class PrepareBounds : public ::testing::Test {
 protected:
  imaging::Image Prepared(TServerJob job, FitWay way) {
    WorkingView view;
    PreparePhoto(job, colours, view, folder.Path("img/pk.bmp"), way);
    return view.image;
  }
  // The message of the refusal of job, or "" when it prints.
  QString Refusal(TServerJob job) {
    try {
      Prepared(job, FitWay::kByBound);
    } catch (const JobError& e) {
      return e.message();
    }
    return {};
  }
  QString Save(const QString& name, const imaging::Image& image) {
    imaging::Save(image, folder.Path(name));
    return folder.Path(name);
  }
  ServerFolder folder;
  NeutralColours colours;
};

// Enlarged, scrolled, turned, sharpened, levelled, from JPEG and PNG, with
// white beside the photograph: the shown part alone gives the whole way's
// print pixel for pixel.
TEST_F(PrepareBounds, TheShownPartAloneGivesTheWholeWaysPrint) {
  const QString png = Save("grain.png", imaging::test::Photo(600, 400));
  const QString jpeg = Save("grain.jpg", imaging::test::Photo(900, 600, 3));
  const QString portrait = Save("tall.png", imaging::test::Photo(300, 450, 5));
  struct Case {
    const char* what;
    TServerJob job;
  };
  std::vector<Case> cases = {
      {"zoomed in, scrolled", Job(png, 0.5)},       {"far in", Job(png, 0.13)},
      {"jpeg, sharpened", Job(jpeg, 0.37)},         {"portrait turned", Job(portrait, 0.45)},
      {"zoomed out, white around", Job(png, 2, 2)}, {"as filled", Job(jpeg, 1)},
  };
  cases[0].job.scrollX = 123;
  cases[0].job.scrollY = 45;
  cases[1].job.scrollX = 100000;  // clamped to the right edge
  cases[2].job.sharp = 7;
  cases[2].job.scrollY = 70;
  cases[3].job.durum = true;
  cases[3].job.sharp = 3;
  cases[3].job.scrollX = 40;
  cases[5].job.sharp = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const imaging::Image whole = Prepared(c.job, FitWay::kWhole);
    const imaging::Image part = Prepared(c.job, FitWay::kShownPart);
    ASSERT_EQ(part.Size(), whole.Size());
    EXPECT_TRUE(part == whole);
  }
}

// A JPEG larger than its fit is decoded in bands and resampled as they come
// on the whole way; the shown part's way decodes it whole: the same print.
TEST_F(PrepareBounds, AJpegDecodedInBandsGivesTheShownPartsPrint) {
  const QString landscape = Save("camera.jpg", imaging::test::Photo(3001, 1999, 9));
  const QString portrait = Save("upright.jpg", imaging::test::Photo(1999, 3001, 8));
  std::vector<TServerJob> jobs = {Job(landscape, 1), Job(landscape, 0.8), Job(landscape, 2, 2),
                                  Job(portrait, 1)};
  jobs[1].scrollX = 77;
  jobs[1].sharp = 4;
  jobs[2].durum = true;
  for (const TServerJob& job : jobs) {
    SCOPED_TRACE(QStringLiteral("%1 at zoom %2").arg(job.yol).arg(job.zoom).toStdString());
    const imaging::Image whole = Prepared(job, FitWay::kWhole);
    const imaging::Image part = Prepared(job, FitWay::kShownPart);
    ASSERT_EQ(part.Size(), whole.Size());
    EXPECT_TRUE(part == whole);
  }
}

TEST_F(PrepareBounds, RowsThatMakeNoPrintAreRefusedNamingColumnAndValue) {
  const QString photo = Save("p.png", imaging::test::Photo(600, 400));
  struct Case {
    const char* expected;  // after "Baskı işi <photo>: "
    std::function<void(TServerJob&)> change;
  };
  const Case cases[] = {
      {"zoom sütunu: 0 bir yakınlaştırma değeri değil", [](TServerJob& j) { j.zoom = 0; }},
      {"zoom sütunu: -1 bir yakınlaştırma değeri değil", [](TServerJob& j) { j.zoom = -1; }},
      {"zoom sütunu: 1E-9 fotoğrafı 1", [](TServerJob& j) { j.zoom = 1e-9; }},
      {"panelw sütunu: 0 0'dan büyük değil", [](TServerJob& j) { j.panelw = 0; }},
      {"panelh sütunu: -5 0'dan büyük değil", [](TServerJob& j) { j.panelh = -5; }},
      {"pheight sütunu: -1020 0'dan büyük bir baskı ölçüsü değil",
       [](TServerJob& j) { j.layout.pheight = -1020; }},
      {"pwidth sütunu: 0 0'dan büyük bir baskı ölçüsü değil",
       [](TServerJob& j) { j.layout.pwidth = 0; }},
      {"printersagsol sütunu: -2 bir baskı ölçüsü böleni değil",
       [](TServerJob& j) { j.printersagsol = -2; }},
      {"printeraltust sütunu: 1E20 yüksekliği ",
       [](TServerJob& j) { j.printeraltust = 1e20; }},
      {"kadraj (zoom 100, printersagsol 0, printeraltust 0, panelw 237, panelh 158 sütunları) ",
       [](TServerJob& j) { j.zoom = 100; }},
      {"kadraj (zoom 3, printersagsol 1, printeraltust 1, panelw 237, panelh 158 sütunları) "
       "5382 x 3588 piksel gösteriyor, baskının 1794 x 1204 pikselinin 2 katından fazla",
       [](TServerJob& j) {
         j.zoom = 3;
         j.printersagsol = j.printeraltust = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TServerJob job = Job(photo, 1);
    c.change(job);
    EXPECT_TRUE(Refusal(job).startsWith("Baskı işi " + photo + ": " + c.expected))
        << Refusal(job).toStdString();
  }
  colours.gamma = "0";
  EXPECT_TRUE(Refusal(Job(photo, 1))
                  .startsWith("Baskı işi " + photo + ": renkL sütunu: 0 bir gama değeri değil"));
  colours.gamma = "1";
  TServerJob unnamed = Job("", 0);
  EXPECT_TRUE(Refusal(unnamed).startsWith(
      "Fotoğraf adı olmayan baskı işi: zoom sütunu: 0 bir yakınlaştırma değeri değil"))
      << Refusal(unnamed).toStdString();
  // Zoomed out as the station writes it (the divisors follow the zoom): a print.
  EXPECT_EQ(Refusal(Job(photo, 100, 100)), "");
}

// The photograph is read before the colour values: a row whose photograph
// is missing or cut short reports the photograph even when its renkL is
// bad, in both ways of bringing it to print size.
TEST_F(PrepareBounds, AnUnreadablePhotographIsReportedBeforeBadColourValues) {
  const QString photo = Save("p.png", imaging::test::Photo(600, 400));
  QFile whole(photo);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QString cut = folder.Path("cut.png");
  QFile half(cut);
  ASSERT_TRUE(half.open(QIODevice::WriteOnly));
  half.write(whole.read(whole.size() / 2));
  half.close();
  for (const QString& unreadable : {folder.Path("none.png"), cut})
    for (const char* gamma : {"x", "0"})
      for (const FitWay way : {FitWay::kWhole, FitWay::kShownPart}) {
        SCOPED_TRACE(
            QString("%1 renkL %2 way %3").arg(unreadable, gamma).arg(int(way)).toStdString());
        colours.gamma = gamma;
        try {
          Prepared(Job(unreadable, 1), way);
          ADD_FAILURE() << "prepared";
        } catch (const imaging::ImageError& e) {
          EXPECT_EQ(e.File(), unreadable);
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      }
  colours.gamma = "x";  // a readable photograph: the colour value is refused
  for (const FitWay way : {FitWay::kWhole, FitWay::kShownPart}) {
    try {
      Prepared(Job(photo, 1), way);
      ADD_FAILURE() << "prepared with renkL x";
    } catch (const JobError& e) {
      EXPECT_TRUE(e.message().contains("renkL sütunu")) << e.message().toStdString();
    }
  }
}

// ---- under a memory limit ---------------------------------------------------

// A flat PNG of side x side pixels, a few hundred kilobytes however large,
// written row by row; made once per build folder.
QString FlatPng(int side) {
  const QString dir = qEnvironmentVariable("RAVELT_BINARY_DIR") + "/test-pictures";
  const QString path = QStringLiteral("%1/flat-%2.png").arg(dir).arg(side);
  if (QFile::exists(path)) return path;
  QDir().mkpath(dir);
  const QString partial = path + ".part";
  FILE* f = std::fopen(QFile::encodeName(partial).constData(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(side) * 3);
  for (int x = 0; x < side; ++x) row[size_t(x) * 3] = x < side / 2 ? 255 : 0;  // red, then black
  for (int y = 0; y < side; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  QFile::rename(partial, path);
  return path;
}

long DataKilobytes() {
  QFile status("/proc/self/status");
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmData:")) return line.mid(7).trimmed().split(' ').first().toLong();
  return 0;
}

// Runs in the child: the process may grow by limitMb from here on; prints
// "printed W x H" or the refusal, and ends normally.
[[noreturn]] void PrepareWithin(TServerJob job, const QString& output, long limitMb) {
  const rlim_t bytes = rlim_t(DataKilobytes() + limitMb * 1024) * 1024;
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_DATA, &limit);
  NeutralColours colours;
  WorkingView view;
  try {
    PreparePhoto(job, colours, view, output);
    std::fprintf(stderr, "printed %d x %d\n", view.image.Width(), view.image.Height());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "refused: %s\n", e.what());
  }
  std::exit(0);
}

// Rows that used to take gigabytes: each prints or is refused by its rule
// in a child process that may grow by 300 MB, never killed, never out of
// memory.
TEST_F(PrepareBounds, ExtremeRowsPrintOrAreRefusedWithinAMemoryLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const QString jpeg = Save("camera.jpg", imaging::test::Photo(3000, 2000));
  const QString big = FlatPng(8000);
  const QString out = folder.Path("img/pk.bmp");
  struct Case {
    TServerJob job;
    const char* outcome;
  };
  const Case cases[] = {
      {Job(jpeg, 1e-9), "refused: Baskı işi .*: zoom sütunu: 1E-9 fotoğrafı .* büyütüyor"},
      {Job(jpeg, 1e-5), "refused: Baskı işi .*: zoom sütunu: 0.00001 fotoğrafı .* büyütüyor"},
      {Job(jpeg, 2e-5), "printed 179[0-9] x 1196"},
      {Job(jpeg, 1e-4), "printed 179[0-9] x 1196"},
      {Job(jpeg, 100), "refused: Baskı işi .*: kadraj .* gösteriyor"},
      {Job(big, 1), "printed 1794 x 1196"},
      {Job(big, 0.01), "printed 179[0-9] x 1196"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    EXPECT_EXIT(PrepareWithin(c.job, out, 300), ::testing::ExitedWithCode(0), c.outcome);
  }
}

}  // namespace
}  // namespace server::test
