// The colours of the status bar lamps, in one place.
#pragma once

#include "common/Color.h"

namespace rr {

inline constexpr Color kLampRed = rgb(255, 0, 0);       // not connected / nobody logged in
inline constexpr Color kLampYellow = rgb(255, 255, 0);  // connecting; receiving a frame
inline constexpr Color kLampGreen = rgb(0, 128, 0);     // greeted or keyed / logged in
inline constexpr Color kLampWhite = rgb(255, 255, 255); // no traffic
inline constexpr Color kLampBlue = rgb(0, 0, 255);      // sending a frame

} // namespace rr
