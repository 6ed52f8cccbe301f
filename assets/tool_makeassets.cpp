// Makes the shipped pictures and the working folders of the program folder:
//   img/152.jpg  the paper of the layout preview (plain and light)
//   img/foto.jpg the picture of one print position in that preview
//   img/pk2.jpg  the filler of empty sheet cells, white, stored at 300 dpi
//   test.jpg     the colour sample of the channel editor's colour page
// and the folders img, KNL and TEMP. Usage: tool_makeassets <program folder>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSaveFile>
#include <cstdio>

namespace {

constexpr int kDotsPerMeterAt300Dpi = 11811;  // 300 / 0.0254

bool save(const QImage& image, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPEG", 92) || !file.commit()) {
    std::fprintf(stderr, "tool_makeassets: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(file.errorString()));
    return false;
  }
  return true;
}

QImage canvas(int w, int h, QColor fill) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

QImage paper() { return canvas(400, 152, QColor(246, 245, 240)); }

// A small landscape: sky, sun, two hills, a thin frame.
QImage printPosition() {
  QImage image = canvas(150, 100, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 100);
  sky.setColorAt(0, QColor(120, 170, 230));
  sky.setColorAt(1, QColor(210, 230, 250));
  p.fillRect(image.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 210, 70));
  p.drawEllipse(QPointF(112, 28), 13, 13);
  p.setBrush(QColor(70, 140, 70));
  p.drawEllipse(QRectF(-40, 60, 140, 90));
  p.setBrush(QColor(40, 110, 60));
  p.drawEllipse(QRectF(60, 70, 140, 80));
  p.setPen(QPen(QColor(90, 90, 90), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1, 1, 148, 98));
  return image;
}

QImage filler() {
  QImage image = canvas(300, 300, Qt::white);
  image.setDotsPerMeterX(kDotsPerMeterAt300Dpi);
  image.setDotsPerMeterY(kDotsPerMeterAt300Dpi);
  return image;
}

// A photograph-like sample: a sky gradient, a warm round subject with soft
// shading, saturated colour patches and a grey ramp, so that every colour
// and tone correction shows.
QImage colourSample() {
  QImage image = canvas(400, 300, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 200);
  sky.setColorAt(0, QColor(40, 90, 170));
  sky.setColorAt(0.6, QColor(150, 190, 230));
  sky.setColorAt(1, QColor(240, 200, 150));
  p.fillRect(QRect(0, 0, 400, 200), sky);
  QLinearGradient ground(0, 170, 0, 230);
  ground.setColorAt(0, QColor(90, 140, 60));
  ground.setColorAt(1, QColor(50, 90, 30));
  p.fillRect(QRect(0, 170, 400, 60), ground);

  QRadialGradient subject(QPointF(130, 110), 70, QPointF(110, 90));
  subject.setColorAt(0, QColor(255, 224, 196));
  subject.setColorAt(0.7, QColor(224, 166, 128));
  subject.setColorAt(1, QColor(150, 90, 60));
  p.setPen(Qt::NoPen);
  p.setBrush(subject);
  p.drawEllipse(QPointF(130, 110), 60, 70);

  const QColor patches[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
  for (int i = 0; i < 6; ++i) {
    p.setBrush(patches[i]);
    p.drawRoundedRect(QRectF(230 + (i % 3) * 55, 30 + (i / 3) * 60, 45, 45), 6, 6);
  }
  for (int x = 0; x < 400; ++x) {
    const int v = x * 255 / 399;
    p.fillRect(QRect(x, 230, 1, 70), QColor(v, v, v));
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // for the image format plugins; no screen needed
  if (argc != 2) {
    std::fprintf(stderr, "usage: tool_makeassets <program folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  for (const char* sub : {"img", "KNL", "TEMP"}) {
    if (!folder.mkpath(QLatin1String(sub))) {
      std::fprintf(stderr, "tool_makeassets: cannot make %s/%s\n", argv[1], sub);
      return 1;
    }
  }
  const bool ok = save(paper(), folder.filePath("img/152.jpg")) &&
                  save(printPosition(), folder.filePath("img/foto.jpg")) &&
                  save(filler(), folder.filePath("img/pk2.jpg")) &&
                  save(colourSample(), folder.filePath("test.jpg"));
  return ok ? 0 : 1;
}
