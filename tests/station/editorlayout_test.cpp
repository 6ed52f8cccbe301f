// The multi-photo editor's aspect, margins and cell sizes, with the worked
// numbers of real channels.
#include "station/editor/editorlayout.h"

#include <gtest/gtest.h>

namespace station {
namespace {

TEST(EditorLayout, PrintAspectsAndTheMarginsTheyGive) {
  struct Case {
    int pwidth, pheight;
    PrintAspect aspect;
    MarginSides sides;
    int margin, width, height;  // on a measured print area of 409 x 253
  } cases[] = {
      {1020, 1520, {633, 425}, MarginSides::LeftRight, 16, 377, 253},  // 102 x 152 mm
      {1520, 1020, {633, 425}, MarginSides::LeftRight, 16, 377, 253},  // the same turned
      {1000, 2000, {833, 417}, MarginSides::TopBottom, 24, 409, 205},  // 100 x 200 mm
      {1000, 1500, {625, 417}, MarginSides::LeftRight, 15, 379, 253},  // 3 : 2, yet r 14988
      {240, 360, {150, 100}, MarginSides::None, 3, 409, 253},          // exactly 3 : 2
  };
  for (const Case& c : cases) {
    const PrintAspect a = ComputePrintAspect(c.pwidth, c.pheight);
    EXPECT_EQ(a.Long, c.aspect.Long) << c.pwidth << " x " << c.pheight;
    EXPECT_EQ(a.Short, c.aspect.Short) << c.pwidth << " x " << c.pheight;
    const CellFit fit = FitPhotoCellsToPrintAspect(a, 409, 253);
    EXPECT_EQ(fit.sides, c.sides) << c.pwidth << " x " << c.pheight;
    EXPECT_EQ(fit.margin, c.margin) << c.pwidth << " x " << c.pheight;
    EXPECT_EQ(fit.printAreaWidth, c.width) << c.pwidth << " x " << c.pheight;
    EXPECT_EQ(fit.printAreaHeight, c.height) << c.pwidth << " x " << c.pheight;
  }
}

TEST(EditorLayout, ACellNarrowerOrFlatterThanThePrintGetsNegativeMargins) {
  // 102 x 152 in a tall cell: the view reaches beyond its panel at the sides.
  const CellFit narrow = FitPhotoCellsToPrintAspect({633, 425}, 200, 300);
  EXPECT_EQ(narrow.sides, MarginSides::LeftRight);
  EXPECT_EQ(narrow.margin, -123);  // Round((200 - 446.82) / 2)
  EXPECT_EQ(narrow.printAreaWidth, 446);
  // 100 x 200 in a flat cell: beyond it at top and bottom.
  const CellFit flat = FitPhotoCellsToPrintAspect({833, 417}, 409, 100);
  EXPECT_EQ(flat.sides, MarginSides::TopBottom);
  EXPECT_EQ(flat.margin, -52);  // Round((100 - 204.75) / 2)
  EXPECT_EQ(flat.printAreaHeight, 204);
}

TEST(EditorLayout, AFarLongerPrintKeepsAPrintAreaOfAPixelAtLeast) {
  // 1467 x 1 mm: Round(Short / Long x 10000) is 7, so the Part's margins would
  // leave 409 x 0, a panel the server refuses at every tick.
  const PrintAspect a = ComputePrintAspect(14670, 10);
  for (const QSize cell : {QSize(409, 253), QSize(409, 254), QSize(1260, 980), QSize(1, 1)}) {
    const CellFit fit = FitPhotoCellsToPrintAspect(a, cell.width(), cell.height());
    EXPECT_EQ(fit.sides, MarginSides::TopBottom);
    EXPECT_GE(fit.printAreaHeight, 1) << cell.width() << " x " << cell.height();
    EXPECT_LE(fit.printAreaHeight, 2) << cell.width() << " x " << cell.height();
    EXPECT_EQ(fit.printAreaHeight, cell.height() - 2 * fit.margin);
  }
}

TEST(EditorLayout, TheViewMarginsMakeTheViewExactlyThePrintArea) {
  // The area is measured on a view inside margins of 3; d comes on top of
  // them, so the view shows the recorded print area, a negative d included.
  struct Case {
    PrintAspect aspect;
    QSize measured;
    QMargins margins;
  } cases[] = {
      {{633, 425}, {409, 253}, QMargins(19, 3, 19, 3)},      // 102 x 152 mm: d 16
      {{833, 417}, {409, 253}, QMargins(3, 27, 3, 27)},      // 100 x 200 mm: d 24
      {{633, 425}, {200, 300}, QMargins(-120, 3, -120, 3)},  // d -123
      {{150, 100}, {409, 253}, QMargins(3, 3, 3, 3)},        // 3 : 2, unchanged
  };
  for (const Case& c : cases) {
    const CellFit fit =
        FitPhotoCellsToPrintAspect(c.aspect, c.measured.width(), c.measured.height());
    const QMargins m = CellViewMargins(fit);
    EXPECT_EQ(m, c.margins) << fit.margin;
    const QSize inside = c.measured + QSize(2 * kCellViewMargin, 2 * kCellViewMargin);
    const QSize view(inside.width() - m.left() - m.right(), inside.height() - m.top() - m.bottom());
    EXPECT_EQ(view, QSize(fit.printAreaWidth, fit.printAreaHeight)) << fit.margin;
  }
}

TEST(EditorLayout, AnAspectWithoutASideIsADivisionByZero) {
  const PrintAspect a = ComputePrintAspect(1, 1520);
  EXPECT_EQ(a.Short, 0);
  EXPECT_THROW(FitPhotoCellsToPrintAspect(a, 409, 253), PrintAspectError);
}

TEST(EditorLayout, CellSizesRoundHalvesToEven) {
  EXPECT_EQ(PhotoCellSize(QSize(1000, 611)), QSize(331, 302));  // 331.33, 302.5
  EXPECT_EQ(PhotoCellSize(QSize(1000, 613)), QSize(331, 304));  // 303.5
  EXPECT_EQ(PhotoCellSize(QSize(1254, 652)), QSize(416, 323));  // the window at design size
}

}  // namespace
}  // namespace station
