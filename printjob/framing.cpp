#include "printjob/framing.h"

#include <algorithm>

#include "platform/rounding.h"

namespace printjob {

bool NeedsPortraitTurn(QSize photo) { return !(photo.width() > photo.height()); }

double PanelAspect(QSize panel) { return double(panel.height()) / double(panel.width()); }

double PhotoAspect(QSize photo) {
  const int w = photo.width(), h = photo.height();
  const double shortSide = w < h ? w : h;
  const double longSide = w < h ? h : w;
  return shortSide / longSide;
}

bool FillsByHeight(QSize panel, QSize photo) { return PanelAspect(panel) > PhotoAspect(photo); }

FitPlan PlanFit(QSize panel, QSize print, double zoom, QSize photo) {
  FitPlan plan;
  plan.turn = NeedsPortraitTurn(photo);
  plan.fitHeight = FillsByHeight(panel, photo);
  plan.target = int(platform::Round(FitTarget(print, zoom, plan.fitHeight)));
  return plan;
}

long double FitTarget(QSize print, double zoom, bool fitHeight) {
  const int pwidth = print.width(), pheight = print.height();
  // The filled height carries the print's short side and the filled width its
  // long side, whichever of pwidth and pheight the channel stores longer; a
  // zoom in divides that same side, so the shown part keeps the print's size.
  const int side = fitHeight ? std::min(pwidth, pheight) : std::max(pwidth, pheight);
  if (zoom < 1) return static_cast<long double>(side) / zoom;
  return side;
}

QSize FittedSize(QSize original, const FitPlan& plan) {
  const QSize turned = plan.turn ? original.transposed() : original;
  const long double w = turned.width(), h = turned.height();
  auto follow = [](long double v) { return std::max(1, int(platform::Round(v))); };
  if (plan.fitHeight) return QSize(follow(plan.target * w / h), plan.target);
  return QSize(plan.target, follow(plan.target * h / w));
}

void FillView(imaging::ViewGeometry& view, bool byHeight) {
  if (byHeight)
    view.FitToHeight();
  else
    view.FitToWidth();
  view.CenterImage();
}

imaging::ViewGeometry ReplayFraming(QSize panel, QSize fitted, bool fitHeight, double zoom,
                                    QPoint scroll) {
  imaging::ViewGeometry view(panel, fitted);
  FillView(view, fitHeight);
  view.SetZoom(view.Zoom() / zoom);
  view.SetViewY(scroll.y());
  view.SetViewX(scroll.x());
  return view;
}

}  // namespace printjob
