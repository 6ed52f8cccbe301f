#pragma once

#include <QtGlobal>

namespace platform {

// Rounds to the nearest whole number, a half to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), in extended precision. A value that is
// not finite or does not fit 64 bits raises ConvertError.
qint64 Round(long double value);

// Cuts toward zero (2.9 -> 2, -2.9 -> -2); the same range rule as Round.
qint64 Trunc(long double value);

}  // namespace platform
