/*
 * Builds a group box of radio buttons whose ids are their item indices, filled row by row into the
 * given number of columns, and turns the button group's toggles into one Changed per new choice,
 * with last_ holding the index last reported.
 */
#include "station/widgets/radiogroup.h"

#include <QGridLayout>
#include <QRadioButton>

namespace station {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(title, parent) {
  auto* layout = new QGridLayout(this);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    buttons_.addButton(button, i);
    layout->addWidget(button, i / columns, i % columns);
  }
  connect(&buttons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked && ItemIndex() != last_) {
      last_ = ItemIndex();
      emit Changed();
    }
  });
}

void RadioGroup::SetItemIndex(int index) {
  if (index == ItemIndex()) return;
  if (QAbstractButton* button = buttons_.button(index)) {
    button->setChecked(true);
    return;
  }
  // No item: uncheck without the exclusive group forcing one back on.
  buttons_.setExclusive(false);
  if (QAbstractButton* checked = buttons_.checkedButton()) checked->setChecked(false);
  buttons_.setExclusive(true);
  // The unchecking toggle is ignored by the handler, so Changed is sent here.
  last_ = -1;
  emit Changed();
}

}  // namespace station
