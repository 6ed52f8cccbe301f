#include "db/printqueue.h"

#include <chrono>
#include <mutex>

namespace db {
namespace {

using T = FieldType;

// #S order with each column's #Q position (0: the server does not declare it).
struct QueueColumn {
  const char* name;
  FieldType type;
  int size;
  int server;
};

const QueueColumn kQueue[] = {
    {"Kimlik", T::AutoInc, 0, 1},        {"yol", T::WideString, 255, 2},
    {"printer", T::WideString, 255, 9},  {"scrollX", T::WideString, 255, 3},
    {"scrollY", T::WideString, 255, 4},  {"zoom", T::WideString, 255, 5},
    {"printersagsol", T::WideString, 255, 6}, {"printeraltust", T::WideString, 255, 7},
    {"durum", T::Boolean, 0, 8},         {"panelw", T::WideString, 255, 10},
    {"panelh", T::WideString, 255, 11},  {"baskiadet", T::Integer, 0, 14},
    {"renkR", T::Integer, 0, 15},        {"renkG", T::Integer, 0, 16},
    {"renkB", T::Integer, 0, 17},        {"renkK", T::WideString, 255, 18},
    {"renkL", T::WideString, 255, 19},   {"sharp", T::Integer, 0, 20},
    {"hue", T::Integer, 0, 22},          {"sat", T::Integer, 0, 21},
    {"kenarlik", T::Integer, 0, 26},     {"ustbosluk", T::Integer, 0, 27},
    {"solbosluk", T::Integer, 0, 28},    {"boslukY", T::Integer, 0, 29},
    {"boslukX", T::Integer, 0, 30},      {"stepY", T::Integer, 0, 31},
    {"stepX", T::Integer, 0, 32},        {"kesimboyu", T::Integer, 0, 33},
    {"baskiboyu", T::Integer, 0, 34},    {"baskieni", T::Integer, 0, 35},
    {"pheight", T::Integer, 0, 25},      {"pwidth", T::Integer, 0, 24},
    {"rulo", T::Integer, 0, 23},         {"orjh", T::Integer, 0, 13},
    {"orjw", T::Integer, 0, 12},         {"paket", T::Integer, 0, 36},
    {"yataykesik", T::String, 20, 38},   {"kanalismi", T::String, 255, 37},
    {"baskinorandom", T::Integer, 0, 0}, {"biometrik", T::Boolean, 0, 39},
    {"cerceve", T::String, 255, 40},     {"index", T::Boolean, 0, 41},
    {"eye", T::Boolean, 0, 0},
};
static_assert(std::size(kQueue) == 43);

std::vector<FieldDef> StationDefs() {
  std::vector<FieldDef> out;
  for (const QueueColumn& c : kQueue) out.push_back({QString::fromUtf8(c.name), c.type, c.size});
  return out;
}

std::vector<FieldDef> ServerDefs() {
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

// Field access by name that tolerates columns a dataset does not declare.
struct Reader {
  Dataset& d;
  QString Text(const char* n) const {
    Field* f = d.FindField(QString::fromUtf8(n));
    return f ? f->AsString() : QString();
  }
  int Int(const char* n) const {
    Field* f = d.FindField(QString::fromUtf8(n));
    return f ? f->AsInteger() : 0;
  }
  bool Bool(const char* n) const {
    Field* f = d.FindField(QString::fromUtf8(n));
    return f ? f->AsBoolean() : false;
  }
};

struct Writer {
  Dataset& d;
  void Text(const char* n, const QString& v) const {
    if (Field* f = d.FindField(QString::fromUtf8(n))) f->SetAsString(v);
  }
  void Int(const char* n, int v) const {
    if (Field* f = d.FindField(QString::fromUtf8(n))) f->SetAsInteger(v);
  }
  void Bool(const char* n, bool v) const {
    if (Field* f = d.FindField(QString::fromUtf8(n))) f->SetAsBoolean(v);
  }
};

std::mutex randomMutex;
std::function<int()>& JobNumberSource() {
  static std::function<int()> source;
  return source;
}

}  // namespace

const QStringList& QueueColumnsStation() {
  static const QStringList names = Names(StationDefs());
  return names;
}

const QStringList& QueueColumnsServer() {
  static const QStringList names = Names(ServerDefs());
  return names;
}

std::vector<FieldDef> StationQueueFields() { return StationDefs(); }
std::vector<FieldDef> ServerQueueFields() { return ServerDefs(); }

TPrintJob ReadPrintJob(Dataset& queue) {
  const Reader r{queue};
  TPrintJob j;
  j.Kimlik = r.Int("Kimlik");
  j.yol = r.Text("yol");
  j.printer = r.Text("printer");
  j.scrollX = r.Text("scrollX");
  j.scrollY = r.Text("scrollY");
  j.zoom = r.Text("zoom");
  j.printersagsol = r.Text("printersagsol");
  j.printeraltust = r.Text("printeraltust");
  j.durum = r.Bool("durum");
  j.panelw = r.Text("panelw");
  j.panelh = r.Text("panelh");
  j.baskiadet = r.Int("baskiadet");
  j.renkR = r.Int("renkR");
  j.renkG = r.Int("renkG");
  j.renkB = r.Int("renkB");
  j.renkK = r.Text("renkK");
  j.renkL = r.Text("renkL");
  j.sharp = r.Int("sharp");
  j.hue = r.Int("hue");
  j.sat = r.Int("sat");
  j.kenarlik = r.Int("kenarlik");
  j.ustbosluk = r.Int("ustbosluk");
  j.solbosluk = r.Int("solbosluk");
  j.boslukY = r.Int("boslukY");
  j.boslukX = r.Int("boslukX");
  j.stepY = r.Int("stepY");
  j.stepX = r.Int("stepX");
  j.kesimboyu = r.Int("kesimboyu");
  j.baskiboyu = r.Int("baskiboyu");
  j.baskieni = r.Int("baskieni");
  j.pheight = r.Int("pheight");
  j.pwidth = r.Int("pwidth");
  j.rulo = r.Int("rulo");
  j.orjh = r.Int("orjh");
  j.orjw = r.Int("orjw");
  j.paket = r.Int("paket");
  j.yataykesik = r.Text("yataykesik");
  j.kanalismi = r.Text("kanalismi");
  j.baskinorandom = r.Int("baskinorandom");
  j.biometrik = r.Bool("biometrik");
  j.cerceve = r.Text("cerceve");
  j.index = r.Bool("index");
  j.eye = r.Bool("eye");
  return j;
}

void WritePrintJob(Dataset& queue, const TPrintJob& j) {
  const Writer w{queue};
  w.Text("yol", j.yol);
  w.Text("printer", j.printer);
  w.Text("scrollX", j.scrollX);
  w.Text("scrollY", j.scrollY);
  w.Text("zoom", j.zoom);
  w.Text("printersagsol", j.printersagsol);
  w.Text("printeraltust", j.printeraltust);
  w.Bool("durum", j.durum);
  w.Text("panelw", j.panelw);
  w.Text("panelh", j.panelh);
  w.Int("baskiadet", j.baskiadet);
  w.Int("renkR", j.renkR);
  w.Int("renkG", j.renkG);
  w.Int("renkB", j.renkB);
  w.Text("renkK", j.renkK);
  w.Text("renkL", j.renkL);
  w.Int("sharp", j.sharp);
  w.Int("hue", j.hue);
  w.Int("sat", j.sat);
  w.Int("kenarlik", j.kenarlik);
  w.Int("ustbosluk", j.ustbosluk);
  w.Int("solbosluk", j.solbosluk);
  w.Int("boslukY", j.boslukY);
  w.Int("boslukX", j.boslukX);
  w.Int("stepY", j.stepY);
  w.Int("stepX", j.stepX);
  w.Int("kesimboyu", j.kesimboyu);
  w.Int("baskiboyu", j.baskiboyu);
  w.Int("baskieni", j.baskieni);
  w.Int("pheight", j.pheight);
  w.Int("pwidth", j.pwidth);
  w.Int("rulo", j.rulo);
  w.Int("orjh", j.orjh);
  w.Int("orjw", j.orjw);
  w.Int("paket", j.paket);
  w.Text("yataykesik", j.yataykesik);
  w.Text("kanalismi", j.kanalismi);
  w.Int("baskinorandom", j.baskinorandom);
  w.Bool("biometrik", j.biometrik);
  w.Text("cerceve", j.cerceve);
  w.Bool("index", j.index);
  w.Bool("eye", j.eye);
}

QString CutMarkerText(TCutMarker marker) {
  switch (marker) {
    case TCutMarker::cmStart: return kStart;
    case TCutMarker::cmEnd: return kEnd;
    case TCutMarker::cmStartEnd: return kStartEnd;
    case TCutMarker::cmContinue: return kContinue;
    case TCutMarker::cmTerminate: return kTerminate;
    case TCutMarker::cmCount: break;
  }
  throw Error(QStringLiteral("a count marker has no fixed text: use CountMarkerText"));
}

QString CountMarkerText(int count) { return QString::number(count); }

TCutMarker ClassifyCutMarker(const QString& text) {
  if (text == kStart) return TCutMarker::cmStart;
  if (text == kEnd) return TCutMarker::cmEnd;
  if (text == kStartEnd) return TCutMarker::cmStartEnd;
  if (text == kContinue) return TCutMarker::cmContinue;
  if (text == kTerminate) return TCutMarker::cmTerminate;
  return TCutMarker::cmCount;
}

bool IsClosingMarker(const QString& text) {
  const TCutMarker m = ClassifyCutMarker(text);
  return m == TCutMarker::cmEnd || m == TCutMarker::cmStartEnd;
}

void TerminateRow(Dataset& queue) {
  queue.Append();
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

bool IsTerminateRow(const TPrintJob& job) { return ClassifyCutMarker(job.yataykesik) == TCutMarker::cmTerminate; }
bool IsCloseDocumentRow(const TPrintJob& job) { return job.paket == kCloseDocumentPaket; }

std::mt19937& StationRandom() {
  static std::mt19937 generator(static_cast<std::uint32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  return generator;
}

void SeedStationRandom(std::uint32_t seed) {
  std::lock_guard<std::mutex> lock(randomMutex);
  StationRandom().seed(seed);
}

int DrawJobNumber(std::mt19937& generator) {
  std::uniform_int_distribution<int> range(kJobNumberMin, kJobNumberMax);
  return range(generator);
}

int JobNumber() {
  std::lock_guard<std::mutex> lock(randomMutex);
  if (JobNumberSource()) return JobNumberSource()();
  return DrawJobNumber(StationRandom());
}

void SetJobNumberSource(std::function<int()> source) {
  std::lock_guard<std::mutex> lock(randomMutex);
  JobNumberSource() = std::move(source);
}

}  // namespace db
