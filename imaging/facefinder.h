#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <stdexcept>
#include <vector>

#include "imaging/image.h"

namespace cv {
class CascadeClassifier;
}

namespace imaging {

class FaceFinderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A cv::Mat header over the picture's own pixels (no copy): three or four
// 8-bit channels in R, G, B (, A) order, rows from the top. It is valid while
// the image lives and is not resized. The search only reads it, so a picture
// that a view shares is not copied.
cv::Mat SearchImage(const Image& image);

// Face search with OpenCV's Haar cascades. Classifiers are chosen by name:
// ":FRONTALFACEALT", ":FRONTALFACEALT2", ":FRONTALFACEALTTREE",
// ":FRONTALFACEDEFAULT", ":PROFILEFACE", each one of the cascade files of the
// cascade folder.
class FaceFinder {
 public:
  // opencv-data's folder of Haar cascades.
  static QString DefaultCascadeFolder();
  // The classifier names, in the order above.
  static QStringList ClassifierNames();
  // The cascade file of a name, empty for an unknown name.
  static QString CascadeFile(const QString& name);
  // True when the folder is there and its default cascade (":FRONTALFACEALT")
  // loads.
  static bool Available(const QString& folder = DefaultCascadeFolder());

  // The search never reduces the picture's shorter side below this many
  // pixels, whatever the divisor: a face must stay larger than the
  // cascades' 20 x 24 pixel window to be found.
  static constexpr int kMinSearchSide = 256;
  // A search that finds nothing is made once more on the picture reduced to
  // no more than kCloseSearchSide on its shorter side, for faces of at least
  // kCloseSearchFace pixels there: a face of about 100 pixels in a photograph
  // of 768 to 1536 pixels falls under the cascades' window at the divisor's
  // scale. The smallest faces are left out to keep that search short.
  static constexpr int kCloseSearchSide = 1536;
  static constexpr int kCloseSearchFace = 64;

  explicit FaceFinder(QString folder = DefaultCascadeFolder());
  virtual ~FaceFinder();
  FaceFinder(const FaceFinder&) = delete;
  FaceFinder& operator=(const FaceFinder&) = delete;

  [[nodiscard]] bool HasClassifier(const QString& name) const;
  // Loads the named cascade; throws FaceFinderError for an unknown name or a
  // file that does not load.
  void AddClassifier(const QString& name);
  void RemoveClassifier(const QString& name);

  // Setting one: the picture is reduced by this divisor for the search and
  // the rectangles are scaled back (1 searches the whole picture), but not
  // below kMinSearchSide. Values below 1 count as 1.
  void SetDivisor(double divisor) { divisor_ = divisor < 1 ? 1 : divisor; }
  [[nodiscard]] double Divisor() const { return divisor_; }
  // Setting two: how many neighbouring detections a face needs.
  void SetMinNeighbours(int n) { min_neighbours_ = n < 0 ? 0 : n; }
  [[nodiscard]] int MinNeighbours() const { return min_neighbours_; }

  // Searches with every classifier, and once more closer when that finds
  // nothing (kCloseSearchSide); the rectangles (picture pixels) are kept,
  // largest first. An empty result means no face. Virtual so that a test
  // can stand in for the search.
  virtual void Find(const cv::Mat& image);
  [[nodiscard]] const std::vector<QRect>& FoundRectangles() const { return found_; }

 protected:
  void SetFoundRectangles(std::vector<QRect> found) { found_ = std::move(found); }

 private:
  // One search of the grey picture reduced by divisor, for faces of at
  // least minFace pixels there; adds the rectangles in picture pixels.
  void Search(const cv::Mat& grey, double divisor, int minFace);

  QString folder_;
  std::map<QString, std::unique_ptr<cv::CascadeClassifier>> classifiers_;
  double divisor_ = 1;
  int min_neighbours_ = 4;
  std::vector<QRect> found_;
};

}  // namespace imaging
