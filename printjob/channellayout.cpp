/*
 * Maps each integer column name to its TChannelLayout member through one table, so reading and
 * writing walk the same columns in the same order; the index flag is handled separately as a
 * boolean.
 */
#include "printjob/channellayout.h"

#include <utility>

namespace printjob {
namespace {

using Column = std::pair<const char*, int TChannelLayout::*>;

// The order here is the order in which columns are read and written; a new integer field needs one
// entry to be covered both ways.
const Column kNumbers[] = {
    {"baskieni", &TChannelLayout::baskieni},   {"baskiboyu", &TChannelLayout::baskiboyu},
    {"rulo", &TChannelLayout::rulo},           {"kesimboyu", &TChannelLayout::kesimboyu},
    {"stepX", &TChannelLayout::stepX},         {"stepY", &TChannelLayout::stepY},
    {"boslukX", &TChannelLayout::boslukX},     {"boslukY", &TChannelLayout::boslukY},
    {"solbosluk", &TChannelLayout::solbosluk}, {"ustbosluk", &TChannelLayout::ustbosluk},
    {"pwidth", &TChannelLayout::pwidth},       {"pheight", &TChannelLayout::pheight},
};

const QString kIndex = QStringLiteral("index");

}  // namespace

TChannelLayout ReadChannelLayout(const RowReader& row) {
  TChannelLayout layout;
  for (const auto& [column, field] : kNumbers)
    layout.*field = row.Integer(QString::fromUtf8(column));
  layout.index = row.Boolean(kIndex);
  return layout;
}

void WriteChannelLayout(RowWriter& row, const TChannelLayout& layout) {
  for (const auto& [column, field] : kNumbers)
    row.SetInteger(QString::fromUtf8(column), layout.*field);
  row.SetBoolean(kIndex, layout.index);
}

}  // namespace printjob
