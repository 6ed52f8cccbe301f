/*
 * Checks the crop geometry of the biometric panel on worked numbers. Detect turns a found face
 * rectangle, a print size in millimetres and a crop mode into a face box, its margins and two
 * crops, a biometric one and an identity one. MoveBox, GrowBox and ShrinkBox change the box, and
 * Recut cuts the crops again from the box and the stored margins. DetectFemale starts from earlier
 * margins, and PrintedPart picks the part of a crop that has the print's aspect. Crops may reach
 * past the photograph, so negative corners are expected.
 */
#include "station/biometric/biometriccrops.h"

#include <gtest/gtest.h>

namespace station {
namespace {

// A rectangle by its inclusive corners.
QRect Corners(int left, int top, int right, int bottom) {
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Rectangles are compared as corner text, so a failure prints both inclusive corners instead of a
// width and height.
std::string Text(const QRect& r) {
  return "(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ")-(" +
         std::to_string(r.right()) + ", " + std::to_string(r.bottom()) + ")";
}

const QRect kFace(100, 100, 200, 200);  // x, y, w, h of the found face

TEST(BiometricCrops, DetectionOnTheSmallestSize) {
  const Detection d = Detect(kFace, 35, 45, CropMode::kStandard);
  // The box keeps the face's left edge 100 and ends at 300 inclusive, so it is 201 wide. Its top
  // is 100 - 57 = 43, so it is 258 tall. The biometric crop adds the margins: 100 - 25 = 75, 43 -
  // 18 = 25, 300 + 25 = 325 and 300 + 41 = 341.
  EXPECT_EQ(Text(d.box), Text(Corners(100, 43, 300, 300)));  // R = 57
  EXPECT_EQ(d.box.width(), 201);
  EXPECT_EQ(d.box.height(), 258);
  EXPECT_EQ(d.margins.extraX, 0);
  EXPECT_EQ(d.margins.extraY, 0);
  EXPECT_EQ(d.margins.bioTop, 18);
  EXPECT_EQ(d.margins.bioBottom, 41);
  EXPECT_EQ(d.margins.bioSide, 25);
  EXPECT_EQ(d.margins.standardShift, 0);
  EXPECT_EQ(Text(d.crops.biometric), Text(Corners(75, 25, 325, 341)));
  EXPECT_EQ(d.crops.biometric.size(), QSize(251, 317));
  // The identity corners follow the same way: 100 - 109 = -9, 43 - 50 = -7, 300 + 109 = 409 and
  // 300 + 250 = 550.
  EXPECT_EQ(d.margins.idTop, 50);
  EXPECT_EQ(d.margins.idBottom, 250);
  EXPECT_EQ(d.margins.idSide, 109);
  // Beyond the photograph's top-left corner.
  EXPECT_EQ(Text(d.crops.identity), Text(Corners(-9, -7, 409, 550)));
  EXPECT_EQ(d.crops.identity.size(), QSize(419, 558));
}

TEST(BiometricCrops, FiftyBySixtyInBothModes) {
  const Detection standard = Detect(kFace, 50, 60, CropMode::kStandard);
  // On 50 x 60 the extras are added to the margins: 18 + 50 = 68, 41 + 50 = 91 and 25 + 60 = 85.
  // The shift then moves the crop down, to a top of 43 - 68 + 33 = 8 and a bottom of 300 + 91 + 33
  // = 424.
  EXPECT_EQ(standard.margins.extraX, 60);
  EXPECT_EQ(standard.margins.extraY, 50);
  EXPECT_EQ(standard.margins.standardShift, 33);
  EXPECT_EQ(standard.margins.bioTop, 68);
  EXPECT_EQ(standard.margins.bioBottom, 91);
  EXPECT_EQ(standard.margins.bioSide, 85);
  EXPECT_EQ(Text(standard.crops.biometric), Text(Corners(15, 8, 385, 424)));
  EXPECT_EQ(standard.crops.biometric.size(), QSize(371, 417));
  // One press of the right button, then the re-cut: no shift any more.
  const QRect moved = MoveBox(standard.box, 5, 0);
  EXPECT_EQ(Text(moved), Text(Corners(105, 43, 305, 300)));
  // Without the shift the recut gives 105 - 85 = 20, 43 - 68 = -25, 305 + 85 = 390 and 300 + 91 =
  // 391.
  EXPECT_EQ(Text(Recut(moved, standard.margins).biometric), Text(Corners(20, -25, 390, 391)));

  const Detection fit = Detect(kFace, 50, 60, CropMode::kFitToSize);
  EXPECT_EQ(fit.margins.standardShift, 0);
  // Fit to size adds only half of each extra, with no shift: 18 + 25 = 43, 41 + 25 = 66 and 25 +
  // 30 = 55.
  EXPECT_EQ(fit.margins.bioTop, 43);
  EXPECT_EQ(fit.margins.bioBottom, 66);
  EXPECT_EQ(fit.margins.bioSide, 55);
  EXPECT_EQ(Text(fit.crops.biometric), Text(Corners(45, 0, 355, 366)));
  // The identity crop does not depend on the size or mode.
  EXPECT_EQ(fit.crops.identity, standard.crops.identity);
  EXPECT_EQ(fit.crops.identity, Detect(kFace, 35, 45, CropMode::kStandard).crops.identity);
}

TEST(BiometricCrops, HalfPixelMarginsAreRoundedUpInTheDetectionAndEveryRecut) {
  const QRect face(100, 100, 200, 204);
  const Detection d = Detect(face, 50, 60, CropMode::kFitToSize);
  // A face 204 tall gives an extra of 51, so fit to size adds 25.5 to each vertical margin.
  EXPECT_EQ(d.margins.extraY, 51);
  EXPECT_EQ(d.margins.bioTop, 19 + 25.5);
  EXPECT_EQ(d.margins.bioBottom, 42 + 25.5);
  const int r = 58;  // Trunc(0.2861 x 204)
  EXPECT_EQ(d.box.top(), 100 - r);
  // The crop takes the margins rounded up, 44.5 to 45 and 67.5 to 68. A recut of the unmoved box
  // must give the same crop.
  EXPECT_EQ(d.crops.biometric.top(), d.box.top() - 45);
  EXPECT_EQ(d.crops.biometric.bottom(), d.box.bottom() + 68);
  EXPECT_EQ(Recut(d.box, d.margins).biometric, d.crops.biometric);
  for (const auto& [margin, whole] : {std::pair{44.5, 45}, {67.5, 68}, {18.0, 18}, {0.0, 0}})
    EXPECT_EQ(WholeMargin(margin), whole) << margin;
}

TEST(BiometricCrops, ExtrasByPrintSize) {
  struct Case {
    int w, h, widthMm, heightMm, extraX, extraY;
  };
  for (const Case& c : {Case{200, 200, 35, 45, 0, 0}, Case{200, 200, 30, 40, 0, 0},
                        Case{200, 202, 50, 60, 60, 50},  // Round(50.5) = 50
                        Case{200, 200, 45, 50, 44, 20}, Case{180, 180, 36, 46, 5, 4},
                        Case{200, 204, 50, 60, 60, 51}}) {
    SCOPED_TRACE(testing::Message()
                 << c.w << "x" << c.h << " on " << c.widthMm << "x" << c.heightMm);
    // Detect must copy into its margins exactly what ExtraX and ExtraY give for the face's size,
    // also where the rounding falls on a half.
    EXPECT_EQ(ExtraX(c.w, c.widthMm), c.extraX);
    EXPECT_EQ(ExtraY(c.h, c.heightMm), c.extraY);
    const Detection d = Detect(QRect(0, 0, c.w, c.h), c.widthMm, c.heightMm, CropMode::kStandard);
    EXPECT_EQ(d.margins.extraX, c.extraX);
    EXPECT_EQ(d.margins.extraY, c.extraY);
  }
  // Only 50 x 60 offers the two modes; turned round, one millimetre off, or the smallest size, it
  // does not.
  EXPECT_TRUE(HasCropModes(50, 60));
  for (const auto& [w, h] : {std::pair{60, 50}, {50, 61}, {35, 45}, {49, 60}})
    EXPECT_FALSE(HasCropModes(w, h)) << w << "x" << h;
  // Other sizes never look at the mode.
  EXPECT_EQ(Detect(kFace, 45, 50, CropMode::kFitToSize).crops.biometric,
            Detect(kFace, 45, 50, CropMode::kStandard).crops.biometric);
}

TEST(BiometricCrops, FemaleDetectionKeepsTheExtrasAndTheShift) {
  const CropMargins previous = Detect(kFace, 50, 60, CropMode::kStandard).margins;
  const Detection d = DetectFemale(kFace, previous);
  // On the same face the top is 100 - 21 = 79, and the crop is 80, 79 - 43 = 36, 320, 300 + 42 =
  // 342, with the kept shift not added. The identity crop runs from 79 - 58 = 21 down to 300 + 242
  // = 542.
  EXPECT_EQ(Text(d.box), Text(Corners(100, 79, 300, 300)));  // R = 21
  EXPECT_EQ(d.margins.bioTop, 43);
  EXPECT_EQ(d.margins.bioBottom, 42);
  EXPECT_EQ(d.margins.bioSide, 20);
  EXPECT_EQ(d.margins.idTop, 58);
  EXPECT_EQ(d.margins.idBottom, 242);
  EXPECT_EQ(d.margins.idSide, 109);
  EXPECT_EQ(d.margins.extraX, previous.extraX);
  EXPECT_EQ(d.margins.extraY, previous.extraY);
  EXPECT_EQ(d.margins.standardShift, previous.standardShift);
  EXPECT_EQ(Text(d.crops.biometric), Text(Corners(80, 36, 320, 342)));
  EXPECT_EQ(Text(d.crops.identity), Text(Corners(-9, 21, 409, 542)));
}

TEST(BiometricCrops, SizeStepsRoundHalvesToEvenAndKeepTheTopLeftCorner) {
  struct Case {
    int side, grown, shrunk;
  };
  // The cases fit a one-percent step rounded half to even: 50 x 1.01 = 50.5 and 50 x 0.99 = 49.5
  // both give 50, 51 grows to 52, and 201 x 1.01 = 203.01 gives 203.
  for (const Case& c : {Case{50, 50, 50}, Case{51, 52, 50}, Case{1, 1, 1}, Case{49, 49, 49},
                        Case{200, 202, 198}, Case{201, 203, 199}}) {
    SCOPED_TRACE(c.side);
    const QRect box(10, 20, c.side, c.side);
    const QRect grown = GrowBox(box);
    EXPECT_EQ(grown.topLeft(), box.topLeft());
    EXPECT_EQ(grown.width(), c.grown);
    EXPECT_EQ(grown.right(), box.left() + c.grown - 1);
    EXPECT_EQ(grown.height(), c.grown);
    EXPECT_EQ(ShrinkBox(box).width(), c.shrunk);
    EXPECT_EQ(ShrinkBox(box).topLeft(), box.topLeft());
  }
  // A side of 50 or less loses at most half a pixel when shrunk, so its width stays as it is.
  for (int side = 1; side <= 50; ++side) EXPECT_EQ(ShrinkBox(QRect(0, 0, side, 9)).width(), side);
}

TEST(BiometricCrops, ThePrintedPartOfACrop) {
  auto channel = [](int baskieni, int baskiboyu) {
    printjob::TChannelLayout c;
    c.baskieni = baskieni;
    c.baskiboyu = baskiboyu;
    // The channel's pwidth and pheight are ten times its print sides.
    c.pwidth = baskieni * 10;
    c.pheight = baskiboyu * 10;
    return c;
  };
  // The panel puts the longer side first, so 35 x 45 becomes 45 wide and 35 high, while 152 x 102
  // stays as it is.
  EXPECT_EQ(PrintPanel(channel(35, 45)), QSize(45, 35));
  EXPECT_EQ(PrintPanel(channel(152, 102)), QSize(152, 102));
  struct Case {
    QSize crop;
    printjob::TChannelLayout channel;
    QRect part;
  };
  // Each part is centred with the print's aspect: 317 x 35 / 45 = 246.6 gives 247 of 251 columns,
  // 419 x 60 / 50 = 502.8 gives 503 of 558 rows, and 400 x 45 / 35 = 514.3 gives 514 columns,
  // starting at (900 - 514) / 2 = 193.
  for (const Case& c : {
           // The worked crop of 35 x 45, a little wider than the print's
           // aspect: two columns off each side.
           Case{{251, 317}, channel(35, 45), QRect(2, 0, 247, 317)},
           // An identity crop on 50 x 60: 27 rows off the top, 28 off the bottom.
           Case{{419, 558}, channel(50, 60), QRect(0, 27, 419, 503)},
           // A landscape crop keeps the print landscape.
           Case{{900, 400}, channel(35, 45), QRect(193, 0, 514, 400)},
           // A crop of the print's aspect stays whole, either way round.
           Case{{350, 450}, channel(35, 45), QRect(0, 0, 350, 450)},
           Case{{450, 350}, channel(45, 35), QRect(0, 0, 450, 350)},
           // No print size: the whole crop.
           Case{{251, 317}, channel(0, 0), QRect(0, 0, 251, 317)},
       }) {
    SCOPED_TRACE(Text(c.part));
    EXPECT_EQ(Text(PrintedPart(c.crop, c.channel)), Text(c.part));
  }
}

}  // namespace
}  // namespace station
