#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

namespace db {
class Dataset;
}

namespace station {

// The channel editor's read-only grid: the rows of the channel dataset with
// the columns the editor shows, in its order and with its captions.
class ChannelGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ChannelGridModel(db::Dataset* dataset, QObject* parent = nullptr);

  // The dataset's rows or values changed: show them again.
  void Reload();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  db::Dataset* dataset_;
  QStringList columns_;
  QStringList captions_;
};

// The grid's view: read-only rows, and a text in place of the rows when there
// is none.
class ChannelGrid : public QTableView {
  Q_OBJECT
 public:
  explicit ChannelGrid(QWidget* parent = nullptr) : QTableView(parent) {}
  static QString EmptyText() { return QStringLiteral("<Kayıt Yok>"); }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace station
