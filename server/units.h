#pragma once

namespace server {

// Page pixels at 11.8 pixels per millimetre. 1.18 and every product and
// quotient are taken in extended precision; halves round to the even
// neighbour, so 152 mm gives Round(1793.6) = 1794.
int MmToPixels(int mm);

// Tenths of a millimetre to pixels: Round(tenths x 1.18).
int TenthsToPixels(long double tenths);

// The same, divided by a print-size divisor: Round(tenths x 1.18 / divisor).
// A divisor of 0 means none.
int TenthsToPixels(long double tenths, long double divisor);

// The pixel count before rounding, for placements that round later.
long double TenthsToExactPixels(long double tenths);

}  // namespace server
