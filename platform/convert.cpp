/*
 * Parses and formats integers, floating-point numbers and Booleans, throwing ConvertError through
 * fail when a text does not parse. StrToInt uses parseInt. StrToFloat and StrToBool go through
 * parseFloat, which validates the text with floatShape and rewrites it with '.' before
 * std::from_chars converts it. The overloads without a separator read the system decimal point on
 * each call. FloatToStr formats with snprintf to 15 significant digits, then lays out those digits
 * in fixed or scientific form itself.
 */
#include "platform/convert.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform {
namespace {

[[noreturn]] void fail(const QString& text, const char* kind) {
  throw ConvertError(QStringLiteral("'%1' is not a valid %2 value").arg(text, QLatin1String(kind)));
}

bool isBlank(QChar c) { return c == ' ' || c == '\t'; }

QString stripBlanks(const QString& text) {
  qsizetype b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return text.mid(b, e - b);
}

bool parseInt(const QString& s, int& out) {
  // Leading blanks are skipped, trailing ones are not, as the platform's reader does.
  qsizetype i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  bool negative = false;
  // A sign may come before the "$" or "0x" prefix, so "-$10" reads as -16.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A text that ends after the sign and prefix, such as "-" or "$", fails.
  if (i >= s.size()) return false;
  quint64 v = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i].toLower().unicode();
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0 || digit >= base) return false;
    v = v * base + digit;
    // Checked after each digit, so the 64-bit accumulator never wraps, and decimal texts beyond 32
    // bits fail here too.
    if (v > 0xFFFFFFFFull) return false;
  }
  if (base == 16) {
    // Hexadecimal texts name the 32 bits themselves, as colour values do.
    const qint64 bits = qint64(qint32(quint32(v)));
    out = int(negative ? -bits : bits);
    return !(negative && bits == std::numeric_limits<qint32>::min());
  }
  // Decimal values are range-checked in 64 bits: "-2147483648" passes, "2147483648" fails.
  const qint64 signedValue = negative ? -qint64(v) : qint64(v);
  if (signedValue < std::numeric_limits<int>::min() ||
      signedValue > std::numeric_limits<int>::max())
    return false;
  out = int(signedValue);
  return true;
}

// Checks the shape [sign] digits [sep digits] [E [sign] digits] and returns it
// with '.' as separator, ready for from_chars; empty when the shape is wrong.
QByteArray floatShape(const QString& text, QChar sep) {
  const QString s = stripBlanks(text);
  QByteArray out;
  qsizetype i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') out += '-';
    ++i;
  }
  auto digits = [&]() {
    qsizetype n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      out += char(s[i].unicode());
      ++i;
      ++n;
    }
    return n;
  };
  qsizetype mantissa = digits();
  if (i < s.size() && s[i] == sep) {
    out += '.';
    ++i;
    mantissa += digits();
  }
  // A digit is needed on at least one side of the separator: ".5" and "5." pass, while "." and ""
  // fail.
  if (mantissa == 0) return {};
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += char(s[i++].unicode());
    if (digits() == 0) return {};
  }
  // Any leftover character fails the whole text. Blanks were already stripped from both ends, so
  // unlike parseInt, trailing blanks are accepted.
  return i == s.size() ? out : QByteArray();
}

bool parseFloat(const QString& text, QChar sep, long double& out) {
  const QByteArray shape = floatShape(text, sep);
  if (shape.isEmpty()) return false;
  // from_chars ignores the C locale, which Qt sets from the environment.
  const auto r = std::from_chars(shape.constData(), shape.constData() + shape.size(), out);
  return r.ec == std::errc() && std::isfinite(out);
}

}  // namespace

ConvertError::ConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

QChar DecimalSeparator() {
  const QString p = QLocale::system().decimalPoint();
  // An empty decimal point from the locale falls back to '.'.
  return p.isEmpty() ? QChar('.') : p[0];
}

int StrToInt(const QString& text) {
  int v = 0;
  if (!parseInt(text, v)) fail(text, "integer");
  return v;
}

QString IntToStr(qint64 value) { return QString::number(value); }

long double StrToFloat(const QString& text) { return StrToFloat(text, DecimalSeparator()); }

long double StrToFloat(const QString& text, QChar decimalSeparator) {
  long double v = 0;
  if (!parseFloat(text, decimalSeparator, v)) fail(text, "floating point");
  return v;
}

QString FloatToStr(long double value) { return FloatToStr(value, DecimalSeparator()); }

QString FloatToStr(long double value, QChar sep) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  if (value == 0) return QStringLiteral("0");
  // 15 significant digits, rounded once, in extended precision.
  char buf[64];
  // "%.14Le" prints one digit, a point, 14 digits and an exponent, giving 15 significant digits
  // rounded once. For example, 1234.5 gives "1.23450000000000e+03": digits "123450000000000" and
  // exponent 3, trimmed below to "12345".
  std::snprintf(buf, sizeof buf, "%.14Le", std::fabs(value));
  QByteArray digits;
  for (const char* p = buf; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  while (digits.size() > 1 && digits.endsWith('0')) digits.chop(1);

  QString out = value < 0 ? QStringLiteral("-") : QString();
  // Scientific form is used from exponent 15 upward and below -5: 1e20 gives "1E20" and 1.5e-6
  // gives "1.5E-6" with '.' as separator.
  if (exponent >= 15 || exponent < -5) {
    out += QChar(digits[0]);
    if (digits.size() > 1) out += sep + QString::fromLatin1(digits.mid(1));
    return out + 'E' + QString::number(exponent);
  }
  // Exponents -1 to -5 get leading zeros: 0.0025 has digits "25" and exponent -3, so the result is
  // "0" + sep + "00" + "25".
  if (exponent < 0) {
    out += '0';
    out += sep;
    out += QString(-exponent - 1, '0');
    return out + QString::fromLatin1(digits);
  }
  const qsizetype whole = exponent + 1;
  // Digits that stop short of the separator are padded with zeros: 1200 has digits "12" and whole
  // 4, giving "1200". For 12.5, digits "125" and whole 2 give "12" + sep + "5".
  if (digits.size() <= whole)
    return out + QString::fromLatin1(digits) + QString(whole - digits.size(), '0');
  return out + QString::fromLatin1(digits.left(whole)) + sep +
         QString::fromLatin1(digits.mid(whole));
}

bool StrToBool(const QString& text) {
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  long double v = 0;
  // Numbers use the locale separator, and any nonzero value, even "0.5", is true.
  if (!parseFloat(text, DecimalSeparator(), v)) fail(text, "boolean");
  return v != 0;
}

}  // namespace platform
