/*
 * Checks FaceFinder on real and built pictures: it finds the single face of the astronaut portrait
 * at several divisors and none in a generated landscape, finds a small face pasted on large plain
 * canvases at divisor 10, reads a photograph's pixels in place through SearchImage, and throws
 * FaceFinderError for missing cascades or unknown names. A finder keeps its classifiers and
 * settings across calls to Find, and FoundRectangles is read after each one.
 */
#include "imaging/facefinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "imaging/imagefile.h"
#include "imaging/operations.h"
#include "testimages.h"

namespace imaging {
namespace {

TEST(FaceFinderTest, FindsTheOneFaceOfThePortraitAndNoneInALandscape) {
  // The whole test needs the cascades, so it stops at once when Available reports none.
  ASSERT_TRUE(FaceFinder::Available());
  FaceFinder finder;
  finder.AddClassifier(":FRONTALFACEALT");
  EXPECT_TRUE(finder.HasClassifier(":FRONTALFACEALT"));
  EXPECT_FALSE(finder.HasClassifier(":PROFILEFACE"));
  finder.SetMinNeighbours(4);

  Image portrait = Load(test::DataFile("portrait-astronaut.png"));
  // A divisor of 10 would leave the face smaller than the cascades' window;
  // the search stops reducing at kMinSearchSide and still finds it.
  for (const double divisor : {1.0, 2.0, 10.0}) {
    SCOPED_TRACE(divisor);
    finder.SetDivisor(divisor);
    finder.Find(SearchImage(portrait));
    // ASSERT, so front() below is never taken from an empty list.
    ASSERT_EQ(finder.FoundRectangles().size(), 1u);
    const QRect face = finder.FoundRectangles().front();
    // The astronaut's face lies in the upper middle of the 512 x 512 picture.
    EXPECT_GT(face.width(), 80);
    EXPECT_LT(face.width(), 260);
    // The face must lie wholly in this box and be 81 to 259 pixels wide at every divisor, which
    // means the rectangle comes back in the portrait's own coordinates, not the reduced ones.
    EXPECT_TRUE(QRect(120, 40, 300, 300).contains(face))
        << face.x() << "," << face.y() << " " << face.width() << "x" << face.height();
  }

  Image landscape = test::Photo(600, 400);
  finder.Find(SearchImage(landscape));
  EXPECT_TRUE(finder.FoundRectangles().empty());
}

// The portrait's face, about 100 pixels wide, on a plain canvas of a
// photograph's size; face is where it lies.
Image SmallFaceOnCanvas(QSize canvas, QRect& face) {
  // The portrait is searched once at divisor 1 to learn the face's width, then resampled so that
  // width becomes 100; a face 200 wide gives scale 0.5 and a 256-pixel-wide portrait.
  Image portrait = Load(test::DataFile("portrait-astronaut.png"));
  FaceFinder finder;
  finder.AddClassifier(":FRONTALFACEALT");
  finder.SetDivisor(1);
  finder.Find(SearchImage(portrait));
  EXPECT_EQ(finder.FoundRectangles().size(), 1u);
  const QRect whole = finder.FoundRectangles().front();
  const double scale = 100.0 / whole.width();
  Resample(portrait, int(std::lround(portrait.Width() * scale)), -1);
  Image img(canvas.width(), canvas.height(), false, qRgb(200, 200, 200));
  const QPoint at((img.Width() - portrait.Width()) / 2, img.Height() / 4);
  // Rows are copied three bytes per pixel into the grey canvas made without alpha, centred across
  // and a quarter of the way down.
  for (int y = 0; y < portrait.Height(); ++y)
    std::memcpy(img.Row(at.y() + y) + at.x() * 3, portrait.Row(y),
                static_cast<size_t>(portrait.Width()) * 3);
  // The expected face is the found rectangle's corner scaled by the same factor and moved by the
  // paste offset, with a side of 100.
  face = QRect(at + (QPointF(whole.topLeft()) * scale).toPoint(), QSize(100, 100));
  return img;
}

TEST(FaceFinderTest, ASmallFaceMissedAtTheDivisorIsFoundByASecondCloserSearch) {
  FaceFinder finder;
  finder.AddClassifier(":FRONTALFACEALT");
  finder.SetMinNeighbours(4);
  finder.SetDivisor(10);
  // At divisor 10 the 100-pixel face is only about 10 pixels wide in the reduced search; on all
  // three canvases it must still be found within 20 pixels of where it was pasted and 81 to 124
  // pixels wide.
  for (const QSize canvas : {QSize(768, 1024), QSize(1152, 1536), QSize(1536, 2048)}) {
    SCOPED_TRACE(testing::Message() << canvas.width() << "x" << canvas.height());
    QRect face;
    const Image img = SmallFaceOnCanvas(canvas, face);
    finder.Find(SearchImage(img));
    ASSERT_EQ(finder.FoundRectangles().size(), 1u);
    const QRect found = finder.FoundRectangles().front();
    EXPECT_LT((found.center() - face.center()).manhattanLength(), 20)
        << found.x() << "," << found.y() << " " << found.width() << "x" << found.height();
    EXPECT_GT(found.width(), 80);
    EXPECT_LT(found.width(), 125);
  }
}

TEST(FaceFinderTest, SearchImageIsAViewOfThePhotographsOwnPixels) {
  Image img = test::Photo(40, 30);
  const cv::Mat mat = SearchImage(img);
  // Same data pointer and row step: SearchImage wraps the image's buffer, padding included, rather
  // than copying it, so the Image must outlive the cv::Mat.
  EXPECT_EQ(mat.data, img.Bits());
  EXPECT_EQ(mat.cols, 40);
  EXPECT_EQ(mat.step[0], static_cast<size_t>(img.BytesPerLine()));
}

TEST(FaceFinderTest, MissingCascadesAndUnknownNames) {
  EXPECT_FALSE(FaceFinder::Available("/nonexistent/haarcascades"));
  FaceFinder nowhere("/nonexistent/haarcascades");
  EXPECT_THROW(nowhere.AddClassifier(":FRONTALFACEALT"), FaceFinderError);
  FaceFinder finder;
  EXPECT_THROW(finder.AddClassifier(":NOSUCHFACE"), FaceFinderError);
  // Every listed name can be added and removed again on a finder using the default cascades.
  for (const QString& name : FaceFinder::ClassifierNames()) {
    finder.AddClassifier(name);
    EXPECT_TRUE(finder.HasClassifier(name));
    finder.RemoveClassifier(name);
    EXPECT_FALSE(finder.HasClassifier(name));
  }
}

}  // namespace
}  // namespace imaging
