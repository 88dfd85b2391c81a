#pragma once
// Layout values: edges and size of the visible area in content coordinates,
// set once at start-up from the device's letterbox.
namespace pellimar {

// The design space every position of the game is written in, in content units.
constexpr double kDesignWidth = 320, kDesignHeight = 480;

extern double screenLeft, screenTop, screenRight, screenBottom, screenWidth, screenHeight;
extern double centerX, centerY;
extern double _W, _H, _W2, _H2;

// Derives every layout value from the visible area's top-left corner.
void setLayoutFromCorner(double left, double top);

}  // namespace pellimar
