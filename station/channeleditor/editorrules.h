#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include "db/printqueue.h"

namespace station {

// The editor's sizes, whole millimetres: a new channel's print (6 x 4 in),
// the paper that the layout preview takes while a paper field is empty, and
// the largest copy count and gap or margin that a field takes.
inline constexpr int kNewPrintWidthMm = 152;
inline constexpr int kNewPrintLengthMm = 102;
inline constexpr int kPreviewRollMm = 152;
inline constexpr int kPreviewCutMm = 100;
inline constexpr int kMostCopiesAcross = 30;  // stepX, stepY: from 1
inline constexpr int kWidestGapMm = 30;       // gaps and margins: from 0

// The longest side of a print (baskieni, baskiboyu: from 1): the side of the
// largest square print that the server can hold in page pixels, Round(1467 x
// 11.8)^2 = 17311^2, within the imaging layer's 300 million pixels. Every
// later computation holds for sides from 1 to it: pwidth and pheight, the
// multi-photo editor's print aspect (at most 6112 : 4, its ratio 15280000 in
// ten-thousandths) and cell margins, the server's print and page pixels.
inline constexpr int kLongestPrintMm = 1467;

// The names that must not be taken yet for a save to go through: the trimmed
// name and, when it differs, the stored name. In edit mode a name equal,
// letter for letter, to the row's own name is left out (no check needed).
QStringList NamesToCheck(const QString& trimmed, const QString& stored, bool editing,
                         const QString& currentName);

// The general settings edits take Backspace and the digits 1 to 9 only.
bool AcceptedSettingsKey(QChar key);

// Whether a key press types a character that the key filter judges: keys
// without text (arrows, Home) and the Delete key, whose text on X is the
// DEL character, type none and are left to the edit. Tab and Backtab move
// the focus.
bool TypesCharacter(int key, const QString& text);

// The kind rule of the editor: the biometric flag is offered for package
// channels only, the index flag for sheet channels only.
inline bool OffersBiometric(int kind) { return kind == db::ckPackage; }
inline bool OffersIndex(int kind) { return kind == db::ckSheet; }

}  // namespace station
