/*
 * Builds a strip of five coloured panels for cyan, magenta, yellow, gamma and contrast. A press on
 * a panel steps that button's caption by the station's colour or tone step. The captions are then
 * applied to each bound view's picture and Applied is emitted. The captions live in the strip's
 * own set or in one bound by Bind.
 */
#include "station/widgets/colourstrip.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "platform/application.h"
#include "station/stationstate.h"

namespace station {

StripPanel::StripPanel(const char* name, const QColor& colour, QWidget* parent) : QLabel(parent) {
  setObjectName(QString::fromLatin1(name));
  setAlignment(Qt::AlignCenter);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(16);
  font.setBold(true);
  setFont(font);
}

void StripPanel::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(event->button());
  // Accepting the press keeps it from going on to the strip or the window.
  event->accept();
}

ColourStrip::ColourStrip(int button_width, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ColourStrip"));
  Panel6 = new StripPanel("Panel6", QColor(128, 128, 128), this);  // clGray
  Panel4 = new StripPanel("Panel4", QColor(236, 220, 19), this);
  Panel3 = new StripPanel("Panel3", QColor(255, 0, 128), this);
  Panel2 = new StripPanel("Panel2", QColor(17, 238, 238), this);
  Panel5 = new StripPanel("Panel5", QColor(192, 192, 192), this);  // clSilver
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Left to right the panels are contrast, yellow, magenta, cyan and gamma.
  for (StripPanel* panel : {Panel6, Panel4, Panel3, Panel2, Panel5}) {
    panel->setFixedSize(button_width, kButtonHeight);
    row->addWidget(panel);
  }
  // Five panels with no spacing, so the strip is exactly five buttons wide.
  setFixedSize(5 * button_width, kButtonHeight);
  connect(Panel2, &StripPanel::MouseDown, this, &ColourStrip::Panel2MouseDown);
  connect(Panel3, &StripPanel::MouseDown, this, &ColourStrip::Panel3MouseDown);
  connect(Panel4, &StripPanel::MouseDown, this, &ColourStrip::Panel4MouseDown);
  connect(Panel5, &StripPanel::MouseDown, this, &ColourStrip::Panel5MouseDown);
  connect(Panel6, &StripPanel::MouseDown, this, &ColourStrip::Panel6MouseDown);
  ShowCaptions();
}

void ColourStrip::Bind(StripCaptions* captions) {
  // A null pointer falls back to the strip's own captions; a bound set must outlive its binding.
  captions_ = captions ? captions : &own_;
  ShowCaptions();
}

void ColourStrip::SetCaptions(const StripCaptions& captions) {
  *captions_ = captions;
  ShowCaptions();
}

void ColourStrip::ShowCaptions() {
  for (StripButton b : {StripButton::Cyan, StripButton::Magenta, StripButton::Yellow,
                        StripButton::Gamma, StripButton::Contrast})
    PanelOf(b)->setText((*captions_)[b]);
}

StripPanel* ColourStrip::PanelOf(StripButton which) const {
  // Panel2 .. Panel6 in the order of the values.
  StripPanel* const panels[] = {Panel2, Panel3, Panel4, Panel5, Panel6};
  return panels[static_cast<int>(which)];
}

void ColourStrip::ApplyToViews() {
  for (const StripView& view : views_) {
    // Views without a picture are skipped; the widget repaints only when one is given.
    if (!view.picture) continue;
    ApplyColourAdjustments(*view.picture, *captions_);
    if (view.widget) view.widget->update();
  }
}

void ColourStrip::Click(StripButton which, Qt::MouseButton button) {
  try {
    QCoreApplication::processEvents();
    QString& caption = (*captions_)[which];
    // The caption is stepped in place in the bound set, by the mouse button through ClickOf, with
    // StationState's colour and tone steps.
    caption = SteppedCaption(which, caption, ClickOf(button), StationState.ColourStep,
                             StationState.ToneStep);
    PanelOf(which)->setText(caption);
    ApplyToViews();
    // Emitted only after the views were adjusted; an exception skips it.
    emit Applied();
  } catch (...) {
    // A failure of any type is shown over the strip, and the press goes no further.
    platform::ShowCurrentException(this);
  }
}

void ColourStrip::Panel2MouseDown(Qt::MouseButton button) { Click(StripButton::Cyan, button); }
void ColourStrip::Panel3MouseDown(Qt::MouseButton button) { Click(StripButton::Magenta, button); }
void ColourStrip::Panel4MouseDown(Qt::MouseButton button) { Click(StripButton::Yellow, button); }
void ColourStrip::Panel5MouseDown(Qt::MouseButton button) { Click(StripButton::Gamma, button); }
void ColourStrip::Panel6MouseDown(Qt::MouseButton button) { Click(StripButton::Contrast, button); }

}  // namespace station
