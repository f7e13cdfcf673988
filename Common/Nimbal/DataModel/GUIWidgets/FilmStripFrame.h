#pragma once
// The frame of a film strip that shows a position: the nearest of the
// frames to position x (frames - 1), halves upwards. Any position, NaN and
// huge ones included, gives a frame inside the strip. [any]

#include "Nimbal/DataModel/IntConversion.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

inline int FilmStripFrame(float position, int frames) {
  if (frames < 2) return 0;
  const int frame = TruncateToInt(static_cast<double>(position) * (frames - 1) + 0.5, 0);
  return frame < 0 ? 0 : (frame > frames - 1 ? frames - 1 : frame);
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
