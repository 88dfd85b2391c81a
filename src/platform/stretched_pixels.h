#pragma once
// A picture stretched smoothly to another size, pixel for pixel as SDL_SoftStretchLinear
// stretches it, but only a window of the result at a time: a picture drawn far larger
// than the screen is worked out where it shows, never whole.
#include <SDL.h>

namespace platform {

// Writes the window of src's part from, stretched to w x h, into out (one 32-bit pixel
// per window pixel, in src's channel order). src is a 32-bit surface; window lies
// within the w x h result; from holds at least two pixels each way unless it is as
// large as the result.
void stretchWindow(const SDL_Surface& src, const SDL_Rect& from, int w, int h, const SDL_Rect& window, Uint8* out,
                   int outPitch);

}  // namespace platform
