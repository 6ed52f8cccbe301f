#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace station {

// A group of radio buttons laid out in columns, one of which is chosen.
// Changed() follows every change of the chosen item, by the operator or by
// SetItemIndex.
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& title, const QStringList& items, int columns,
             QWidget* parent = nullptr);

  [[nodiscard]] int ItemIndex() const { return buttons_.checkedId(); }
  // -1 chooses no item.
  void SetItemIndex(int index);
  [[nodiscard]] QAbstractButton* Item(int index) const { return buttons_.button(index); }

 signals:
  void Changed();

 private:
  QButtonGroup buttons_;
  int last_ = -1;
};

}  // namespace station
