#pragma once

// The measures of a print job: whole millimetres in the channel's columns,
// tenths of a millimetre in the printer's paper and in pwidth / pheight, and
// page pixels at 11.8 pixels per millimetre. 1.18 and every product and
// quotient are taken in extended precision; halves round to the even
// neighbour.

namespace printjob {

// Millimetres to page pixels: 152 mm gives Round(1793.6) = 1794.
int MmToPixels(int mm);

// Tenths of a millimetre to page pixels: Round(tenths x 1.18).
int TenthsToPixels(long double tenths);

// The same, divided by a print-size divisor: Round(tenths x 1.18 / divisor).
// A divisor of 0 means none.
int TenthsToPixels(long double tenths, long double divisor);

// The pixel count before rounding, for placements that round later.
long double TenthsToExactPixels(long double tenths);

// A paper size of the device mode (tenths of a millimetre) in whole
// millimetres, halves to the even neighbour: 1525 -> 152, 1535 -> 154.
int TenthsToMm(int tenths);

// Millimetres in tenths of a millimetre (`pwidth`, `pheight`).
inline int TenthsOfMm(int mm) { return mm * 10; }

}  // namespace printjob
