// The road of a batch from the multi-photo editor to paper: photographs
// framed in the real editor (off screen) in several ways, sent, and printed
// by the built raveltK35 on the cups-pdf queue. Each printed page must show
// the part of the photograph that its cell showed.
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QWheelEvent>

#include "imaging/imagefile.h"
#include "station/editor/multieditor.h"
#include "station/mainwindow/mainwindow.h"
#include "station/stationstate.h"
#include "station/widgets/zoomview.h"
#include "station/windowrefs.h"
#include "stationwindows.h"
#include "tests/printer/printed_pdf.h"
#include "tests/support/mouse.h"
#include "tests/support/serverrun.h"

using namespace stationtest;

namespace {

// A photograph whose every part looks different: red rises to the right,
// green downwards, and blue blocks of a checker tell neighbouring parts apart.
QString PatternPhoto(const QString& path, int w, int h) {
  imaging::Image image(w, h);
  const int block = std::max(w, h) / 12;
  for (int y = 0; y < h; ++y) {
    uchar* p = image.Row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      p[0] = uchar(30 + 200 * x / w);
      p[1] = uchar(30 + 200 * y / h);
      p[2] = uchar(((x / block + y / block) % 2) ? 40 : 170);
    }
  }
  imaging::Save(image, path, 92);
  return path;
}

// Two pictures at one small size: the mean difference of their channels.
double Difference(const QImage& a, const QImage& b) {
  const QSize size(60, 40);
  const QImage sa = a.convertToFormat(QImage::Format_RGB888)
                        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage sb = b.convertToFormat(QImage::Format_RGB888)
                        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  double sum = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      const QColor ca = sa.pixelColor(x, y), cb = sb.pixelColor(x, y);
      sum += std::abs(ca.red() - cb.red()) + std::abs(ca.green() - cb.green()) +
             std::abs(ca.blue() - cb.blue());
    }
  return sum / (3.0 * size.width() * size.height());
}

void Wheel(QWidget* view, int notches) {
  for (int i = 0; i < std::abs(notches); ++i) testsupport::Wheel(view, notches > 0 ? 120 : -120);
}

void Drag(QWidget* view, QPoint by) {
  const QPointF from(150, 100);
  testsupport::Drag(view, from, from + QPointF(by));
}

class EditorPrint : public StationWindows {
 protected:
  void SetUp() override {
    StationWindows::SetUp();
    if (!testsupport::HasPrintEnvironment())
      GTEST_SKIP() << "needs RAVELT_PDF_DIR and RAVELT_PROGRAM_FOLDER (scripts/test)";
    name = QString("EP%1x%2")
               .arg(QCoreApplication::applicationPid())
               .arg(QRandomGenerator::global()->bounded(100000));
    // A 152 x 102 mm package of one print on a page of its size.
    Row channel = Channel(name, 1);
    for (auto [column, value] : {std::pair{"rulo", 152},
                                 {"kesimboyu", 102},
                                 {"baskieni", 152},
                                 {"baskiboyu", 102},
                                 {"pwidth", 1520},
                                 {"pheight", 1020},
                                 {"stepX", 1},
                                 {"stepY", 1},
                                 {"boslukX", 0},
                                 {"boslukY", 0},
                                 {"solbosluk", 0},
                                 {"ustbosluk", 0},
                                 {"sharp", 0},
                                 {"hue", 0},
                                 {"sat", 0}})
      channel[column] = value;
    Start({channel}, name);
    QDir(folder.path()).mkpath("KNL");
    testsupport::WriteChannelSetup(File("KNL/" + name + ".cfg"), "RaveltPDF", 1020, 1520);
    ShowMain();
  }
  void TearDown() override {
    if (Form1) delete Form1.get();
    StationWindows::TearDown();
  }

  void Focus(TForm1* e, QWidget* view) {
    e->activateWindow();
    QApplication::setActiveWindow(e);
    view->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
  }

  QString name;
};

TEST_F(EditorPrint, EachPrintShowsWhatItsCellShowed) {
  const QString landscape = PatternPhoto(File("landscape.jpg"), 2400, 1600);
  const QString panorama = PatternPhoto(File("panorama.jpg"), 3000, 1200);
  const QString portrait = PatternPhoto(File("portrait.jpg"), 1600, 2400);
  dialogs.fileAnswers.push_back({landscape, landscape, landscape, panorama, portrait, portrait});
  Click(main, "sBitBtn1");
  ASSERT_TRUE(Form1.Exists());
  TForm1* e = Form1.get();
  const PhotoCells& cells = e->Cells();
  // Cell 1 stays filled. Cell 2: zoomed in and panned.
  Focus(e, cells[1]->ImageEnView1);
  Wheel(cells[1]->ImageEnView1, 60);
  Drag(cells[1]->ImageEnView1, QPoint(-70, -35));
  // Cell 3: zoomed out beyond the fill.
  Focus(e, cells[2]->ImageEnView1);
  Wheel(cells[2]->ImageEnView1, -40);
  // Cell 4: a panorama, shown whole (fit box).
  cells[3]->cxCheckBox1->click();
  // Cell 5: a portrait, filled. Cell 6: a portrait zoomed in and panned.
  Focus(e, cells[5]->ImageEnView1);
  Wheel(cells[5]->ImageEnView1, 45);
  Drag(cells[5]->ImageEnView1, QPoint(50, 20));

  // What each cell shows: its whole view, which is the recorded print area.
  const QSize area(StationState.PrintAreaWidth, StationState.PrintAreaHeight);
  std::vector<QImage> shown;
  for (TFrame2* cell : cells) {
    const QImage view = cell->ImageEnView1->grab().toImage();
    EXPECT_EQ(view.size(), area);
    shown.push_back(view);
  }
  EXPECT_GT(cells[2]->Recorded().zoom.toDouble(), 1.2);
  EXPECT_LT(cells[1]->Recorded().zoom.toDouble(), 0.8);
  e->sBitBtn1->click();
  ASSERT_FALSE(Form1.Exists());

  testsupport::ServerProcess server(folder.path());
  ASSERT_TRUE(server.Start());
  const QStringList pdfs = testsupport::WaitForPdfs(name, 1, 120);
  ASSERT_EQ(pdfs.size(), 1) << server.Errors().toStdString();
  ASSERT_EQ(testsupport::ReadPdfInfo(pdfs[0]).pages, 6);
  const char* framings[] = {"filled", "zoomed in and panned", "zoomed out",
                            "fitted", "portrait filled",      "portrait zoomed in and panned"};
  for (int i = 0; i < 6; ++i) {
    // The print lies on the page turned a quarter to the left; turned back
    // it is the print area again.
    const QImage page = printtest::RenderPage(pdfs[0], i + 1, 150);
    ASSERT_FALSE(page.isNull());
    const QImage print = page.transformed(QTransform().rotate(90));
    const double own = Difference(print, shown[i]);
    EXPECT_LT(own, 12) << framings[i];
    // ... and clearly not what any other cell showed.
    for (int j = 0; j < 6; ++j)
      if (j != i) {
        EXPECT_GT(Difference(print, shown[j]), own + 10) << framings[i] << " / " << j;
      }
  }
}

}  // namespace
