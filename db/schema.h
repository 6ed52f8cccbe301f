#pragma once

// The tables of data.mdb (db/schema.sql, embedded in the library) and the
// declared fields of the kanal and panel datasets.

#include <QString>
#include <QStringList>
#include <vector>

#include "db/dataset.h"

namespace db {

// The text of db/schema.sql.
const QString& SchemaSql();

// Makes a fresh database at path from the schema: written to a temporary
// file in the same folder, then renamed to path, so no half-made file ever
// has the name. Returns false and leaves the file untouched when path
// already exists. Throws db::Error when the folder is missing or not
// writable or SQLite fails.
bool CreateDatabase(const QString& path);

// The tables that the schema makes: a file without one of them is no
// database of this system.
const QStringList& SchemaTables();

// Column names of the tables in their schema order.
const QStringList& KanalColumns();  // the channel table's 26
const QStringList& PanelColumns();  // Kimlik, panelsayısı

// Declared fields of the station's data module: ADS_kanal's 26, ads_sorgu's 6
// (Kimlik, kanalismi (30), printerid (5), printeradi, kanalrenk, aciklama (255)),
// ADS_Panel's 2.
std::vector<FieldDef> KanalFields();
std::vector<FieldDef> SorguFields();
std::vector<FieldDef> PanelFields();

}  // namespace db
