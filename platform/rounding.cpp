#include "platform/rounding.h"

#include <cmath>

#include "platform/convert.h"

namespace platform {
namespace {

qint64 checked(long double whole, long double original) {
  // 2^63 is exact in long double; the range is [-2^63, 2^63).
  constexpr long double limit = 9223372036854775808.0L;
  if (!std::isfinite(whole) || whole >= limit || whole < -limit)
    throw ConvertError(
        QStringLiteral("'%1' does not fit a whole number").arg(FloatToStr(original, QChar('.'))));
  return qint64(whole);
}

}  // namespace

qint64 Round(long double value) {
  // Explicit half-to-even, independent of the floating-point rounding mode.
  const long double down = std::floor(value);
  const long double rest = value - down;
  long double whole = down;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(down, 2.0L) != 0)) whole = down + 1;
  return checked(whole, value);
}

qint64 Trunc(long double value) { return checked(std::trunc(value), value); }

}  // namespace platform
