/*
 * Shows the channel dataset as a read-only Qt table. The model holds no copy of the rows: each
 * cell is read from the dataset by row position and column name when a view asks for it, so Reload
 * only has to make views ask again. The view paints a placeholder text when there are no rows.
 */
#include "station/channeleditor/channelgrid.h"

#include <QPainter>

#include "db/dataset.h"

namespace station {

// The two lists are paired by position, and headerData and data stay aligned only while both have
// twelve entries. Column 6 reads aciklama but is headed "autocolor".
ChannelGridModel::ChannelGridModel(db::Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent),
      dataset_(dataset),
      columns_{"kanalismi", "printeradi", "rulo", "kesimboyu", "pheight", "pwidth",
               "aciklama",  "sharp",      "hue",  "sat",       "paket",   "biometrik"},
      captions_{"kanalismi", "printeradi", "Kağıt En", "Kağıt Boy", "pheight", "pwidth",
                "autocolor", "sharp",      "hue",      "sat",       "paket",   "biometrik"} {}

void ChannelGridModel::Reload() {
  // An empty reset pair is enough because data reads the dataset live; without it, views keep a
  // stale row count.
  beginResetModel();
  endResetModel();
}

int ChannelGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !dataset_->Active()) return 0;
  return dataset_->RecordCount();
}

int ChannelGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ChannelGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || !dataset_->Active()) return {};
  // A column whose field the dataset lacks shows as an empty cell rather than failing.
  db::Field* field = dataset_->FindField(columns_[index.column()]);
  if (!field) return {};
  QVariant value = dataset_->RowValue(index.row(), field->Index());
  if (field->DataType() == db::FieldType::Boolean) {
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  }
  return value.toString();
}

QVariant ChannelGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return QString();
  return captions_.value(section);
}

Qt::ItemFlags ChannelGridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ChannelGrid::paintEvent(QPaintEvent* event) {
  QTableView::paintEvent(event);
  // The placeholder is drawn over the normal painting only when there is no model or it has no
  // rows.
  if (model() && model()->rowCount() > 0) return;
  QPainter painter(viewport());
  painter.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   EmptyText());
}

}  // namespace station
