#include "station/imageerrortext.h"

#include <QRegularExpression>
#include <array>

#include "imaging/imagefile.h"

namespace station {

namespace {

struct Wording {
  const char* reported;  // the library's reason, a whole-text pattern
  const char* turkish;   // \1, \2, ... take what the pattern caught
};

// Reasons in brackets (the decoder's own detail) are worded in turn.
constexpr std::array kWordings{
    Wording{"the file does not exist", "dosya yok"},
    Wording{"this is not a file", "bu bir dosya değil"},
    Wording{"the file may not be read", "dosyayı okuma izni yok"},
    Wording{"the file is empty", "dosya boş"},
    Wording{"the file cannot be opened", "dosya açılamıyor"},
    Wording{"the file is truncated", "dosyanın sonu eksik"},
    Wording{"the picture has no pixels", "resimde hiç piksel yok"},
    Wording{R"((\d+) x (\d+) pixels is more than this system opens \(at most (\d+) megapixels\))",
            "\\1 x \\2 piksel, bu sistemin açabileceğinden büyük (en çok \\3 megapiksel)"},
    Wording{R"(not a readable JPEG \((.*)\))", "okunabilir bir JPEG değil (\\1)"},
    Wording{R"(not a readable PNG \((.*)\))", "okunabilir bir PNG değil (\\1)"},
    Wording{"not a readable camera raw file", "okunabilir bir RAW dosyası değil"},
    Wording{"camera raw: cannot develop the picture", "RAW dosyası: resim işlenemiyor"},
    Wording{"camera raw: (.*)", "RAW dosyası: \\1"},
    Wording{"not a picture in a format this system reads",
            "bu sistemin okuduğu biçimde bir resim değil"},
    Wording{R"(the picture cannot be read \((.*)\))", "resim okunamıyor (\\1)"},
    Wording{"the part asked for lies outside the picture", "istenen bölüm resmin dışında"},
    Wording{R"(not enough memory for (\d+) x (\d+) pixels)",
            "\\1 x \\2 piksel için bellek yetmiyor"},
    Wording{"the picture's size cannot be read", "resmin ölçüsü okunamıyor"},
    Wording{"there is no picture to save", "kaydedilecek resim yok"},
    Wording{R"(the extension names no picture format \((.*)\))",
            "dosya uzantısı bir resim biçimi belirtmiyor (\\1)"},
    Wording{R"(cannot write the JPEG \((.*)\))", "JPEG yazılamıyor (\\1)"},
    // The system's own words for a file it refuses.
    Wording{"Permission denied", "izin yok"},
    Wording{"No space left on device", "diskte yer kalmadı"},
    Wording{"Disk quota exceeded", "disk kotası doldu"},
    Wording{"Read-only file system", "dosya sistemi salt okunur"},
    Wording{"No such file or directory", "dosya ya da klasör yok"},
};

}  // namespace

QString ImageErrorReason(const QString& reason) {
  for (const Wording& w : kWordings) {
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QString::fromUtf8(w.reported)));
    const QRegularExpressionMatch m = pattern.match(reason);
    if (!m.hasMatch()) continue;
    QString out = QString::fromUtf8(w.turkish);
    for (int i = m.lastCapturedIndex(); i >= 1; --i)
      out.replace(QStringLiteral("\\%1").arg(i), ImageErrorReason(m.captured(i)));
    return out;
  }
  return reason;
}

QString ImageErrorText(const imaging::ImageError& error) {
  return QStringLiteral("Fotoğraf dosyası \"%1\": %2")
      .arg(error.File(), ImageErrorReason(error.Reason()));
}

QString ErrorText(const std::exception& error) {
  if (const auto* image = dynamic_cast<const imaging::ImageError*>(&error))
    return ImageErrorText(*image);
  return QString::fromUtf8(error.what());
}

}  // namespace station
