/*
 * Holds the layout globals and recomputes them together, taking the visible area to be inset
 * equally on opposite sides of the design space.
 */
#include "app/layout.h"

namespace pellimar {

double screenLeft = 0, screenTop = 0, screenRight = 320, screenBottom = 480, screenWidth = 320, screenHeight = 480;
double centerX = 160, centerY = 240;
double _W = 320, _H = 480, _W2 = 160, _H2 = 240;

void setLayoutFromCorner(double left, double top) {
  screenLeft = left;
  screenTop = top;
  // For a corner at (10, 20) this gives 300 by 440, with right at 310 and bottom at 460.
  screenWidth = kDesignWidth - 2 * left;
  screenHeight = kDesignHeight - 2 * top;
  screenRight = screenLeft + screenWidth;
  screenBottom = screenTop + screenHeight;
  centerX = kDesignWidth / 2;
  centerY = kDesignHeight / 2;
  _W = screenWidth;
  _H = screenHeight;
  _W2 = centerX;
  _H2 = centerY;
}

}  // namespace pellimar
