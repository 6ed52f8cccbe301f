/*
 * Finds faces with OpenCV's Haar cascades. Named classifiers are loaded from a cascade folder into
 * a map. Find runs every one over a grey, reduced, histogram-equalised copy of the picture, scales
 * each hit back to picture pixels and sorts the hits largest first. AddClassifier must come before
 * Find for anything to be found: an empty map or an empty picture leaves the result empty.
 * SearchImage gives the cv::Mat that Find takes, sharing the Image's pixels.
 */
#include "imaging/facefinder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include "platform/messages.h"

namespace imaging {

namespace {

struct Cascade {
  const char* name;
  const char* file;
};

// Each classifier name with its cascade file in the cascade folder; ClassifierNames lists them in
// this order and Available tries only the first.
constexpr Cascade kCascades[] = {
    {":FRONTALFACEALT", "haarcascade_frontalface_alt.xml"},
    {":FRONTALFACEALT2", "haarcascade_frontalface_alt2.xml"},
    {":FRONTALFACEALTTREE", "haarcascade_frontalface_alt_tree.xml"},
    {":FRONTALFACEDEFAULT", "haarcascade_frontalface_default.xml"},
    {":PROFILEFACE", "haarcascade_profileface.xml"},
};

// Gives null rather than throwing for an unknown name, an unreadable file, a file the classifier
// refuses, or an OpenCV exception, so each caller chooses how to report it.
std::unique_ptr<cv::CascadeClassifier> LoadCascade(const QString& folder, const QString& name) {
  const QString file = FaceFinder::CascadeFile(name);
  if (file.isEmpty()) return nullptr;
  const QString path = QDir(folder).filePath(file);
  if (!QFileInfo(path).isReadable()) return nullptr;
  auto cascade = std::make_unique<cv::CascadeClassifier>();
  try {
    if (!cascade->load(QFile::encodeName(path).toStdString())) return nullptr;
  } catch (const cv::Exception&) {
    return nullptr;
  }
  return cascade;
}

}  // namespace

// The step is BytesPerLine rather than width times channels, because Image rows are padded to a
// multiple of 4 bytes.
cv::Mat SearchImage(const Image& image) {
  if (image.IsNull()) return {};
  return cv::Mat(image.Height(), image.Width(), image.HasAlpha() ? CV_8UC4 : CV_8UC3,
                 const_cast<uchar*>(image.Bits()), static_cast<size_t>(image.BytesPerLine()));
}

QString FaceFinder::DefaultCascadeFolder() {
  return QStringLiteral("/usr/share/opencv4/haarcascades");
}

QStringList FaceFinder::ClassifierNames() {
  QStringList names;
  for (const Cascade& c : kCascades) names << QString::fromLatin1(c.name);
  return names;
}

QString FaceFinder::CascadeFile(const QString& name) {
  for (const Cascade& c : kCascades)
    if (name == QLatin1String(c.name)) return QString::fromLatin1(c.file);
  return {};
}

bool FaceFinder::Available(const QString& folder) {
  return QFileInfo(folder).isDir() && LoadCascade(folder, QString::fromLatin1(kCascades[0].name));
}

FaceFinder::FaceFinder(QString folder) : folder_(std::move(folder)) {}

FaceFinder::~FaceFinder() = default;

bool FaceFinder::HasClassifier(const QString& name) const { return classifiers_.count(name) > 0; }

void FaceFinder::AddClassifier(const QString& name) {
  if (CascadeFile(name).isEmpty())
    throw FaceFinderError(platform::msg::FaceClassifierUnknown(name).toStdString());
  auto cascade = LoadCascade(folder_, name);
  if (!cascade)
    throw FaceFinderError(
        platform::msg::FaceClassifierCannotLoad(name, QDir(folder_).filePath(CascadeFile(name)))
            .toStdString());
  classifiers_[name] = std::move(cascade);
}

void FaceFinder::RemoveClassifier(const QString& name) { classifiers_.erase(name); }

void FaceFinder::Find(const cv::Mat& image) {
  found_.clear();
  if (image.empty()) return;
  cv::Mat grey;
  cv::cvtColor(image, grey, image.channels() == 4 ? cv::COLOR_RGBA2GRAY : cv::COLOR_RGB2GRAY);
  // Example: a 4000 x 3000 picture with divisor 20 has side 3000, which caps the divisor at 3000 /
  // 256 = 11.72. Closer is 3000 / 1536 = 1.95, so an empty first search is redone at about 2048 x
  // 1536 for faces of at least 64 pixels.
  const double side = std::min(image.cols, image.rows);
  const double divisor = std::min(divisor_, std::max(1.0, side / kMinSearchSide));
  Search(grey, divisor, 0);
  const double closer = std::max(1.0, side / kCloseSearchSide);
  if (found_.empty() && closer < divisor) Search(grey, closer, kCloseSearchFace);
  // Stable, so rectangles of equal area keep the order the classifiers' map gave them; the 64-bit
  // product keeps large areas from overflowing int.
  std::stable_sort(found_.begin(), found_.end(), [](const QRect& a, const QRect& b) {
    return 1LL * a.width() * a.height() > 1LL * b.width() * b.height();
  });
}

void FaceFinder::Search(const cv::Mat& grey, double divisor, int minFace) {
  cv::Mat reduced = grey;
  if (divisor > 1) {
    const int w = std::max(1, static_cast<int>(std::lround(grey.cols / divisor)));
    const int h = std::max(1, static_cast<int>(std::lround(grey.rows / divisor)));
    cv::resize(grey, reduced, cv::Size(w, h), 0, 0, cv::INTER_AREA);
  }
  cv::Mat searched;
  cv::equalizeHist(reduced, searched);
  // Both edges are scaled and rounded, and the width is taken as their difference, so rounding
  // never shifts one edge against the other. Example: x 10, width 20, sx 11.72 gives x 117 and
  // right edge 352, so width 235.
  const double sx = static_cast<double>(grey.cols) / searched.cols;
  const double sy = static_cast<double>(grey.rows) / searched.rows;
  for (auto& [name, cascade] : classifiers_) {
    std::vector<cv::Rect> rects;
    cascade->detectMultiScale(searched, rects, 1.1, min_neighbours_, 0, cv::Size(minFace, minFace));
    for (const cv::Rect& r : rects) {
      const int x = static_cast<int>(std::lround(r.x * sx));
      const int y = static_cast<int>(std::lround(r.y * sy));
      found_.emplace_back(x, y, static_cast<int>(std::lround((r.x + r.width) * sx)) - x,
                          static_cast<int>(std::lround((r.y + r.height) * sy)) - y);
    }
  }
}

}  // namespace imaging
