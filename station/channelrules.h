#pragma once

#include <QString>
#include <QStringList>

#include "db/printqueue.h"

namespace station {

using db::ckNormal;
using db::ckPackage;
using db::ckSheet;
using db::TChannelKind;

// A channel name without leading and trailing blanks and control characters.
QString TrimChannelName(const QString& text);

// The name a save writes to `kanalismi`: the trimmed name, with "Bio - " in
// front for a biometric channel unless it already begins with "Bio".
QString StoredChannelName(const QString& typed, bool biometric);

// Why a trimmed channel name cannot name its setup file under KNL (a path
// separator, "..", a control character), or an empty text when it can.
QString ChannelFileNameProblem(const QString& name);

// The setup file of a channel, relative to the program folder.
QString ChannelSetupFile(const QString& name);

// The names that must not be taken yet for a save to go through: the trimmed
// name and, when it differs, the stored name. In edit mode a name equal,
// letter for letter, to the row's own name is left out (no check needed).
QStringList NamesToCheck(const QString& trimmed, const QString& stored, bool editing,
                         const QString& currentName);

// A paper size of the device mode (tenths of a millimetre) in whole
// millimetres, halves to the even neighbour: 1525 -> 152, 1535 -> 154.
int TenthsToMm(int tenths);

// `pwidth` and `pheight`: print sizes in tenths of a millimetre.
inline int TenthsOfMm(int mm) { return mm * 10; }

// The general settings edits take Backspace and the digits 1 to 9 only.
bool AcceptedSettingsKey(QChar key);

// The kind rule of the editor: the biometric flag is offered for package
// channels only, the index flag for sheet channels only.
inline bool OffersBiometric(int kind) { return kind == ckPackage; }
inline bool OffersIndex(int kind) { return kind == ckSheet; }

}  // namespace station
