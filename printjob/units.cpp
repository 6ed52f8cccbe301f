/*
 * Converts millimetres and tenths of a millimetre to page pixels by multiplying by 1.18 in long
 * double and rounding with platform::Round; TenthsToMm divides by ten and rounds.
 */
#include "printjob/units.h"

#include "platform/rounding.h"

namespace printjob {
namespace {
constexpr long double kPixelsPerTenth = 1.18L;
}

int MmToPixels(int mm) { return int(platform::Round(mm * 10 * kPixelsPerTenth)); }

long double TenthsToExactPixels(long double tenths) { return tenths * kPixelsPerTenth; }

int TenthsToPixels(long double tenths) { return int(platform::Round(TenthsToExactPixels(tenths))); }

int TenthsToPixels(long double tenths, long double divisor) {
  // A zero divisor means no division, so (1000, 0) gives Round(1180).
  if (divisor == 0) return TenthsToPixels(tenths);
  return int(platform::Round(TenthsToExactPixels(tenths) / divisor));
}

int TenthsToMm(int tenths) { return int(platform::Round(static_cast<long double>(tenths) / 10)); }

}  // namespace printjob
