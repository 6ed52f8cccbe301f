#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <vector>

#include "station/widgets/colourstripmodel.h"

namespace station {

// One button of the strip: a flat panel that shows its value in white bold
// Tahoma on its own colour and reports the mouse button pressed on it.
class StripPanel : public QLabel {
  Q_OBJECT
 public:
  StripPanel(const char* name, const QColor& colour, QWidget* parent);

 signals:
  void MouseDown(Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// A view that the strip corrects: its picture with the unadjusted copy, and
// the widget that shows it (repainted after each correction; may be null).
struct StripView {
  AdjustablePicture* picture = nullptr;
  QWidget* widget = nullptr;
};

// The colour and tone strip: contrast, yellow, magenta, cyan and gamma from
// left to right. A left click raises the clicked value by its step, a right
// click lowers it, and then every view it was given is rebuilt from its
// unadjusted copy with all five values. The steps are read from the station's
// state at every click.
class ColourStrip : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kButtonHeight = 30;
  static constexpr int kCellButtonWidth = 47;
  static constexpr int kPanelButtonWidth = 40;  // the biometric panel's

  explicit ColourStrip(int button_width, QWidget* parent = nullptr);

  StripPanel* Panel2;  // cyan
  StripPanel* Panel3;  // magenta
  StripPanel* Panel4;  // yellow
  StripPanel* Panel5;  // gamma
  StripPanel* Panel6;  // contrast

  // The captions live in the surface's own model; the strip shows and steps
  // them. Until bound it keeps captions of its own.
  void Bind(StripCaptions* captions);
  [[nodiscard]] const StripCaptions& Captions() const { return *captions_; }
  // New captions (start values, copied values): shown, nothing corrected.
  void SetCaptions(const StripCaptions& captions);
  // Shows the bound captions again after the model changed them.
  void ShowCaptions();

  void SetViews(std::vector<StripView> views) { views_ = std::move(views); }
  // Rebuilds every view with the captions as they stand.
  void ApplyToViews();

 public slots:
  void Panel2MouseDown(Qt::MouseButton button);
  void Panel3MouseDown(Qt::MouseButton button);
  void Panel4MouseDown(Qt::MouseButton button);
  void Panel5MouseDown(Qt::MouseButton button);
  void Panel6MouseDown(Qt::MouseButton button);

 signals:
  // After every click, once the views are rebuilt.
  void Applied();

 private:
  void Click(StripButton which, Qt::MouseButton button);
  StripPanel* PanelOf(StripButton which) const;

  StripCaptions own_;
  StripCaptions* captions_ = &own_;
  std::vector<StripView> views_;
};

}  // namespace station
