#pragma once

// The print queue table baskilistesi: its columns as each program declares
// them, the batch markers TCutMarker, the two special rows, the channel
// kinds and JobNumber. Both programs link this; the record of one row,
// TPrintJob, is printjob/'s.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "db/dataset.h"

namespace db {

// The design command text of the station's ADS_Baskilistesi (two blanks
// after "select"). The queue has no ordering clause: rows come back in
// append order (ascending Kimlik), the head of the queue first.
inline constexpr const char* kQueueCommandText = "select  * from baskilistesi";

// The 43 columns in the station's declaration order (#S).
const QStringList& QueueColumnsStation();
// The server's 41 in its declaration order (#Q): no baskinorandom, no eye.
const QStringList& QueueColumnsServer();
// The same as declared fields with their types and sizes.
std::vector<FieldDef> StationQueueFields();
std::vector<FieldDef> ServerQueueFields();

// The batch marker, the text of yataykesik, compared letter for letter.
enum class TCutMarker {
  cmStart,      // "basla"
  cmCount,      // decimal text (and any text that is none of the others, "" included)
  cmEnd,        // "bitis"
  cmStartEnd,   // "basla-bitir"
  cmContinue,   // "devam"
  cmTerminate,  // "sonlandır" (dotless ı, U+0131)
};

// The exact text of a marker; cmCount has no fixed text (use CountMarkerText).
QString CutMarkerText(TCutMarker marker);
// The text of a count marker: decimal digits, "-" for negatives.
QString CountMarkerText(int count);
// The marker of any text: exact comparison; every other text is cmCount.
TCutMarker ClassifyCutMarker(const QString& text);
// True for "bitis" and "basla-bitir", the markers that close a document.
bool IsClosingMarker(const QString& text);

// The print kind of a channel and of a job: the values of column paket.
enum TChannelKind : int { ckNormal = 0, ckPackage = 1, ckSheet = 2 };

// The paket value of a CloseDocumentRow.
inline constexpr int kCloseDocumentPaket = 5;

// Appends a TerminateRow: only yataykesik = "sonlandır" is written, every
// other column keeps the table's default. The dataset must be open on
// baskilistesi; afterwards it stands on the new row.
void TerminateRow(Dataset& queue);
// Appends a CloseDocumentRow: only paket = 5 is written.
void CloseDocumentRow(Dataset& queue);

// JobNumber: a uniform draw from 10000 up to, not including, 99999.
inline constexpr int kJobNumberMin = 10000;
inline constexpr int kJobNumberMax = 99998;

// The station's random generator, seeded once per process from a
// high-resolution clock when first used.
std::mt19937& StationRandom();
// Re-seeds the station's generator (tests).
void SeedStationRandom(std::uint32_t seed);
// One JobNumber drawn with the given generator.
int DrawJobNumber(std::mt19937& generator);
// One JobNumber from the station's generator, or from the source that a test
// installed with SetJobNumberSource.
int JobNumber();
// Replaces the draw for tests; an empty function restores the generator.
void SetJobNumberSource(std::function<int()> source);

}  // namespace db
