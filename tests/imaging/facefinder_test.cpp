#include "imaging/facefinder.h"

#include <gtest/gtest.h>

#include "imaging/imagefile.h"
#include "testimages.h"

namespace imaging {
namespace {

TEST(FaceFinderTest, FindsTheOneFaceOfThePortraitAndNoneInALandscape) {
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
    ASSERT_EQ(finder.FoundRectangles().size(), 1u);
    const QRect face = finder.FoundRectangles().front();
    // The astronaut's face lies in the upper middle of the 512 x 512 picture.
    EXPECT_GT(face.width(), 80);
    EXPECT_LT(face.width(), 260);
    EXPECT_TRUE(QRect(120, 40, 300, 300).contains(face))
        << face.x() << "," << face.y() << " " << face.width() << "x" << face.height();
  }

  Image landscape = test::Photo(600, 400);
  finder.Find(SearchImage(landscape));
  EXPECT_TRUE(finder.FoundRectangles().empty());
}

TEST(FaceFinderTest, SearchImageIsAViewOfThePhotographsOwnPixels) {
  Image img = test::Photo(40, 30);
  const cv::Mat mat = SearchImage(img);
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
  for (const QString& name : FaceFinder::ClassifierNames()) {
    finder.AddClassifier(name);
    EXPECT_TRUE(finder.HasClassifier(name));
    finder.RemoveClassifier(name);
    EXPECT_FALSE(finder.HasClassifier(name));
  }
}

}  // namespace
}  // namespace imaging
