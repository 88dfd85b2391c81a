#pragma once
// A picture turned (and mirrored) pixel for pixel as SDL's software renderer turns it
// for a turned copy. Doing the turn here lets a part of the result be made alone (only
// what lands on screen) and a result be kept while the picture holds still; the result
// still goes onto the screen through SDL's own blit, so the pixels come out the same.
#include <SDL.h>

namespace platform {

struct Turn {
  SDL_Rect box;  // the turned picture's box, relative to the unturned picture's top-left
  int isin = 0, icos = 0;  // 16.16 steps through the source per pixel of the box
  int quarter = -1;  // 0..3 for a whole number of quarter turns (copied, not sampled)
  bool flipX = false, flipY = false, smooth = true;
  SDL_FPoint centre;
};

// A w x h picture turned by angle degrees (clockwise) about centre, optionally mirrored;
// smooth samples between pixels (linear scaling), else takes the nearest.
Turn planTurn(int w, int h, double angle, SDL_FPoint centre, bool flipX, bool flipY, bool smooth);

// Writes the part of the turned picture inside part (box coordinates) to out, one
// 32-bit pixel per part pixel in src's channel order; what the picture does not
// cover is zero. src is a 32-bit surface of the planned size.
void turnPart(const SDL_Surface& src, const Turn& t, const SDL_Rect& part, Uint8* out, int outPitch);

}  // namespace platform
