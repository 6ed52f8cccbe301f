/*
 * Keeps one table of the queue's 43 columns and derives both the station's declaration order and
 * the server's 41-slot order from it. It also maps batch-marker texts to TCutMarker and back,
 * appends the two special rows and draws job numbers. The column-name lists are built once into
 * function-local statics, while the FieldDef vectors are rebuilt on each call. Job numbers come
 * from one process-wide generator or from an installed test source. randomMutex serialises the
 * reseed, the source swap and each draw made through JobNumber.
 */
#include "db/printqueue.h"

#include <chrono>
#include <mutex>

#include "platform/messages.h"

namespace db {
namespace {

using T = FieldType;

// #S order with each column's #Q position (0: the server does not declare it).
struct QueueColumn {
  const char* name;
  FieldType type;
  int size;
  // The 1-based #Q slot. ServerDefs writes this row at index server-1, so a 0 keeps the column out
  // of the server's list.
  int server;
};

// Row order is the #S order, so StationDefs copies it straight. The server numbers as given fill
// each slot from 1 to 41 exactly once.
const QueueColumn kQueue[] = {
    {"Kimlik", T::AutoInc, 0, 1},
    {"yol", T::WideString, 255, 2},
    {"printer", T::WideString, 255, 9},
    {"scrollX", T::WideString, 255, 3},
    {"scrollY", T::WideString, 255, 4},
    {"zoom", T::WideString, 255, 5},
    {"printersagsol", T::WideString, 255, 6},
    {"printeraltust", T::WideString, 255, 7},
    {"durum", T::Boolean, 0, 8},
    {"panelw", T::WideString, 255, 10},
    {"panelh", T::WideString, 255, 11},
    {"baskiadet", T::Integer, 0, 14},
    {"renkR", T::Integer, 0, 15},
    {"renkG", T::Integer, 0, 16},
    {"renkB", T::Integer, 0, 17},
    {"renkK", T::WideString, 255, 18},
    {"renkL", T::WideString, 255, 19},
    {"sharp", T::Integer, 0, 20},
    {"hue", T::Integer, 0, 22},
    {"sat", T::Integer, 0, 21},
    {"kenarlik", T::Integer, 0, 26},
    {"ustbosluk", T::Integer, 0, 27},
    {"solbosluk", T::Integer, 0, 28},
    {"boslukY", T::Integer, 0, 29},
    {"boslukX", T::Integer, 0, 30},
    {"stepY", T::Integer, 0, 31},
    {"stepX", T::Integer, 0, 32},
    {"kesimboyu", T::Integer, 0, 33},
    {"baskiboyu", T::Integer, 0, 34},
    {"baskieni", T::Integer, 0, 35},
    {"pheight", T::Integer, 0, 25},
    {"pwidth", T::Integer, 0, 24},
    {"rulo", T::Integer, 0, 23},
    {"orjh", T::Integer, 0, 13},
    {"orjw", T::Integer, 0, 12},
    {"paket", T::Integer, 0, 36},
    {"yataykesik", T::String, 20, 38},
    {"kanalismi", T::String, 255, 37},
    {"baskinorandom", T::Integer, 0, 0},
    {"biometrik", T::Boolean, 0, 39},
    {"cerceve", T::String, 255, 40},
    {"index", T::Boolean, 0, 41},
    {"eye", T::Boolean, 0, 0},
};
// Pins the count to the station's 43 declared columns, so a row added or dropped stops the build.
static_assert(std::size(kQueue) == 43);

std::vector<FieldDef> StationDefs() {
  std::vector<FieldDef> out;
  for (const QueueColumn& c : kQueue) out.push_back({QString::fromUtf8(c.name), c.type, c.size});
  return out;
}

std::vector<FieldDef> ServerDefs() {
  // Sized to 41 so each server slot can be written by index. A slot that no row names would stay a
  // default FieldDef.
  std::vector<FieldDef> out(41);
  for (const QueueColumn& c : kQueue)
    if (c.server > 0) out[c.server - 1] = {QString::fromUtf8(c.name), c.type, c.size};
  return out;
}

QStringList Names(const std::vector<FieldDef>& defs) {
  QStringList out;
  for (const FieldDef& d : defs) out << d.name;
  return out;
}

const QString kStart = QStringLiteral("basla");
const QString kEnd = QStringLiteral("bitis");
const QString kStartEnd = QStringLiteral("basla-bitir");
const QString kContinue = QStringLiteral("devam");
const QString kTerminate = QStringLiteral("sonland\u0131r");

std::mutex randomMutex;
std::function<int()>& JobNumberSource() {
  static std::function<int()> source;
  return source;
}

}  // namespace

const QStringList& QueueColumnsStation() {
  // Built on the first call and shared afterwards; C++ makes this static initialisation safe
  // across threads.
  static const QStringList names = Names(StationDefs());
  return names;
}

const QStringList& QueueColumnsServer() {
  static const QStringList names = Names(ServerDefs());
  return names;
}

std::vector<FieldDef> StationQueueFields() { return StationDefs(); }
std::vector<FieldDef> ServerQueueFields() { return ServerDefs(); }

QString CutMarkerText(TCutMarker marker) {
  switch (marker) {
    case TCutMarker::cmStart:
      return kStart;
    case TCutMarker::cmEnd:
      return kEnd;
    case TCutMarker::cmStartEnd:
      return kStartEnd;
    case TCutMarker::cmContinue:
      return kContinue;
    case TCutMarker::cmTerminate:
      return kTerminate;
    case TCutMarker::cmCount:
      break;
  }
  // Reached for cmCount, whose text is a number and not fixed, and for any value outside the enum.
  throw Error(platform::msg::CountMarkerWithoutText());
}

QString CountMarkerText(int count) { return QString::number(count); }

TCutMarker ClassifyCutMarker(const QString& text) {
  if (text == kStart) return TCutMarker::cmStart;
  if (text == kEnd) return TCutMarker::cmEnd;
  if (text == kStartEnd) return TCutMarker::cmStartEnd;
  if (text == kContinue) return TCutMarker::cmContinue;
  if (text == kTerminate) return TCutMarker::cmTerminate;
  // Any other text counts as a count, the empty one and a misspelt marker alike. For example, "12"
  // and "Basla" both give cmCount, since the comparison is case-sensitive.
  return TCutMarker::cmCount;
}

bool IsClosingMarker(const QString& text) {
  const TCutMarker m = ClassifyCutMarker(text);
  return m == TCutMarker::cmEnd || m == TCutMarker::cmStartEnd;
}

void TerminateRow(Dataset& queue) {
  queue.Append();
  // If writing the field or posting fails, Cancel is called before the exception is rethrown, so
  // the caller gets the original error.
  try {
    queue.FieldByName(QStringLiteral("yataykesik")).SetAsString(kTerminate);
    queue.Post();
  } catch (...) {
    queue.Cancel();
    throw;
  }
}

void CloseDocumentRow(Dataset& queue) {
  queue.Append();
  try {
    queue.FieldByName(QStringLiteral("paket")).SetAsInteger(kCloseDocumentPaket);
    queue.Post();
  } catch (...) {
    queue.Cancel();
    throw;
  }
}

std::mt19937& StationRandom() {
  // Seeded with the clock's tick count cut to 32 bits. The function-local static is made on the
  // first call only.
  static std::mt19937 generator(static_cast<std::uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return generator;
}

void SeedStationRandom(std::uint32_t seed) {
  std::lock_guard<std::mutex> lock(randomMutex);
  StationRandom().seed(seed);
}

int DrawJobNumber(std::mt19937& generator) {
  // Both bounds are inclusive, so the draw gives one of 89999 values, 10000 to 99998.
  std::uniform_int_distribution<int> range(kJobNumberMin, kJobNumberMax);
  return range(generator);
}

int JobNumber() {
  std::lock_guard<std::mutex> lock(randomMutex);
  // An installed source wins and is called under the lock, so its calls never overlap each other
  // or a draw made here.
  if (JobNumberSource()) return JobNumberSource()();
  return DrawJobNumber(StationRandom());
}

void SetJobNumberSource(std::function<int()> source) {
  std::lock_guard<std::mutex> lock(randomMutex);
  JobNumberSource() = std::move(source);
}

}  // namespace db
