#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace platform {

// The conversion error of the number and Boolean conversions: the text that
// did not convert is quoted in the message, e.g. "'yes' is not a valid boolean value".
class ConvertError : public std::runtime_error {
 public:
  explicit ConvertError(const QString& message);
  QString message() const { return QString::fromUtf8(what()); }
};

// The decimal separator of the computer's locale (QLocale::system()).
QChar DecimalSeparator();

// A decimal whole number, optionally signed, or "$"/"0x" hexadecimal (read as
// 32 bits); leading blanks allowed. Anything else, or a value
// outside 32 bits, raises ConvertError.
int StrToInt(const QString& text);
QString IntToStr(qint64 value);

// A decimal number with the locale's decimal separator and an optional
// exponent ("1,5E3" under a comma locale); raises ConvertError otherwise.
long double StrToFloat(const QString& text);
long double StrToFloat(const QString& text, QChar decimalSeparator);

// General format with 15 significant digits and the locale's decimal
// separator: fixed notation while at most 15 digits stand before the
// separator and the value is at least 0.00001, scientific ("1E20",
// "1,5E-6") otherwise; no trailing zeros.
QString FloatToStr(long double value);
QString FloatToStr(long double value, QChar decimalSeparator);

// "true"/"false" in any letter case, or a number (0 is false, anything else
// true); raises ConvertError otherwise.
bool StrToBool(const QString& text);

}  // namespace platform
