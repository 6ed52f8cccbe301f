/*
 * Checks the text conversions. FloatToStr writes 15 significant digits in general format with a
 * given or system decimal separator, and StrToFloat reads numbers back using only that separator.
 * StrToInt takes decimal and $ or 0x hex within 32 bits, and StrToBool takes words and numbers.
 * Every failure raises ConvertError with a quoted message, and one test reruns a disabled group in
 * a child process under a Turkish locale.
 */
#include "platform/convert.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "tests/support/underlocale.h"

using platform::ConvertError;

TEST(Convert, FloatToStrGeneralFormatWith15Digits) {
  struct Case {
    long double value;
    const char* dot;
    const char* comma;
  };
  // Fifteen digits round 2/3 to 0.666666666666667 and 9.9999999999999999 to 10. An exponent
  // appears when more than 15 integer digits are needed, so 1234567890123456 gives
  // 1.23456789012346E15, or for values as small as 0.0000015, which gives 1.5E-6. The exponent has
  // no plus sign and no padding.
  const Case cases[] = {
      {100.0L / 3.0L, "33.3333333333333", "33,3333333333333"},
      {0.991080277502478L, "0.991080277502478", "0,991080277502478"},
      {0.5L, "0.5", "0,5"},
      {1.0L, "1", "1"},
      {-2.25L, "-2.25", "-2,25"},
      {0.0L, "0", "0"},
      {2.0L / 3.0L, "0.666666666666667", "0,666666666666667"},
      {123456789012345.0L, "123456789012345", "123456789012345"},
      {1234567890123456.0L, "1.23456789012346E15", "1,23456789012346E15"},
      {1e20L, "1E20", "1E20"},
      {0.00001L, "0.00001", "0,00001"},
      {0.0000015L, "1.5E-6", "1,5E-6"},
      {9.9999999999999999L, "10", "10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::FloatToStr(c.value, '.'), c.dot);
    EXPECT_EQ(platform::FloatToStr(c.value, ','), c.comma);
  }
}

TEST(Convert, StrToFloatReadsOnlyTheLocaleSeparator) {
  EXPECT_EQ(platform::StrToFloat("0,5", ','), 0.5L);
  // Spaces around the number and an exponent are both accepted.
  EXPECT_EQ(platform::StrToFloat(" -1,5E3 ", ','), -1500.0L);
  EXPECT_EQ(platform::StrToFloat("2", ','), 2.0L);
  EXPECT_EQ(platform::StrToFloat("0.5", '.'), 0.5L);
  // A written value reads back exactly as written, to the last digit.
  const long double third = 1.0L / 3.0L;
  const QString text = platform::FloatToStr(third, ',');
  // Fifteen digits of 1/3, read back and rewritten, must give the same text.
  EXPECT_EQ(platform::FloatToStr(platform::StrToFloat(text, ','), ','), text);

  // Rejected inputs: empty or blank text, the other separator, more than one separator, a dangling
  // exponent, a lone comma, digit grouping, a doubled sign, and a value too large for long double.
  for (const char* bad : {"", " ", "0.5", "1,2,3", "abc", "1e", ",", "1 000", "--1", "1e99999"}) {
    EXPECT_THROW(platform::StrToFloat(bad, ','), ConvertError) << bad;
  }
  try {
    platform::StrToFloat("x1", ',');
    FAIL();
  } catch (const ConvertError& e) {
    EXPECT_EQ(e.message(), "'x1' is not a valid floating point value");
  }
}

TEST(Convert, StrToIntDecimalAndHex) {
  EXPECT_EQ(platform::StrToInt("42"), 42);
  EXPECT_EQ(platform::StrToInt("  -7"), -7);
  EXPECT_EQ(platform::StrToInt("+5"), 5);
  EXPECT_EQ(platform::StrToInt("$FF"), 255);
  EXPECT_EQ(platform::StrToInt("0x10"), 16);
  // $FF00000F fills all 32 bits and comes back as a negative int.
  EXPECT_EQ(platform::StrToInt("$FF00000F"), int(0xFF00000F));
  EXPECT_EQ(platform::StrToInt("2147483647"), 2147483647);
  EXPECT_EQ(platform::StrToInt("-2147483648"), int(-2147483648LL));
  // Rejected inputs: no digits, a fraction, a trailing space, one past the int maximum, trailing
  // letters, a bare $, more than 32 bits of hex, and a non-ASCII digit.
  for (const char* bad : {"", "-", "1.5", "5 ", "2147483648", "12a", "$", "$1FFFFFFFF", "٣"}) {
    EXPECT_THROW(platform::StrToInt(QString::fromUtf8(bad)), ConvertError) << bad;
  }
  try {
    platform::StrToInt("abc");
    FAIL();
  } catch (const ConvertError& e) {
    EXPECT_EQ(e.message(), "'abc' is not a valid integer value");
  }
  EXPECT_EQ(platform::IntToStr(-12), "-12");
}

TEST(Convert, StrToBoolWordsAndNumbers) {
  // Case does not matter, and any non-zero integer, negative ones included, is true.
  for (const char* t : {"true", "TRUE", "True", "1", "-1", "2"})
    EXPECT_TRUE(platform::StrToBool(t)) << t;
  for (const char* f : {"false", "FALSE", "fAlSe", "0", "00"})
    EXPECT_FALSE(platform::StrToBool(f)) << f;
  for (const char* bad : {"yes", "", "on", "truex"})
    EXPECT_THROW(platform::StrToBool(bad), ConvertError) << bad;
  try {
    platform::StrToBool("yes");
    FAIL();
  } catch (const ConvertError& e) {
    EXPECT_EQ(e.message(), "'yes' is not a valid boolean value");
  }
}

// Runs only in the child process that the next test starts under a Turkish
// locale (disabled in the normal run): the conversions then use the system
// locale's decimal comma.
TEST(ConvertUnderTurkishLocale, DISABLED_UsesTheSystemDecimalComma) {
  ASSERT_EQ(QLocale::system().name(), "tr_TR") << "the tr_TR.UTF-8 locale is not installed";
  // Under tr_TR the separator must be a comma, and the calls without an explicit separator must
  // use it.
  EXPECT_EQ(platform::DecimalSeparator(), QChar(','));
  EXPECT_EQ(platform::FloatToStr(0.5L), "0,5");
  EXPECT_EQ(platform::FloatToStr(100.0L / 3.0L), "33,3333333333333");
  EXPECT_EQ(platform::StrToFloat("0,5"), 0.5L);
  EXPECT_THROW(platform::StrToFloat("0.5"), ConvertError);
  // Under this locale "0,5" reads as a non-zero number, so it counts as true.
  EXPECT_TRUE(platform::StrToBool("0,5"));
}

TEST(Convert, SystemLocaleIsReadFromTheEnvironment) {
  // Runs the disabled group in a child process under the tr_TR.UTF-8 locale and expects it to
  // pass.
  testsupport::ExpectPassUnderLocale("tr_TR.UTF-8", "ConvertUnderTurkishLocale.*");
}
