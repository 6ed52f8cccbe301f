#include "platform/printer/cups.h"

#include <cups/cups.h>

#include <QFile>
#include <memory>

#include "platform/messages.h"
#include "platform/printer/devmode.h"

namespace platform {

namespace {

constexpr int kConnectMsec = 5000;
constexpr double kAnswerSeconds = 20.0;

int giveUp(http_t*, void*) { return 0; }  // a request that times out is abandoned

struct HttpClose {
  void operator()(http_t* h) const { httpClose(h); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

QString serverName() { return QString::fromUtf8(cupsServer()); }

// A connection to the scheduler with bounded waits, or null when none answers.
Http connect() {
  http_t* h = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           kConnectMsec, nullptr);
  if (h) httpSetTimeout(h, kAnswerSeconds, giveUp, nullptr);
  return Http(h);
}

Http connectOrThrow() {
  Http h = connect();
  if (!h) throw PrinterError(msg::PrintServerUnreachable(serverName()));
  return h;
}

// A destination looked up on an open connection, with its printer attributes.
struct Dest {
  cups_dest_t* dest = nullptr;
  cups_dinfo_t* info = nullptr;
  ~Dest() {
    if (info) cupsFreeDestInfo(info);
    if (dest) cupsFreeDests(1, dest);
  }
};

bool lookUp(http_t* h, const QString& name, Dest& d) {
  d.dest = cupsGetNamedDest(h, name.toUtf8().constData(), nullptr);
  if (!d.dest) return false;
  d.info = cupsCopyDestInfo(h, d.dest);
  return d.info != nullptr;
}

CupsMedia toMedia(http_t* h, const Dest& d, cups_size_t s) {
  CupsMedia m;
  m.name = QString::fromUtf8(s.media);
  m.width = (s.width + 5) / 10;
  m.length = (s.length + 5) / 10;
  const char* label = cupsLocalizeDestMedia(h, d.dest, d.info, CUPS_MEDIA_FLAGS_DEFAULT, &s);
  m.label = label ? QString::fromUtf8(label) : m.name;
  if (const PaperCode* p = FindPaperBySize(m.width, m.length)) m.label = p->label;
  return m;
}

// The URI of a request on the scheduler in force: a local socket is
// addressed as localhost.
QByteArray schedulerUri(const char* resource, const QByteArray& name) {
  char uri[HTTP_MAX_URI];
  const QByteArray server = serverName().toUtf8();
  const char* host = server.startsWith('/') ? "localhost" : server.constData();
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, host, ippPort(), resource,
                   name.constData());
  return QByteArray(uri);
}

// Creates a job on the destination with one Create-Job request. libcups'
// own call first fetches and parses every attribute of the printer, which
// costs a document tens of milliseconds; the scheduler checks the
// destination and the options all the same. 0 when refused (cupsLastError
// says why: IPP_STATUS_ERROR_NOT_FOUND for an unknown destination).
int createJob(http_t* h, const QByteArray& destination, const QByteArray& title,
              const CupsOptions& options) {
  ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               schedulerUri("/printers/%s", destination).constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
  cups_option_t* opts = nullptr;
  int nopts = 0;
  for (const auto& [name, value] : options)
    nopts = cupsAddOption(name.toUtf8().constData(), value.toUtf8().constData(), nopts, &opts);
  cupsEncodeOptions2(request, nopts, opts, IPP_TAG_OPERATION);
  cupsEncodeOptions2(request, nopts, opts, IPP_TAG_JOB);
  cupsFreeOptions(nopts, opts);
  const QByteArray resource = "/printers/" + destination;
  ipp_t* answer = cupsDoRequest(h, request, resource.constData());
  int job = 0;
  if (answer && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
    if (ipp_attribute_t* a = ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER))
      job = ippGetInteger(a, 0);
  ippDelete(answer);
  return job;
}

}  // namespace

QList<CupsDestination> CupsDestinations() {
  QList<CupsDestination> out;
  Http h = connect();
  if (!h) return out;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(h.get(), &dests);
  for (int i = 0; i < n; ++i) {
    if (dests[i].instance) continue;
    CupsDestination d;
    d.name = QString::fromUtf8(dests[i].name);
    const char* model =
        cupsGetOption("printer-make-and-model", dests[i].num_options, dests[i].options);
    d.makeAndModel = model ? QString::fromUtf8(model) : QString();
    d.isDefault = dests[i].is_default != 0;
    out << d;
  }
  cupsFreeDests(n, dests);
  return out;
}

QList<CupsMedia> CupsMediaList(const QString& destination) {
  QList<CupsMedia> out;
  Http h = connect();
  Dest d;
  if (!h || !lookUp(h.get(), destination, d)) return out;
  const int n = cupsGetDestMediaCount(h.get(), d.dest, d.info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < n; ++i) {
    cups_size_t s;
    if (cupsGetDestMediaByIndex(h.get(), d.dest, d.info, i, CUPS_MEDIA_FLAGS_DEFAULT, &s) &&
        s.width > 0 && s.length > 0)
      out << toMedia(h.get(), d, s);
  }
  return out;
}

std::optional<CupsMedia> CupsDefaultMedia(const QString& destination) {
  Http h = connect();
  Dest d;
  if (!h || !lookUp(h.get(), destination, d)) return std::nullopt;
  // The destination's own media-default; libcups' default-media call falls
  // back on the locale's paper instead.
  ipp_attribute_t* attr = cupsFindDestDefault(h.get(), d.dest, d.info, "media");
  const char* name = attr ? ippGetString(attr, 0, nullptr) : nullptr;
  cups_size_t s;
  if (!name || !cupsGetDestMediaByName(h.get(), d.dest, d.info, name, CUPS_MEDIA_FLAGS_DEFAULT, &s))
    return std::nullopt;
  return toMedia(h.get(), d, s);
}

int CupsPrintPdf(const QString& destination, const QString& title, const QString& pdfPath,
                 const CupsOptions& options, const std::function<void(int)>& created) {
  QFile pdf(pdfPath);
  if (!pdf.open(QIODevice::ReadOnly))
    throw PrinterError(msg::PrintFileCannotRead(pdfPath, pdf.errorString()));
  Http h = connectOrThrow();
  const QByteArray dest = destination.toUtf8();
  const QByteArray t = title.toUtf8();
  auto fail = [&](const QString& what) {
    return PrinterError(
        msg::PrintingFailed(title, destination, what, QString::fromUtf8(cupsLastErrorString())));
  };
  const int job = createJob(h.get(), dest, t, options);
  if (job <= 0 && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
    throw PrinterError(msg::PrinterNotInstalledOn(destination, serverName()));
  if (job <= 0) throw fail(msg::JobRefused());
  auto cancel = [&] { cupsCancelJob2(h.get(), dest.constData(), job, 0); };
  try {
    if (created) created(job);
  } catch (...) {
    cancel();  // nobody would know which job holds the document
    throw;
  }

  if (cupsStartDocument(h.get(), dest.constData(), job, t.constData(), CUPS_FORMAT_PDF, 1) !=
      HTTP_STATUS_CONTINUE) {
    cancel();
    throw fail(msg::DocumentNotStarted());
  }
  char buffer[65536];
  qint64 got;
  while ((got = pdf.read(buffer, sizeof buffer)) > 0) {
    if (cupsWriteRequestData(h.get(), buffer, size_t(got)) != HTTP_STATUS_CONTINUE) {
      cupsFinishDocument(h.get(), dest.constData());
      cancel();
      throw fail(msg::DocumentNotSent());
    }
  }
  if (got < 0) {
    cupsFinishDocument(h.get(), dest.constData());
    cancel();
    throw PrinterError(msg::PrintFileCannotRead(pdfPath, pdf.errorString()));
  }
  if (cupsFinishDocument(h.get(), dest.constData()) != IPP_STATUS_OK) {
    const PrinterError refused = fail(msg::DocumentNotAccepted());
    cancel();
    throw refused;
  }
  return job;
}

namespace {

// A request about one job, by its job URI.
ipp_t* jobRequest(ipp_op_t op, int job) {
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
               schedulerUri("/jobs/%s", QByteArray::number(job)).constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  return request;
}

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

}  // namespace

CupsJobInfo CupsJob(int job) {
  Http h = connectOrThrow();
  ipp_t* request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, job);
  static const char* const wanted[] = {"job-state", "number-of-documents"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                wanted);
  const Ipp answer(cupsDoRequest(h.get(), request, "/jobs/"));
  CupsJobInfo info;
  const ipp_status_t status = cupsLastError();
  if (status == IPP_STATUS_ERROR_NOT_FOUND) return info;
  if (!answer || status > IPP_STATUS_OK_EVENTS_COMPLETE)
    throw PrinterError(
        msg::PrintServerTellsNothing(serverName(), job, QString::fromUtf8(cupsLastErrorString())));
  info.found = true;
  if (ipp_attribute_t* a = ippFindAttribute(answer.get(), "number-of-documents", IPP_TAG_INTEGER))
    info.documents = ippGetInteger(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM))
    info.finished = ippGetInteger(a, 0) >= IPP_JSTATE_CANCELED;
  return info;
}

void CupsCancelJob(int job) {
  Http h = connectOrThrow();
  const Ipp answer(cupsDoRequest(h.get(), jobRequest(IPP_OP_CANCEL_JOB, job), "/jobs/"));
  if (!answer && cupsLastError() >= IPP_STATUS_ERROR_INTERNAL)
    throw PrinterError(
        msg::PrintServerCannotCancel(serverName(), job, QString::fromUtf8(cupsLastErrorString())));
}

}  // namespace platform
